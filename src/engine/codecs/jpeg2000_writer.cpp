// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG 2000 writer (a .j2k code stream or a .jp2 file) through OpenJPEG, with the
// ordinary defaults of its encoder: lossless (reversible 5/3 wavelet, one quality layer),
// six resolution levels where the image is large enough, the reversible colour transform
// for RGB. Grey images give one component, others three (RGB); an image with partial
// transparency carries its alpha as one more component.
//
// The image goes to OpenJPEG in tiles of about 1024 x 1024 pixels, so that the encoder
// holds one tile at a time rather than four-byte samples of the whole image.

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

constexpr int kTileTarget = 1024;
constexpr int kDefaultResolutions = 6;

struct Sink {
    std::FILE* stream = nullptr;
    EngineControl* control = nullptr;
    bool aborted = false;
    char message[512] = {};
};

OPJ_SIZE_T WriteBytes(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->control->aborted()) {
        s->aborted = true;
        return static_cast<OPJ_SIZE_T>(-1);
    }
    return std::fwrite(buffer, 1, n, s->stream) == n ? n : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_OFF_T SkipBytes(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    return ::fseeko(s->stream, static_cast<off_t>(n), SEEK_CUR) == 0 ? n : -1;
}

OPJ_BOOL SeekTo(OPJ_OFF_T position, void* user) {
    auto* s = static_cast<Sink*>(user);
    return ::fseeko(s->stream, static_cast<off_t>(position), SEEK_SET) == 0 ? OPJ_TRUE : OPJ_FALSE;
}

void OnError(const char* text, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->message[0] == 0) {
        std::snprintf(s->message, sizeof s->message, "%s", text);
        // OpenJPEG's messages end with a newline.
        const std::size_t n = std::strlen(s->message);
        if (n > 0 && s->message[n - 1] == '\n') s->message[n - 1] = 0;
    }
}

void Quiet(const char*, void*) {}

struct Owned {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Owned() {
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
        if (image) opj_image_destroy(image);
    }
};

// Tile sides that share the image out evenly, so that no edge tile is a sliver that
// would limit the resolution levels.
int TileSide(int size) {
    const int tiles = (size + kTileTarget - 1) / kTileTarget;
    return (size + tiles - 1) / tiles;
}

int ResolutionsFor(int smallestSide) {
    int levels = 1;
    while (levels < kDefaultResolutions && (smallestSide >> levels) > 0) ++levels;
    return levels;
}

// The components and the tile grid of one image.
struct Layout {
    int w = 0, h = 0;
    bool grey = false;
    bool alpha = false;
    int colours = 3;
    int components = 3;
    int tdx = 0, tdy = 0;        // tile size
    int tilesX = 0, tilesY = 0;  // tile count
    int lastW = 0, lastH = 0;    // size of the last tile of a row, column
};

Layout LayoutOf(const Image& image) {
    Layout l;
    l.w = image.width();
    l.h = image.height();
    l.grey = image.form() == PixelForm::Grey8 || image.form() == PixelForm::Bilevel;
    l.alpha = HasPartialAlpha(image);
    l.colours = l.grey ? 1 : 3;
    l.components = l.colours + (l.alpha ? 1 : 0);
    l.tdx = TileSide(l.w);
    l.tdy = TileSide(l.h);
    l.tilesX = (l.w + l.tdx - 1) / l.tdx;
    l.tilesY = (l.h + l.tdy - 1) / l.tdy;
    l.lastW = l.w - (l.tilesX - 1) * l.tdx;
    l.lastH = l.h - (l.tilesY - 1) * l.tdy;
    return l;
}

// The image header OpenJPEG encodes tile by tile: 8-bit unsigned components, the last one
// alpha when there is alpha. Null when memory runs out.
opj_image_t* CreateTileImage(const Layout& l) {
    opj_image_cmptparm_t comp[4];
    std::memset(comp, 0, sizeof comp);
    for (int c = 0; c < l.components; ++c) {
        comp[c].dx = comp[c].dy = 1;
        comp[c].w = static_cast<OPJ_UINT32>(l.w);
        comp[c].h = static_cast<OPJ_UINT32>(l.h);
        comp[c].prec = 8;
        comp[c].sgnd = 0;
    }
    opj_image_t* image = opj_image_tile_create(static_cast<OPJ_UINT32>(l.components), comp,
                                               l.grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image) return nullptr;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(l.w);
    image->y1 = static_cast<OPJ_UINT32>(l.h);
    if (l.alpha) image->comps[l.colours].alpha = 1;
    return image;
}

opj_cparameters_t EncoderParameters(const Layout& l) {
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.tcp_rates[0] = 0;  // lossless
    p.cp_disto_alloc = 1;
    p.tcp_mct = l.colours == 3 ? 1 : 0;
    p.numresolution = ResolutionsFor(std::min(l.lastW, l.lastH));
    p.tile_size_on = OPJ_TRUE;
    p.cp_tx0 = p.cp_ty0 = 0;
    p.cp_tdx = l.tdx;
    p.cp_tdy = l.tdy;
    return p;
}

