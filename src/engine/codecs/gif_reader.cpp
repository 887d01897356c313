// SPDX-License-Identifier: GPL-3.0-or-later
// GIF reading, record by record through giflib: the first image only (on the logical
// screen at its offset, in palette form, its transparent index and the screen it leaves
// uncovered becoming the alpha plane), the graphic control extension that precedes it,
// and every comment of the file. Image descriptors and data are read here, the data by
// our own LZW decoder, which reads what giflib refuses (a full code table without a clear
// code, minimum code sizes above 8).

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <gif_lib.h>

#include "engine/codecs/gif_lzw_decoder.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

int ReadFromFile(GifFileType* gif, GifByteType* dst, int n) {
    auto* f = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fread(dst, 1, static_cast<std::size_t>(n), f));
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        if (g) DGifCloseFile(g, &err);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

std::string GifText(int code) {
    const char* s = GifErrorString(code);
    return s ? s : "giflib error " + std::to_string(code);
}

// The walk over the records, and what it has found so far.
struct GifWalk {
    GifFileType* g = nullptr;
    GraphicsControlBlock gcb{};
    bool haveGcb = false;
    bool haveImage = false;
    std::vector<std::string> comments;
    std::size_t commentBytes = 0;
};

// A giflib call failed: before the first image is complete that fails the read; after it
// the walk (which only looks for comments) simply ends, and this returns false.
bool EndOrFail(const ReadContext& ctx, const GifWalk& w) {
    if (w.haveImage) return false;
    ctx.fail("the file is damaged or truncated", GifText(w.g->Error));
}

// An extension record: the graphic control block that precedes the first image, and
// every comment. False when the walk ends.
bool ReadExtension(const ReadContext& ctx, GifWalk& w) {
    int code = 0;
    GifByteType* ext = nullptr;
    bool ok = DGifGetExtension(w.g, &code, &ext) != GIF_ERROR;
    if (ok && ext && code == GRAPHICS_EXT_FUNC_CODE && !w.haveImage && ext[0] >= 4) {
        DGifExtensionToGCB(ext[0], ext + 1, &w.gcb);
        w.haveGcb = true;
    }
    while (ok && ext) {
        if (code == COMMENT_EXT_FUNC_CODE && ext[0] > 0 &&
            w.commentBytes + ext[0] <= limits::kMaxMetadataBytes) {
            w.comments.emplace_back(reinterpret_cast<const char*>(ext + 1), ext[0]);
            w.commentBytes += ext[0];
        }
        ok = DGifGetExtensionNext(w.g, &ext) != GIF_ERROR;
    }
    return ok || EndOrFail(ctx, w);
}

// An image descriptor (after its 0x2C) and its local colour table, read here rather than
// by giflib, which refuses image data it cannot set up for (minimum code sizes above 8)
// before anyone sees it. giflib keeps no state between records, so its walk goes on
// after the data that is read here.
struct FrameDesc {
    std::int64_t left = 0, top = 0, width = 0, height = 0;
    bool interlace = false;
    std::vector<Rgb> localMap;
    int localBits = 0;
};

bool ReadFrameDesc(std::FILE* f, FrameDesc& d) {
    std::uint8_t b[9];
    if (!ReadExact(f, b, sizeof b)) return false;
    d.left = Le16(b), d.top = Le16(b + 2), d.width = Le16(b + 4), d.height = Le16(b + 6);
    d.interlace = (b[8] & 0x40) != 0;
    if (b[8] & 0x80) {
        d.localBits = (b[8] & 7) + 1;
        std::uint8_t rgb[3 * 256];
        const std::size_t n = std::size_t{1} << d.localBits;
        if (!ReadExact(f, rgb, 3 * n)) return false;
        for (std::size_t i = 0; i < n; ++i)
            d.localMap.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    }
    return true;
}

