// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG 2000 reading (.j2k code streams and .jp2 files) through OpenJPEG. OpenJPEG reports
// errors through callbacks; ours keep the first message in the decoder's owner, and the
// failing call's false return makes us throw.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include <openjpeg.h>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

struct J2kOwner {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    std::string message;
    ~J2kOwner() {
        if (image) opj_image_destroy(image);
        if (codec) opj_destroy_codec(codec);
        if (stream) opj_stream_destroy(stream);
    }
};

void OnJ2kError(const char* msg, void* user) {
    auto* owner = static_cast<J2kOwner*>(user);
    if (owner->message.empty() && msg) {
        owner->message = msg;
        while (!owner->message.empty() && owner->message.back() == '\n') owner->message.pop_back();
    }
}

void OnJ2kQuiet(const char*, void*) {}

// One component's sample at image pixel (x, y), widened to 8 bits.
struct Plane {
    const opj_image_comp_t* c = nullptr;
    std::int64_t offset = 0;  // added to signed samples
    std::int64_t max = 255;
    std::uint8_t at(int x, int y) const {
        const std::uint32_t cx =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(x) / c->dx, c->w - 1);
        const std::uint32_t cy =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(y) / c->dy, c->h - 1);
        std::int64_t v = c->data[static_cast<std::size_t>(cy) * c->w + cx] + offset;
        v = std::clamp<std::int64_t>(v, 0, max);
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

std::uint8_t Clamp8(double v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

// Walks the boxes of a .jp2 / .jpx file from the current position, into the header
// superbox, up to the first box whose type is one of types; leaves f at its contents and
// returns the type's index, or -1 when none comes or the boxes are damaged.
int FindJp2Box(std::FILE* f, std::initializer_list<const char*> types) {
    long end = -1;  // end of the superbox being walked, -1 for the file
    for (int i = 0; i < 64; ++i) {
        const long at = std::ftell(f);
        std::uint8_t b[16];
        if (at < 0 || (end >= 0 && at >= end) || !ReadExact(f, b, 8)) return -1;
        std::uint64_t len = Be32(b);
        long header = 8;
        if (len == 1) {
            if (!ReadExact(f, b + 8, 8)) return -1;
            len = (static_cast<std::uint64_t>(Be32(b + 8)) << 32) | Be32(b + 12);
            header = 16;
        }
        if (std::memcmp(b + 4, "jp2h", 4) == 0) {
            end = len ? at + static_cast<long>(len) : -1;
            continue;  // walk into it
        }
        int index = 0;
        for (const char* t : types) {
            if (std::memcmp(b + 4, t, 4) == 0) return index;
            ++index;
        }
        if (len == 0 || len < static_cast<std::uint64_t>(header) || len > 0x7FFFFFFF) return -1;
        if (std::fseek(f, at + static_cast<long>(len), SEEK_SET) != 0) return -1;
    }
    return -1;
}

// The number of channels a palette box (pclr) makes, 0 without one. OpenJPEG replaces
// the indexed component by that many while it decodes, so the memory check must count
// them before the decode allocates them. f is left anywhere.
unsigned PaletteChannels(std::FILE* f) {
    std::uint8_t d[3];  // entries (2 bytes), then channels
    if (std::fseek(f, 0, SEEK_SET) != 0 || FindJp2Box(f, {"pclr", "jp2c"}) != 0 ||
        !ReadExact(f, d, 3))
        return 0;
    return d[2];
}

}  // namespace

