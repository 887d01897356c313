// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour profiles through LittleCMS 2: bringing a photo's colours into sRGB, for a result
// that is asked to be sRGB or whose format cannot carry the photo's own profile, and
// turning a CMYK JPEG into RGB through its embedded profile. Perceptual intent, 8 bits.
//
// Stateless and thread-safe (each call makes its own LittleCMS objects, in the default
// context, which LittleCMS allows from any thread). Nothing throws but std::bad_alloc;
// a profile LittleCMS cannot use gives false / nullptr, and the caller keeps its colours.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/imaging/image.h"

namespace tess {

// True when the data is an RGB profile that LittleCMS opens and whose colours are not
// those of sRGB: a grid of 216 colours through it to sRGB moves some by more than one
// level. An sRGB profile under another name counts as sRGB.
bool IsForeignRgbProfile(const std::vector<std::uint8_t>& icc);

// Converts an Rgb24 image's pixels, or a Palette image's entries, from the RGB profile
// to sRGB (perceptual). Other forms and unusable profiles are left as they are; false
// then. Alpha is kept.
bool ConvertToSrgb(Image& image, const std::vector<std::uint8_t>& icc);

// LittleCMS's sRGB profile, serialised: what a result converted to sRGB carries.
std::vector<std::uint8_t> SrgbProfileBytes();

// A CMYK to sRGB conversion through a CMYK profile; rows of width pixels, 4 bytes in,
// 3 out. inverted: Adobe-style samples (255 = no ink), as libjpeg gives them for a file
// with an Adobe marker.
class CmykToSrgb {
  public:
    // nullptr when the data is no CMYK profile LittleCMS can use.
    static std::unique_ptr<CmykToSrgb> Make(const std::vector<std::uint8_t>& icc, bool inverted);
    ~CmykToSrgb();
    CmykToSrgb(const CmykToSrgb&) = delete;
    CmykToSrgb& operator=(const CmykToSrgb&) = delete;
    void row(const std::uint8_t* cmyk, std::uint8_t* rgb, int widthPx) const;

  private:
    explicit CmykToSrgb(void* transform) : m_transform(transform) {}
    void* m_transform;  // cmsHTRANSFORM
};

}  // namespace tess