// The next data sub-block into block (size first); an empty one ends the data. False when
// the file ends first.
bool ReadSubBlock(std::FILE* f, std::uint8_t (&block)[256]) {
    const int n = std::fgetc(f);
    if (n == EOF) return false;
    block[0] = static_cast<std::uint8_t>(n);
    return n == 0 || ReadExact(f, block + 1, static_cast<std::size_t>(n));
}

// A later frame's data, skipped undecoded. False when the walk ends.
bool SkipFrame(std::FILE* f) {
    FrameDesc d;
    std::uint8_t block[256];
    if (!ReadFrameDesc(f, d) || std::fgetc(f) == EOF) return false;  // and the code size
    do {
        if (!ReadSubBlock(f, block)) return false;
    } while (block[0] != 0);
    return true;
}

// Where the first image goes: the logical screen with the frame at its offset, as viewers
// show it (a screen of 0 means none was given, and a frame wholly outside the screen is
// taken whole, as if none was given: then the canvas is the frame).
struct Canvas {
    std::int64_t width = 0, height = 0;
    std::int64_t x = 0, y = 0;  // the frame's top left corner on the canvas
    bool onScreen = false;
};

Canvas CanvasOf(std::int64_t sw, std::int64_t sh, std::int64_t left, std::int64_t top,
                std::int64_t fw, std::int64_t fh) {
    Canvas c;
    if (sw > 0 && sh > 0 && left < sw && top < sh) {
        c.width = sw, c.height = sh, c.x = left, c.y = top, c.onScreen = true;
    } else {
        c.width = fw, c.height = fh;
    }
    return c;
}

// The first image's colour table (recording its depth).
std::vector<Rgb> FirstImagePalette(const ReadContext& ctx, const GifFileType* g,
                                   const FrameDesc& d) {
    std::vector<Rgb> palette;
    const ColorMapObject* global = g->SColorMap;
    if (!d.localMap.empty()) {
        palette = d.localMap;
        ctx.params->BitsPerSample = d.localBits;
    } else if (global && global->Colors && global->ColorCount > 0) {
        for (int i = 0; i < global->ColorCount && i < 256; ++i)
            palette.push_back(
                {global->Colors[i].Red, global->Colors[i].Green, global->Colors[i].Blue});
        ctx.params->BitsPerSample = std::clamp(global->BitsPerPixel, 1, 8);
    } else {
        // GIF89a lets a decoder choose a table when the file has none: a grey ramp.
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            palette.push_back({v, v, v});
        }
        ctx.params->BitsPerSample = 8;
    }
    return palette;
}

// A whole canvas for a frame that does not fill it from the top row on (interlaced, or
// at an offset): with an alpha plane when an index is transparent or part of the screen
// lies outside the frame (then transparent there).
Image WholeCanvas(const GifFileType* g, const Canvas& c, int trans, bool covered) {
    Image img(static_cast<int>(c.width), static_cast<int>(c.height), PixelForm::Palette);
    if (trans != NO_TRANSPARENT_COLOR || !covered) img.addAlpha(255);
    if (!covered) {
        // Uncovered screen: the transparent index when there is one, else the background.
        const int fill = trans != NO_TRANSPARENT_COLOR ? trans
                         : g->SBackGroundColor >= 0    ? g->SBackGroundColor
                                                       : 0;
        std::fill(img.pixels().begin(), img.pixels().end(), static_cast<std::uint8_t>(fill));
        std::fill(img.alpha().begin(), img.alpha().end(), std::uint8_t{0});
    }
    return img;
}