LoadResult ReadJpeg2000(const ReadContext& ctx, Image& image, bool jp2) {
    WriterParams& params = *ctx.params;
    J2kOwner o;
    // 1. Codec, handlers and stream.
    o.codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!o.codec) ctx.fail("the JPEG 2000 decoder could not start");
    opj_set_error_handler(o.codec, OnJ2kError, &o);
    opj_set_warning_handler(o.codec, OnJ2kQuiet, &o);
    opj_set_info_handler(o.codec, OnJ2kQuiet, &o);
    opj_dparameters_t dp;
    opj_set_default_decoder_parameters(&dp);
    if (!opj_setup_decoder(o.codec, &dp))
        ctx.fail("the JPEG 2000 decoder could not start", o.message);
    // A truncated code stream is an error, not a blurred image.
    opj_decoder_set_strict_mode(o.codec, OPJ_TRUE);
    // Threads pay off for photo-sized code streams only; a small file (an icon, a
    // thumbnail) would spend more on starting them than on decoding.
    long fileSize = 0;
    if (std::fseek(ctx.file, 0, SEEK_END) == 0) fileSize = std::ftell(ctx.file);
    const long threads =
        std::min<long>(ctx.control->effectiveThreads(), 1 + fileSize / (256 * 1024));
    opj_codec_set_threads(o.codec, static_cast<int>(std::max<long>(threads, 1)));
    o.stream = opj_stream_create_default_file_stream(ctx.path.c_str(), OPJ_TRUE);
    if (!o.stream) ctx.fail("the file cannot be opened");

    // 2. Header, checked against the limits before any sample is allocated.
    if (!opj_read_header(o.stream, o.codec, &o.image) || !o.image)
        ctx.fail("the file is damaged or not a JPEG 2000 file", o.message);
    const opj_image_t* im = o.image;
    const std::int64_t w = static_cast<std::int64_t>(im->x1) - im->x0;
    const std::int64_t h = static_cast<std::int64_t>(im->y1) - im->y0;
    ctx.checkSize(w, h);
    // A palette box turns the indexed component into the palette's channels during the
    // decode (OpenJPEG applies it when a component mapping box goes with it).
    const unsigned paletteChannels = jp2 ? PaletteChannels(ctx.file) : 0;
    const unsigned stored = im->numcomps;
    const unsigned channels = paletteChannels ? paletteChannels : stored;
    if (stored < 1 || stored > 4 || channels > 4)
        ctx.fail("its " + std::to_string(std::max(stored, channels)) +
                 " components are more than this program reads");
    if (static_cast<std::uint64_t>(w) * h * (stored + paletteChannels) * sizeof(OPJ_INT32) >
        limits::kJ2kMaxDecodedBytes)
        ctx.fail("the image needs more memory to decode than this program allows");
    ctx.checkAbort();

    // 3. Decoding (OpenJPEG cannot be interrupted; the abort flag is looked at after it).
    if (!opj_decode(o.codec, o.stream, o.image) || !opj_end_decompress(o.codec, o.stream))
        ctx.fail("the file is damaged or truncated", o.message);
    ctx.checkAbort();
    ctx.control->report(80);
    // What the decode made of the components (a palette's colours replace its indices).
    const unsigned n = im->numcomps;
    if (n < 1 || n > 4)
        ctx.fail("its " + std::to_string(n) + " components are more than this program reads");

    Plane planes[4];
    for (unsigned i = 0; i < n; ++i) {
        const opj_image_comp_t& c = im->comps[i];
        if (!c.data || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31)
            ctx.fail("the file is damaged (an empty component)");
        planes[i].c = &c;
        planes[i].max = (std::int64_t{1} << c.prec) - 1;
        planes[i].offset = c.sgnd ? std::int64_t{1} << (c.prec - 1) : 0;
    }
    const bool cmyk = im->color_space == OPJ_CLRSPC_CMYK && n == 4;
    const bool ycc = im->color_space == OPJ_CLRSPC_SYCC && n >= 3;
    const bool grey = n <= 2;
    const bool alpha = n == 2 || (n == 4 && !cmyk);
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);
    Image img(iw, ih, grey ? PixelForm::Grey8 : PixelForm::Rgb24);
    if (alpha) img.addAlpha();
    for (int y = 0; y < ih; ++y) {
        std::uint8_t* d = img.row(y);
        std::uint8_t* a = alpha ? img.alphaRow(y) : nullptr;
        for (int x = 0; x < iw; ++x) {
            if (grey) {
                d[x] = planes[0].at(x, y);
            } else if (cmyk) {
                const int k = 255 - planes[3].at(x, y);
                for (int c = 0; c < 3; ++c)
                    d[3 * x + c] =
                        static_cast<std::uint8_t>(((255 - planes[c].at(x, y)) * k + 127) / 255);
            } else if (ycc) {
                const double Y = planes[0].at(x, y), cb = planes[1].at(x, y) - 128.0,
                             cr = planes[2].at(x, y) - 128.0;
                d[3 * x] = Clamp8(Y + 1.402 * cr);
                d[3 * x + 1] = Clamp8(Y - 0.344136 * cb - 0.714136 * cr);
                d[3 * x + 2] = Clamp8(Y + 1.772 * cb);
            } else {
                for (int c = 0; c < 3; ++c) d[3 * x + c] = planes[c].at(x, y);
            }
            if (a) a[x] = planes[n - 1].at(x, y);
        }
    }
    if (alpha) img.updateAlphaFull();
    params.BitsPerSample = static_cast<int>(std::min<OPJ_UINT32>(im->comps[0].prec, 16));
    params.SamplesPerPixel = grey ? 1 : (cmyk ? 4 : 3);
    LoadResult r;
    r.storedWidth = iw;
    r.storedHeight = ih;
    image = std::move(img);
    return r;
}

namespace {

bool ProbeCodestream(std::FILE* f, int& w, int& h) {
    std::uint8_t s[24];
    if (!ReadExact(f, s, sizeof s) || Be16(s) != 0xFF4F || Be16(s + 2) != 0xFF51) return false;
    const std::uint32_t xs = Be32(s + 8), ys = Be32(s + 12), xo = Be32(s + 16), yo = Be32(s + 20);
    if (xo >= xs || yo >= ys || xs - xo > 0x7FFFFFFF || ys - yo > 0x7FFFFFFF) return false;
    w = static_cast<int>(xs - xo);
    h = static_cast<int>(ys - yo);
    return true;
}

}  // namespace

bool ProbeJpeg2000(std::FILE* f, bool jp2, int& w, int& h) {
    if (!jp2) return ProbeCodestream(f, w, h);
    // The image header box inside jp2h, or failing that the code stream's SIZ.
    const int found = FindJp2Box(f, {"ihdr", "jp2c"});
    if (found == 1) return ProbeCodestream(f, w, h);
    std::uint8_t d[8];
    if (found != 0 || !ReadExact(f, d, 8)) return false;
    const std::uint32_t ph = Be32(d), pw = Be32(d + 4);
    if (pw == 0 || ph == 0 || pw > 0x7FFFFFFF || ph > 0x7FFFFFFF) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

}  // namespace tess::detail
