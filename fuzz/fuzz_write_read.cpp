// SPDX-License-Identifier: GPL-3.0-or-later
// Write-then-read round trips of every writer: an image and writer settings from the
// input, written by one writer (GIF with colour reduction and LZW, TIFF in each
// compression, BMP with and without RLE, PNG, JPEG, ICO, JPEG 2000) and read back by the
// engine. Properties: the file reads, at the size written, and where the format and its
// settings lose nothing the pixels are equal.

#include <cstdint>
#include <cstdio>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_error.h"
#include "fuzz_image_input.h"

namespace {

using tess::ImageFormat;
using tess::PixelForm;
using tess::TTiffCompression;

constexpr ImageFormat kWriters[] = {ImageFormat::Jpeg, ImageFormat::Png,  ImageFormat::Bmp,
                                    ImageFormat::Gif,  ImageFormat::Tiff, ImageFormat::Ico,
                                    ImageFormat::J2k,  ImageFormat::Jp2};

const char* ExtensionOf(ImageFormat f) {
    switch (f) {
        case ImageFormat::Jpeg:
            return ".jpg";
        case ImageFormat::Png:
            return ".png";
        case ImageFormat::Bmp:
            return ".bmp";
        case ImageFormat::Gif:
            return ".gif";
        case ImageFormat::Tiff:
            return ".tif";
        case ImageFormat::Ico:
            return ".ico";
        case ImageFormat::J2k:
            return ".j2k";
        case ImageFormat::Jp2:
            return ".jp2";
        case ImageFormat::WebP:
            return ".webp";
        case ImageFormat::Avif:
            return ".avif";
        case ImageFormat::Heif:
            return ".heic";
        case ImageFormat::Jxl:
            return ".jxl";
        case ImageFormat::Raw:
        case ImageFormat::Unknown:
            break;
    }
    return ".dat";
}

// The writer settings that say what the image is, so that no writer reduces it on
// purpose (a bilevel TIFF of a colour photo is lossy by design).
void Describe(const tess::Image& image, tess::WriterParams& p) {
    switch (image.form()) {
        case PixelForm::Bilevel:
            p.BitsPerSample = 1, p.SamplesPerPixel = 1;
            break;
        case PixelForm::Palette:
        case PixelForm::Grey8:
            p.BitsPerSample = 8, p.SamplesPerPixel = 1;
            break;
        case PixelForm::Rgb24:
            p.BitsPerSample = 8, p.SamplesPerPixel = 3;
            break;
    }
}

bool Lossless(ImageFormat f, const tess::Image& image, const tess::WriterParams& p) {
    // Partial transparency in a one-sample PNG or a GIF is one transparent entry by the
    // writers' rule, and a BMP has none: it is composited over white. Either makes new
    // colours, and a palette of 256 entries may no longer hold them all.
    const bool partial = image.hasAlpha() && !image.alphaFull();
    const bool oneSample = p.SamplesPerPixel == 1;
    if (partial && (f == ImageFormat::Gif ||
                    ((f == ImageFormat::Png || f == ImageFormat::Bmp) && oneSample))) {
        return false;
    }
    switch (f) {
        case ImageFormat::Png:
        case ImageFormat::Bmp:
        case ImageFormat::Ico:
            return true;
        case ImageFormat::WebP:
            return p.WebpLossless;
        case ImageFormat::Jxl:
            return p.JxlLossless;
        case ImageFormat::Gif:
            return image.form() != PixelForm::Rgb24;  // colour photos are reduced
        case ImageFormat::Tiff:
            switch (p.TiffCompression) {
                case TTiffCompression::UNCOMPRESSED:
                case TTiffCompression::LZW:
                case TTiffCompression::PACKBITS:
                case TTiffCompression::DEFLATE:
                case TTiffCompression::ADOBE_DEFLATE:
                    return true;
                case TTiffCompression::CCITT1D:
                case TTiffCompression::G3FAX1D:
                case TTiffCompression::G3FAX2D:
                case TTiffCompression::G4FAX:
                    return image.form() == PixelForm::Bilevel;
                default:
                    return false;
            }
        default:
            return false;
    }
}

// Writes the image in the format, reads it back, and checks its size and, where the
// format and its settings lose nothing, its opaque pixels.
void RoundTrip(ImageFormat format, const tess::Image& image, const tess::WriterParams& params) {
    tess::WriterParams written = params;
    static const std::string stem = fuzzing::ScratchPath("round-trip");
    const std::string path = stem + ExtensionOf(format);
    tess::EngineControl control;
    control.threads = 1;
    try {
        tess::WriteImage(format, image, written, path, control);
    } catch (const tess::EngineError& e) {
        std::fprintf(stderr, "write refused: %s\n", e.what());
        fuzzing::Fail("a writer refused a valid image");
    }
    tess::WriterParams readParams;
    tess::Image back;
    try {
        tess::ReadImage(path, {}, readParams, control, back);
    } catch (const tess::EngineError& e) {
        std::fprintf(stderr, "read failed: %s\n", e.what());
        fuzzing::Fail("a written file does not read back");
    }
    std::remove(path.c_str());
    if (back.width() != image.width() || back.height() != image.height()) {
        fuzzing::Fail("read back at another size");
    }
    if (!Lossless(format, image, params)) return;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colour of a pixel that is not opaque is not promised.
            if (image.hasAlpha() && image.alphaRow(y)[x] != 255) continue;
            if (!(back.pixel(x, y) == image.pixel(x, y))) {
                const tess::Rgb a = image.pixel(x, y), b = back.pixel(x, y);
                std::fprintf(stderr,
                             "pixel %d,%d differs (format %s, form %d, alpha %d): %d %d %d "
                             "written, %d %d %d read\n",
                             x, y, ExtensionOf(format), static_cast<int>(image.form()),
                             image.hasAlpha() ? image.alphaRow(y)[x] : 255, a.r, a.g, a.b, b.r, b.g,
                             b.b);
                fuzzing::Fail("a lossless round trip changed a pixel");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputBytes in(data, size);
    const ImageFormat format = kWriters[in.range(0, 7)];
    tess::WriterParams params;
    params.TiffCompression = static_cast<TTiffCompression>(in.range(0, 10));
    params.BmpCompression =
        in.flag() ? tess::TBmpCompression::RLE : tess::TBmpCompression::Uncompressed;
    params.PngInterlaced = in.flag();
    params.PngFilter = static_cast<tess::TPngFilter>(in.range(0, 2));
    params.PngCompression = in.range(0, 9);
    params.GifInterlaced = in.flag();
    params.JpegQuality = in.range(1, 100);
    params.JpegProgressive = in.flag();
    params.TiffJpegQuality = in.range(1, 100);
    const int side = format == ImageFormat::Ico ? 256 : 80;
    const tess::Image image = fuzzing::ImageFromInput(in, side);
    Describe(image, params);
    RoundTrip(format, image, params);
    // The same image through the newer writers that can be lossless (WebP, JPEG XL) and
    // through AVIF at its fastest, read back at its size; no byte of the input is taken
    // for them, so that the files found before keep their meaning.
    tess::WriterParams newer = params;
    newer.WebpLossless = newer.JxlLossless = true;
    newer.JxlEffort = 1;
    newer.AvifSpeed = 10;
    for (ImageFormat f : {ImageFormat::WebP, ImageFormat::Jxl, ImageFormat::Avif})
        RoundTrip(f, image, newer);
    return 0;
}