// The first image: its coded data decoded by our own LZW decoder row by row onto the
// canvas, rows in interlace order when it is interlaced; what lies outside the canvas is
// dropped, so a frame far larger than its screen costs one row. A frame that covers its
// canvas without interlacing fills it a row at a time as the rows arrive, so that a file
// whose data ends early costs what it held. Every pixel must be there: data that ends
// before the last pixel (the file cut short, or an end code too early) fails the read
// like a truncated file of any other format. Once the pixels are complete, a file that
// ends before the data's terminator has lost nothing of the image and is read.
Image DecodeFirstImage(const ReadContext& ctx, const GifFileType* g, const FrameDesc& d,
                       const Canvas& c, int trans) {
    ctx.checkSize(d.width, d.height);
    ctx.checkSize(c.width, c.height);
    std::vector<Rgb> palette = FirstImagePalette(ctx, g, d);
    const bool covered = c.x == 0 && c.y == 0 && d.width >= c.width && d.height >= c.height;
    const bool arriving = covered && !d.interlace;
    const bool alpha = trans != NO_TRANSPARENT_COLOR || !covered;
    std::optional<ArrivingImage> rows;
    Image img;
    if (arriving)
        rows.emplace(static_cast<int>(c.width), static_cast<int>(c.height), PixelForm::Palette,
                     alpha);
    else
        img = WholeCanvas(g, c, trans, covered);

    const int codeSize = std::fgetc(ctx.file);
    if (codeSize == EOF)
        ctx.fail("the file is damaged or truncated", GifText(D_GIF_ERR_READ_FAILED));
    if (!GifLzwDecoder::validCodeSize(codeSize))
        ctx.fail("the file is damaged (its image data has no valid code size)");
    // Stored row -> image row.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    std::vector<std::int64_t> rowOf;
    if (d.interlace) {
        for (int pass = 0; pass < 4; ++pass)
            for (std::int64_t y = kStart[pass]; y < d.height; y += kStep[pass]) rowOf.push_back(y);
    }
    const std::int64_t cw = std::min(c.width - c.x, d.width);
    auto place = [&](const std::uint8_t* line, std::size_t stored) {
        const std::int64_t fy = d.interlace ? rowOf[stored] : static_cast<std::int64_t>(stored);
        const std::int64_t y = c.y + fy;
        if (y >= c.height || cw <= 0) return;
        const int iy = static_cast<int>(y);
        std::uint8_t* px = rows ? rows->nextRow() : img.row(iy) + c.x;
        std::memcpy(px, line, static_cast<std::size_t>(cw));
        if (alpha) {
            std::uint8_t* a = (rows ? rows->alphaRow(iy) : img.alphaRow(iy)) + c.x;
            for (std::int64_t x = 0; x < cw; ++x) a[x] = line[x] == trans ? 0 : 255;
        }
    };
    GifLzwDecoder lzw(codeSize, static_cast<std::size_t>(d.width),
                      static_cast<std::size_t>(d.height), place);
    RowProgress progress(*ctx.control, d.height);
    std::uint8_t block[256];
    for (;;) {
        if (!ReadSubBlock(ctx.file, block)) {
            if (lzw.complete()) break;
            ctx.fail("the file is truncated in its image data", GifText(D_GIF_ERR_READ_FAILED));
        }
        if (block[0] == 0) break;
        ctx.checkAbort();
        if (!lzw.complete() && lzw.add(block + 1, block[0]) == GifLzwDecoder::Status::Damaged)
            ctx.fail("the file is damaged (its image data holds an impossible code)");
        progress.row(static_cast<std::int64_t>(lzw.produced() / std::max<std::size_t>(d.width, 1)));
    }
    if (!lzw.complete())
        ctx.fail("the file is damaged (its image data ends before its last pixel)");
    if (rows) img = rows->finish();
    img.palette() = std::move(palette);
    if (img.hasAlpha()) img.updateAlphaFull();
    return img;
}