// The rows y0 .. y0 + th - 1 with their components interleaved: one band serves every tile
// of a tile row. rgb: scratch of one RGB row.
void FillBand(const Image& image, const Layout& l, int y0, int th, std::vector<std::uint8_t>& rgb,
              std::vector<std::uint8_t>& band) {
    const int w = l.w, components = l.components;
    band.assign(static_cast<std::size_t>(w) * th * components, 0);
    for (int y = 0; y < th; ++y) {
        RowToRgb(image, y0 + y, rgb.data());
        std::uint8_t* d = &band[static_cast<std::size_t>(y) * w * components];
        const std::uint8_t* a = l.alpha ? image.alphaRow(y0 + y) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (l.grey) {
                d[x * components] = rgb[3 * x];
            } else {
                d[x * components] = rgb[3 * x];
                d[x * components + 1] = rgb[3 * x + 1];
                d[x * components + 2] = rgb[3 * x + 2];
            }
            if (a) d[x * components + l.colours] = a[x];
        }
    }
}

// The tile of columns x0 .. x0 + tw - 1 of a band, one plane per component.
void CutTile(const std::vector<std::uint8_t>& band, const Layout& l, int x0, int tw, int th,
             std::vector<std::uint8_t>& tile) {
    const int components = l.components;
    tile.resize(static_cast<std::size_t>(tw) * th * components);
    for (int c = 0; c < components; ++c) {
        std::uint8_t* plane = &tile[static_cast<std::size_t>(c) * tw * th];
        for (int y = 0; y < th; ++y) {
            const std::uint8_t* s =
                &band[(static_cast<std::size_t>(y) * l.w + x0) * components + c];
            for (int x = 0; x < tw; ++x) plane[y * tw + x] = s[x * components];
        }
    }
}

}  // namespace

void WriteJpeg2000(const Image& image, WriterParams&, const std::string& path, bool jp2File,
                   EngineControl& control) {
    if (image.empty()) return;
    const Layout l = LayoutOf(image);

    SafeFile file(path, control.resultFile);
    Sink sink;
    sink.stream = file.stream();
    sink.control = &control;
    Owned o;

    o.image = CreateTileImage(l);
    if (!o.image) throw EngineError("Not enough memory for JPEG 2000 compression");
    opj_cparameters_t p = EncoderParameters(l);

    o.codec = opj_create_compress(jp2File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!o.codec) throw EngineError("Not enough memory for JPEG 2000 compression");
    opj_set_error_handler(o.codec, OnError, &sink);
    opj_set_warning_handler(o.codec, Quiet, nullptr);
    opj_set_info_handler(o.codec, Quiet, nullptr);
    auto fail = [&]() {
        if (sink.aborted || control.aborted()) throw EngineAborted();
        throw EngineError(std::string("Cannot write the JPEG 2000 file: ") +
                          (sink.message[0] ? sink.message : "unknown OpenJPEG error"));
    };
    if (!opj_setup_encoder(o.codec, &p, o.image)) fail();

    o.stream = opj_stream_create(1 << 20, OPJ_FALSE);
    if (!o.stream) throw EngineError("Not enough memory for JPEG 2000 compression");
    opj_stream_set_user_data(o.stream, &sink, nullptr);
    opj_stream_set_write_function(o.stream, WriteBytes);
    opj_stream_set_skip_function(o.stream, SkipBytes);
    opj_stream_set_seek_function(o.stream, SeekTo);
    if (!opj_start_compress(o.codec, o.image, o.stream)) fail();

    // Tiles in raster order; each tile's data is one plane per component.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(l.w) * 3);
    std::vector<std::uint8_t> band, tile;
    RowProgress progress(control, static_cast<long long>(l.tilesX) * l.tilesY);
    for (int ty = 0; ty < l.tilesY; ++ty) {
        const int y0 = ty * l.tdy, th = std::min(l.tdy, l.h - y0);
        FillBand(image, l, y0, th, rgb, band);
        for (int tx = 0; tx < l.tilesX; ++tx) {
            const int x0 = tx * l.tdx, tw = std::min(l.tdx, l.w - x0);
            CutTile(band, l, x0, tw, th, tile);
            const auto index = static_cast<OPJ_UINT32>(ty * l.tilesX + tx);
            if (!opj_write_tile(o.codec, index, tile.data(), static_cast<OPJ_UINT32>(tile.size()),
                                o.stream)) {
                fail();
            }
            progress.done(static_cast<long long>(index) + 1);
        }
    }
    if (!opj_end_compress(o.codec, o.stream)) fail();
    file.commit();
}

}  // namespace tess
