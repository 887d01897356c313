// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzz targets' seed files: small valid files of every format made by the test
// fixtures, into <dir>/<format>/ and all of them into <dir>/all/ (the probe's seeds, each
// prefixed with the byte that picks its extension); and into <dir>/exif/ the EXIF
// parser's own input.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/codecs/dng_fixture.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_fixtures.h"
#include "probe_extensions.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// Stores one seed twice: as it is in <dir>/<format>/, and in <dir>/all/ behind its extension byte.
// Put(dir, "bmp", "24.bmp", b) gives bmp/24.bmp and all/bmp-24.bmp; the format in front keeps
// equal names of two formats apart in the shared folder. The name must carry the real extension,
// since the byte is looked up from it.
void Put(const fs::path& dir, const std::string& format, const std::string& name,
         const Bytes& bytes) {
    fs::create_directories(dir / format);
    fs::create_directories(dir / "all");
    fixtures::WriteFileBytes((dir / format / name).string(), bytes);
    // Round brackets make one element holding the extension's index; braces would make two, a 1
    // and the index. An extension that is not in the table gets the index of the last entry,
    // ".dat".
    Bytes tagged(1, fuzzing::ProbeExtensionByte(name));
    tagged.insert(tagged.end(), bytes.begin(), bytes.end());
    fixtures::WriteFileBytes((dir / "all" / (format + "-" + name)).string(), tagged);
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage ends with 2, a failure while making the seeds with 1, so a calling script can
    // tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <dir>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    try {
        fixtures::JpegSpec j;
        Put(dir, "jpeg", "ycbcr.jpg", fixtures::MakeJpeg(j));
        j.progressive = true;
        // The length 6 is needed: a string built from the bare literal would end at the first null
        // and lose both bytes that close the Exif prefix.
        j.markers = {{JPEG_APP0 + 1, fixtures::Concat(std::string("Exif\0\0", 6),
                                                      fixtures::MakeExif("seed", 72, 72, 2))},
                     {JPEG_COM, Bytes{'s', 'e', 'e', 'd'}}};
        Put(dir, "jpeg", "progressive.jpg", fixtures::MakeJpeg(j));
        fixtures::JpegSpec c;
        c.in = JCS_CMYK, c.out = JCS_YCCK, c.width = 16, c.height = 16;
        Put(dir, "jpeg", "ycck.jpg", fixtures::MakeJpeg(c));

        fixtures::PngSpec p;
        p.texts = {{"Title", "seed"}};
        Put(dir, "png", "rgb.png", fixtures::MakePng(p));
        p.colorType = PNG_COLOR_TYPE_PALETTE, p.interlace = true, p.trns = {0, 100};
        Put(dir, "png", "palette.png", fixtures::MakePng(p));
        // The spec carries over, so this file is still interlaced and still has its Title text.
        // The transparency list has to go, because PNG forbids a tRNS chunk in a colour type that
        // has its own alpha channel.
        p.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, p.bitDepth = 16, p.trns.clear();
        Put(dir, "png", "grey-alpha-16.png", fixtures::MakePng(p));

        fixtures::BmpSpec b;
        Put(dir, "bmp", "24.bmp", fixtures::MakeBmp(b));
        b.bpp = 4;
        Put(dir, "bmp", "4.bmp", fixtures::MakeBmp(b));
        b.bpp = 8, b.compression = 1, b.width = 7, b.height = 3;
        // Already coded pixel data, so it belongs to the 7 by 3 size set above: change the size
        // and the stream has to change too.
        const Bytes rle = {4, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 3, 0, 4, 5, 0, 0, 7, 6, 0, 1};
        Put(dir, "bmp", "rle8.bmp", fixtures::MakeBmp(b, &rle));
        // A fresh spec, so that the run-length settings and the small size of b do not carry over.
        // The four masks take one byte each and together cover all 32 bits without overlap.
        fixtures::BmpSpec f;
        f.bpp = 32, f.compression = 3, f.headerSize = 108;
        f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF, f.masks[3] = 0xFF000000;
        Put(dir, "bmp", "32-fields.bmp", fixtures::MakeBmp(f));

        fixtures::GifSpec g;
        g.transparent = 3, g.comments = {"seed"}, g.secondFrame = true;
        Put(dir, "gif", "frames.gif", fixtures::MakeGif(g));
        g.interlace = true, g.left = 4;
        Put(dir, "gif", "interlaced.gif", fixtures::MakeGif(g));
        // A code table that fills and is never cleared.
        fixtures::CodedGifSpec cg;
        std::vector<std::uint8_t> symbols(static_cast<std::size_t>(cg.width) * cg.height);
        // As 7 and 16 share no factor, every 16 pixels in a row hold each index from 0 to 15 once
        // (0, 7, 14, 5, 12 and so on), and neighbours always differ.
        for (std::size_t i = 0; i < symbols.size(); ++i)
            symbols[i] = static_cast<std::uint8_t>(i * 7 % 16);
        cg.codes = fixtures::LiteralGifCodes(symbols, cg.bits);
        Put(dir, "gif", "full-table.gif", fixtures::MakeCodedGif(cg));

        // MakeTiff writes to a path, not to memory, so each TIFF goes through this one scratch
        // file and is read back for Put.
        const std::string tmp = (dir / "tmp.tif").string();
        fixtures::TiffSpec t;
        t.compression = COMPRESSION_LZW, t.documentName = "seed";
        fixtures::MakeTiff(tmp, t);
        Put(dir, "tiff", "rgb-lzw.tif", fixtures::ReadFileBytes(tmp));
        // Group 4 codes bilevel pictures only, so depth and samples must both drop to 1 before
        // that compression is chosen.
        t.bps = 1, t.spp = 1, t.photometric = PHOTOMETRIC_MINISWHITE;
        t.compression = COMPRESSION_CCITTFAX4;
        fixtures::MakeTiff(tmp, t);
        Put(dir, "tiff", "g4.tif", fixtures::ReadFileBytes(tmp));
        // One sample per pixel is still set from the step before, as a palette image needs. TIFF
        // tile sides are multiples of 16, so 20 by 18 leaves the tiles at the right and bottom
        // edges partly filled.
        t.bps = 8, t.photometric = PHOTOMETRIC_PALETTE, t.compression = COMPRESSION_NONE;
        t.tiled = true, t.width = 20, t.height = 18;
        fixtures::MakeTiff(tmp, t);
        Put(dir, "tiff", "palette-tiled.tif", fixtures::ReadFileBytes(tmp));
        fs::remove(tmp);

        fixtures::BmpSpec ib;
        ib.width = ib.height = 16, ib.bpp = 8;
        fixtures::PngSpec ip;
        ip.width = ip.height = 20, ip.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        // The numbers after each picture repeat its width, height and bits per pixel, so they must
        // follow the specs: 16, 16, 8 for ib, and 20, 20, 32 for four samples of 8 bits.
        Put(dir, "ico", "two.ico",
            fixtures::MakeIco(
                {{fixtures::MakeIconDib(ib, [](int x, int) { return x < 4; }), 16, 16, 8},
                 {fixtures::MakePng(ip), 20, 20, 32}}));

        const std::string j2k = (dir / "tmp.j2k").string(), jp2 = (dir / "tmp.jp2").string();
        // A fixture that returns false only leaves its seed out; the run goes on.
        if (fixtures::MakeJpeg2000(j2k, 24, 16, false))
            Put(dir, "j2k", "rgb.j2k", fixtures::ReadFileBytes(j2k));
        if (fixtures::MakeJpeg2000(jp2, 24, 16, true))
            Put(dir, "jp2", "grey.jp2", fixtures::ReadFileBytes(jp2));
        // The index (x + y) % 3 stays within the three palette entries and draws diagonal stripes.
        if (fixtures::MakeJp2WithPalette(jp2, 24, 16, {{255, 0, 0}, {0, 0, 255}, {9, 99, 199}},
                                         [](int x, int y) { return (x + y) % 3; }))
            Put(dir, "jp2", "palette.jp2", fixtures::ReadFileBytes(jp2));
        fs::remove(j2k);
        fs::remove(jp2);
        // Put makes these folders only when a seed was made; here they come to exist either way,
        // and making one that is already there does no harm.
        fs::create_directories(dir / "j2k");
        fs::create_directories(dir / "jp2");

        // WebP, AVIF, HEIC and JPEG XL as our writers make them (lossy and lossless, with
        // alpha and metadata), and a DNG made with libtiff.
        {
            tess::Image im(24, 16, tess::PixelForm::Rgb24);
            // The prime 251 keeps values within a byte and lets the pattern repeat only after 251
            // bytes: 0, 37, 74 and on to 222, then 259 wraps to 8.
            for (std::size_t i = 0; i < im.pixels().size(); ++i)
                im.pixels()[i] = static_cast<std::uint8_t>(i * 37 % 251);
            tess::Image alpha = im;
            alpha.addAlpha(128);
            tess::WriterParams params;
            params.Exif = fixtures::MakeExif("seed", 72, 72, 2);
            params.Xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
            tess::EngineControl control;
            control.threads = 1;
            const std::string tmp = (dir / "tmp.out").string();
            // Every format shares one scratch name, so the format is passed apart from the path.
            // The settings come by value: whatever happens to them in one call does not reach the
            // next seed.
            auto put = [&](const char* format, tess::ImageFormat f, const char* name,
                           const tess::Image& image, tess::WriterParams p) {
                tess::WriteImage(f, image, p, tmp, control);
                Put(dir, format, name, fixtures::ReadBytes(tmp));
            };
            put("webp", tess::ImageFormat::WebP, "lossy.webp", alpha, params);
            tess::WriterParams lossless = params;
            // Each flag concerns its own format, so one set of settings serves both the WebP and
            // the JPEG XL seed.
            lossless.WebpLossless = lossless.JxlLossless = true;
            put("webp", tess::ImageFormat::WebP, "lossless.webp", im, lossless);
            tess::WriterParams fast = params;
            fast.AvifSpeed = 10;
            put("avif", tess::ImageFormat::Avif, "alpha.avif", alpha, fast);
            put("heif", tess::ImageFormat::Heif, "rgb.heic", im, params);
            put("jxl", tess::ImageFormat::Jxl, "boxes.jxl", alpha, params);
            put("jxl", tess::ImageFormat::Jxl, "lossless.jxl", im, lossless);
            fs::remove(tmp);
            fixtures::DngSpec dng;
            dng.width = 16, dng.height = 12, dng.orientation = 6;
            if (fixtures::MakeDng(tmp, dng)) Put(dir, "raw", "bayer.dng", fixtures::ReadBytes(tmp));
            fs::remove(tmp);
        }

        // The EXIF parser's own input (TIFF-structured, as after "Exif\0\0"), and
        // Photoshop resources holding IPTC records, for fuzz_exif.
        fs::create_directories(dir / "exif");
        // Written directly, not through Put: the EXIF input takes no extension byte and must stay
        // out of all/.
        fixtures::WriteFileBytes((dir / "exif" / "little-endian.exif").string(),
                                 fixtures::MakeExif("seed", 72, 72, 2));
        const Bytes resources = {'8', 'B',  'I', 'M', 0x04, 0x04, 0,   0,   0,   0,   0,
                                 9,   0x1C, 2,   120, 0,    4,    's', 'e', 'e', 'd', 0};
        fixtures::WriteFileBytes((dir / "exif" / "photoshop-iptc.8bim").string(), resources);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
