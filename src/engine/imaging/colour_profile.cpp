// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/colour_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>

namespace tess {

namespace {

// Owners of the LittleCMS handles.
struct Profile {
    cmsHPROFILE h = nullptr;
    explicit Profile(cmsHPROFILE p) : h(p) {}
    ~Profile() {
        if (h) cmsCloseProfile(h);
    }
    // A copy would hold the same handle, and the two destructors would close it twice.
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

struct Transform {
    cmsHTRANSFORM h = nullptr;
    explicit Transform(cmsHTRANSFORM t) : h(t) {}
    ~Transform() {
        if (h) cmsDeleteTransform(h);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
};

cmsHPROFILE Open(const std::vector<std::uint8_t>& icc) {
    // Empty or very short data gives null here, which callers treat like a profile that failed to
    // open.
    if (icc.size() < 132) return nullptr;
    return cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
}

// The RGB-to-sRGB transform of an RGB profile; null when it is none.
cmsHTRANSFORM RgbToSrgb(const std::vector<std::uint8_t>& icc) {
    Profile in(Open(icc));
    // TYPE_RGB_8 below describes three-channel input, so a grey or CMYK profile has to be turned
    // away first.
    if (!in.h || cmsGetColorSpace(in.h) != cmsSigRgbData) return nullptr;
    Profile out(cmsCreate_sRGBProfile());
    if (!out.h) return nullptr;
    // The transform stays usable after both profiles close on return; the caller owns it and must
    // delete it.
    return cmsCreateTransform(in.h, TYPE_RGB_8, out.h, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
}

}  // namespace

bool IsForeignRgbProfile(const std::vector<std::uint8_t>& icc) {
    Transform t(RgbToSrgb(icc));
    // An unusable profile gives the same answer as one that matches sRGB.
    if (!t.h) return false;
    std::vector<std::uint8_t> grid;
    // Six levels a channel, 0, 51, 102 up to 255, give 6 x 6 x 6 = 216 colours.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                grid.insert(grid.end(),
                            {static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                             static_cast<std::uint8_t>(51 * b)});
    std::vector<std::uint8_t> out(grid.size());
    // The last argument counts pixels, not bytes: 648 / 3 = 216.
    cmsDoTransform(t.h, grid.data(), out.data(), static_cast<cmsUInt32Number>(grid.size() / 3));
    // One level of difference passes as rounding: 51 coming out as 52 is accepted, as 53 it makes
    // the profile foreign.
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (std::abs(int{grid[i]} - int{out[i]}) > 1) return true;
    return false;
}

bool ConvertToSrgb(Image& image, const std::vector<std::uint8_t>& icc) {
    if (image.form() != PixelForm::Rgb24 && image.form() != PixelForm::Palette) return false;
    Transform t(RgbToSrgb(icc));
    if (!t.h) return false;
    if (image.form() == PixelForm::Palette) {
        std::vector<Rgb>& pal = image.palette();
        // The entries go to LittleCMS as packed 8-bit triples, so padding in Rgb would shift every
        // colour after the first.
        static_assert(sizeof(Rgb) == 3);
        std::vector<Rgb> in = pal;
        // Only the entries change; the pixels keep their indices and take the new colours through
        // them.
        cmsDoTransform(t.h, in.data(), pal.data(), static_cast<cmsUInt32Number>(pal.size()));
        return true;
    }
    std::vector<std::uint8_t> in(static_cast<std::size_t>(image.width()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        // One buffer serves all rows: each is copied out, then overwritten with its converted
        // pixels.
        std::copy_n(image.row(y), in.size(), in.begin());
        cmsDoTransform(t.h, in.data(), image.row(y), static_cast<cmsUInt32Number>(image.width()));
    }
    return true;
}

std::vector<std::uint8_t> SrgbProfileBytes() {
    Profile p(cmsCreate_sRGBProfile());
    cmsUInt32Number n = 0;
    // With a null buffer the call only reports the size needed in n; the second call writes the
    // bytes.
    if (!p.h || !cmsSaveProfileToMem(p.h, nullptr, &n) || n == 0) return {};
    std::vector<std::uint8_t> out(n);
    if (!cmsSaveProfileToMem(p.h, out.data(), &n)) return {};
    return out;
}

std::unique_ptr<CmykToSrgb> CmykToSrgb::Make(const std::vector<std::uint8_t>& icc, bool inverted) {
    Profile in(Open(icc));
    if (!in.h || cmsGetColorSpace(in.h) != cmsSigCmykData) return nullptr;
    Profile out(cmsCreate_sRGBProfile());
    if (!out.h) return nullptr;
    // The reversed type reads 255 as no ink, the plain one as full ink.
    cmsHTRANSFORM t = cmsCreateTransform(in.h, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, out.h,
                                         TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    if (!t) return nullptr;
    // The new object takes over the transform, and its destructor deletes it.
    return std::unique_ptr<CmykToSrgb>(new CmykToSrgb(t));
}

CmykToSrgb::~CmykToSrgb() {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(m_transform));
}

void CmykToSrgb::row(const std::uint8_t* cmyk, std::uint8_t* rgb, int widthPx) const {
    // Nothing is checked here: cmyk must hold 4 x widthPx bytes and rgb have room for 3 x widthPx.
    cmsDoTransform(static_cast<cmsHTRANSFORM>(m_transform), cmyk, rgb,
                   static_cast<cmsUInt32Number>(widthPx));
}

}  // namespace tess