// Step 4: what the file says about itself and its first image.
void RecordFirstImage(WriterParams& params, const GifWalk& w, const char* version,
                      const FrameDesc& d, const Canvas& c, int trans, const Image& img) {
    const GifFileType* g = w.g;
    params.SamplesPerPixel = 1;
    params.GifVersion = std::string(version, 6);
    params.GifInterlaced = d.interlace;
    params.GifTransparent = trans != NO_TRANSPARENT_COLOR;
    if (trans != NO_TRANSPARENT_COLOR && trans < static_cast<int>(img.palette().size()))
        params.GifTransparentColor = img.palette()[trans];
    if (g->SColorMap && g->SBackGroundColor >= 0 &&
        g->SBackGroundColor < g->SColorMap->ColorCount) {
        const GifColorType& b = g->SColorMap->Colors[g->SBackGroundColor];
        params.GifBackground = {b.Red, b.Green, b.Blue};
    }
    // On the screen the offset is in the pixels already.
    params.GifLeft = c.onScreen ? 0 : static_cast<int>(d.left);
    params.GifTop = c.onScreen ? 0 : static_cast<int>(d.top);
    if (w.haveGcb) {
        params.GifDelay = w.gcb.DelayTime;
        params.GifDisposal = w.gcb.DisposalMode;
    }
}

}  // namespace

LoadResult ReadGif(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    char version[7] = {};
    if (!ReadExact(ctx.file, version, 6)) ctx.fail("the file is damaged or not a GIF file");
    std::rewind(ctx.file);

    // 1. Header, screen descriptor and global colour table.
    int err = 0;
    GifPtr gif(DGifOpen(ctx.file, ReadFromFile, &err));
    if (!gif) ctx.fail("the file is damaged or not a GIF file", GifText(err));
    GifWalk w;
    w.g = gif.get();
    w.gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    Image img;
    LoadResult result;

    // 2. Records. Failures before the first image is complete fail the read; after it the
    // walk (which only looks for comments) simply ends.
    for (int record = 0; record < limits::kGifMaxRecords; ++record) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(w.g, &type) == GIF_ERROR && !EndOrFail(ctx, w)) break;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(ctx, w)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (w.haveImage) {
            if (!SkipFrame(ctx.file)) break;
            continue;
        }
        // 3. The first image.
        FrameDesc d;
        if (!ReadFrameDesc(ctx.file, d))
            ctx.fail("the file is damaged or truncated", GifText(D_GIF_ERR_READ_FAILED));
        const Canvas c = CanvasOf(w.g->SWidth, w.g->SHeight, d.left, d.top, d.width, d.height);
        const int trans = w.haveGcb ? w.gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        img = DecodeFirstImage(ctx, w.g, d, c, trans);
        // 4.
        RecordFirstImage(params, w, version, d, c, trans, img);
        BoundPaletteIndices(img);
        result.storedWidth = img.width();
        result.storedHeight = img.height();
        w.haveImage = true;
    }
    if (!w.haveImage) ctx.fail("the file holds no image");
    params.GifComments = std::move(w.comments);
    image = std::move(img);
    return result;
}

bool ProbeGif(std::FILE* f, int& w, int& h) {
    // Screen descriptor, then the blocks up to the first image descriptor.
    std::uint8_t b[13];
    if (!ReadExact(f, b, sizeof b) || std::memcmp(b, "GIF8", 4) != 0) return false;
    const int sw = Le16(b + 6), sh = Le16(b + 8);
    if (b[10] & 0x80) std::fseek(f, 3L << ((b[10] & 7) + 1), SEEK_CUR);
    for (int i = 0; i < limits::kGifMaxRecords; ++i) {
        const int c = std::fgetc(f);
        if (c == 0x2C) {
            std::uint8_t d[8];
            if (!ReadExact(f, d, sizeof d)) return false;
            const int left = Le16(d), top = Le16(d + 2), fw = Le16(d + 4), fh = Le16(d + 6);
            const Canvas c = CanvasOf(sw, sh, left, top, fw, fh);
            w = static_cast<int>(c.width);
            h = static_cast<int>(c.height);
            return fw > 0 && fh > 0;
        }
        if (c != 0x21 || std::fgetc(f) == EOF) return false;
        for (int len = std::fgetc(f); len != 0; len = std::fgetc(f))  // sub-blocks
            if (len == EOF || std::fseek(f, len, SEEK_CUR) != 0) return false;
    }
    return false;
}

}  // namespace tess::detail
