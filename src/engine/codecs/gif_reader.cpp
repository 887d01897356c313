// GIF reading, record by record through giflib: the first image only (clipped to the
// logical screen, in palette form, its transparent index becoming the alpha plane), the
// graphic control extension that precedes it, and every comment of the file. The first
// image's data is decoded by our own LZW decoder, which reads what giflib refuses (a full
// code table without a clear code).

#include <algorithm>
#include <cstring>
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

// A later frame's data, skipped undecoded. False when the walk ends.
bool SkipFrame(GifFileType* g) {
    int size = 0;
    GifByteType* block = nullptr;
    bool ok = DGifGetCode(g, &size, &block) != GIF_ERROR;
    while (ok && block) ok = DGifGetCodeNext(g, &block) != GIF_ERROR;
    return ok;
}

// The first image's canvas: its frame clipped to the screen (a screen of 0 means none was
// given, and a frame wholly outside the screen is taken whole, as if none was given), its
// colour table, and an opaque alpha plane when an index is transparent.
Image MakeFirstImage(const ReadContext& ctx, const GifFileType* g, int trans) {
    const GifImageDesc& d = g->Image;
    const std::int64_t left = d.Left, top = d.Top, fw = d.Width, fh = d.Height;
    ctx.checkSize(fw, fh);
    const std::int64_t sw = g->SWidth > 0 ? g->SWidth : left + fw;
    const std::int64_t sh = g->SHeight > 0 ? g->SHeight : top + fh;
    std::int64_t cw = std::min(left + fw, sw) - left;
    std::int64_t ch = std::min(top + fh, sh) - top;
    if (cw <= 0 || ch <= 0) cw = fw, ch = fh;
    Image img(static_cast<int>(cw), static_cast<int>(ch), PixelForm::Palette);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    if (map && map->Colors && map->ColorCount > 0) {
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            img.palette().push_back(
                {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
        ctx.params->BitsPerSample = std::clamp(map->BitsPerPixel, 1, 8);
    } else {
        // GIF89a lets a decoder choose a table when the file has none: a grey ramp.
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            img.palette().push_back({v, v, v});
        }
        ctx.params->BitsPerSample = 8;
    }
    if (trans != NO_TRANSPARENT_COLOR) img.addAlpha(255);
    return img;
}

// The first image's coded data, decoded by our own LZW decoder into the frame's indices in
// stored row order. Every pixel must be there: data that ends before the last pixel (the
// file cut short, or an end code too early) fails the read like a truncated file of any
// other format. Once the pixels are complete, a file that ends before the data's
// terminator has lost nothing of the image and is read.
std::vector<std::uint8_t> DecodeFirstImage(const ReadContext& ctx, GifFileType* g) {
    const GifImageDesc& d = g->Image;
    const std::int64_t fh = d.Height;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(d.Width) *
                                    static_cast<std::size_t>(d.Height));
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(g, &codeSize, &block) == GIF_ERROR)
        ctx.fail("the file is damaged or truncated", GifText(g->Error));
    if (!GifLzwDecoder::validCodeSize(codeSize))
        ctx.fail("the file is damaged (its image data has no valid code size)");
    GifLzwDecoder lzw(codeSize, frame.data(), frame.size());
    RowProgress progress(*ctx.control, fh);
    while (block) {
        ctx.checkAbort();
        if (!lzw.complete() && lzw.add(block + 1, block[0]) == GifLzwDecoder::Status::Damaged)
            ctx.fail("the file is damaged (its image data holds an impossible code)");
        progress.row(static_cast<std::int64_t>(lzw.produced() / std::max<std::size_t>(d.Width, 1)));
        if (DGifGetCodeNext(g, &block) == GIF_ERROR) {
            if (lzw.complete()) break;
            ctx.fail("the file is truncated in its image data", GifText(g->Error));
        }
    }
    if (!lzw.complete())
        ctx.fail("the file is damaged (its image data ends before its last pixel)");
    return frame;
}

// The first image's pixels onto its canvas, rows in interlace order when it is interlaced;
// what lies outside the canvas is dropped.
void PlaceFirstImage(const GifFileType* g, const std::vector<std::uint8_t>& frame, int trans,
                     Image& img) {
    const GifImageDesc& d = g->Image;
    const std::int64_t fw = d.Width, fh = d.Height;
    const std::int64_t cw = std::min<std::int64_t>(img.width(), fw);
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    std::int64_t stored = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
        for (std::int64_t y = start; y < fh; y += step, ++stored) {
            if (y >= img.height()) continue;
            const std::uint8_t* line = frame.data() + stored * fw;
            std::memcpy(img.row(static_cast<int>(y)), line, static_cast<std::size_t>(cw));
            if (img.hasAlpha()) {
                std::uint8_t* a = img.alphaRow(static_cast<int>(y));
                for (std::int64_t x = 0; x < cw; ++x)
                    if (line[x] == trans) a[x] = 0;
            }
        }
    }
    if (img.hasAlpha()) img.updateAlphaFull();
}

// Step 4: what the file says about itself and its first image.
void RecordFirstImage(WriterParams& params, const GifWalk& w, const char* version, int trans,
                      const Image& img) {
    const GifFileType* g = w.g;
    const GifImageDesc& d = g->Image;
    params.SamplesPerPixel = 1;
    params.GifVersion = std::string(version, 6);
    params.GifInterlaced = d.Interlace;
    params.GifTransparent = trans != NO_TRANSPARENT_COLOR;
    if (trans != NO_TRANSPARENT_COLOR && trans < static_cast<int>(img.palette().size()))
        params.GifTransparentColor = img.palette()[trans];
    if (g->SColorMap && g->SBackGroundColor >= 0 &&
        g->SBackGroundColor < g->SColorMap->ColorCount) {
        const GifColorType& b = g->SColorMap->Colors[g->SBackGroundColor];
        params.GifBackground = {b.Red, b.Green, b.Blue};
    }
    params.GifLeft = d.Left;
    params.GifTop = d.Top;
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
        if (DGifGetImageDesc(w.g) == GIF_ERROR && !EndOrFail(ctx, w)) break;
        if (w.haveImage) {
            if (!SkipFrame(w.g)) break;
            continue;
        }
        // 3. The first image.
        const int trans = w.haveGcb ? w.gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        img = MakeFirstImage(ctx, w.g, trans);
        PlaceFirstImage(w.g, DecodeFirstImage(ctx, w.g), trans, img);
        // 4.
        RecordFirstImage(params, w, version, trans, img);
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
            w = sw > 0 ? std::min(left + fw, sw) - left : fw;
            h = sh > 0 ? std::min(top + fh, sh) - top : fh;
            return w > 0 && h > 0;
        }
        if (c != 0x21 || std::fgetc(f) == EOF) return false;
        for (int len = std::fgetc(f); len != 0; len = std::fgetc(f))  // sub-blocks
            if (len == EOF || std::fseek(f, len, SEEK_CUR) != 0) return false;
    }
    return false;
}

}  // namespace tess::detail
