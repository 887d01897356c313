// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG reading through libjpeg's 6b interface.
//
// libjpeg's fatal errors jump back into one of the short try* frames below (see
// jpeg_error.h), which hold only trivial locals and return false. Their callers throw.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "engine/codecs/exif.h"
#include "engine/codecs/jpeg_error.h"
#include "engine/codecs/reader_private.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/colour_profile.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/limits.h"
#include "engine/imaging/orient.h"

namespace tess::detail {

// The reduction of the load hint: the largest of 8, 4, 2 that still leaves the wanted
// size in both directions; the resampling filter does the rest.
int ScaleDenominator(const LoadHint& hint, unsigned w, unsigned h) {
    if (!hint.jpegAutoReduce) return 1;
    for (int s : {8, 4, 2}) {
        if (static_cast<std::int64_t>(w / s) >= hint.wantedWidth &&
            static_cast<std::int64_t>(h / s) >= hint.wantedHeight)
            return s;
    }
    return 1;
}

namespace {

// Owns the decompression object and what the reader's own hooks need; libjpeg hands it
// back to them through client_data.
struct JpegDecoder {
    JpegDecompressObject jpeg;
    jpeg_progress_mgr progress{};
    const EngineControl* control = nullptr;
    bool eofIsFatal = true;
    bool aborted = false;        // the jump came from the abort flag, not from an error
    long long rowsPresent = -1;  // set when a scan ended before its last row

    explicit JpegDecoder(const EngineControl& control);
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
};

JpegDecoder& DecoderOf(j_common_ptr cinfo) {
    return *static_cast<JpegDecoder*>(cinfo->client_data);
}

void OnEmitMessage(j_common_ptr cinfo, int level) {
    // A truncated file is only a warning to libjpeg, which then fills the rest with grey;
    // a photo processor must not pass such a half image off as the photo.
    // Once every row is decoded, a missing end marker costs nothing and is tolerated.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF && DecoderOf(cinfo).eofIsFatal)
        JpegErrorExit(cinfo);
    // The same half image when the data stops at a marker (a cut file with an end marker
    // put back): the entropy decoder ran out of data before the scan's last row. A short
    // restart interval is different: the decoder picks up again at the next interval.
    if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) {
        auto* ci = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (ci->unread_marker >= JPEG_RST0 && ci->unread_marker <= JPEG_RST0 + 7) return;
        JpegDecoder& d = DecoderOf(cinfo);
        // Rows of whole iMCU rows read before the one that ran short, in stored rows.
        const long long rows =
            static_cast<long long>(ci->input_iMCU_row) * ci->max_v_samp_factor * DCTSIZE;
        d.rowsPresent = std::min<long long>(rows, ci->image_height);
        std::longjmp(d.jpeg.err.jump, 1);
    }
    // Other warnings (stray bytes before a marker and the like) are harmless.
}

void OnProgress(j_common_ptr cinfo) {
    JpegDecoder& d = DecoderOf(cinfo);
    JpegErrorManager& err = d.jpeg.err;
    // A progressive file can hold thousands of tiny scans, each one a full pass over the
    // coefficients: bound them.
    if (d.jpeg.cinfo.input_scan_number > limits::kJpegMaxScans) {
        std::snprintf(err.message, sizeof err.message, "more than %d progressive scans",
                      limits::kJpegMaxScans);
        std::longjmp(err.jump, 1);
    }
    // A progressive file is read whole inside jpeg_start_decompress: look at the abort
    // flag there too, not only between output rows.
    if (d.control && d.control->aborted()) {
        d.aborted = true;
        std::longjmp(err.jump, 1);
    }
}

JpegDecoder::JpegDecoder(const EngineControl& engineControl) : control(&engineControl) {
    jpeg.cinfo.client_data = this;
    jpeg.err.pub.emit_message = OnEmitMessage;
    progress.progress_monitor = OnProgress;
}

bool TrySetUpSource(JpegDecoder& d, std::FILE* f) {
    if (setjmp(d.jpeg.err.jump)) return false;
    jpeg_decompress_struct& ci = d.jpeg.cinfo;
    ci.mem->max_memory_to_use = limits::kJpegMaxMemoryBytes;
    ci.progress = &d.progress;
    jpeg_stdio_src(&ci, f);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&ci, JPEG_APP0 + m, 0xFFFF);
    jpeg_save_markers(&ci, JPEG_COM, 0xFFFF);
    return true;
}

bool TryReadHeader(JpegDecoder& d) {
    if (setjmp(d.jpeg.err.jump)) return false;
    jpeg_read_header(&d.jpeg.cinfo, TRUE);
    return true;
}

bool TryCalcOutput(JpegDecoder& d) {
    if (setjmp(d.jpeg.err.jump)) return false;
    jpeg_calc_output_dimensions(&d.jpeg.cinfo);
    return true;
}

bool TryStart(JpegDecoder& d) {
    if (setjmp(d.jpeg.err.jump)) return false;
    jpeg_start_decompress(&d.jpeg.cinfo);
    return true;
}

bool TryReadRows(JpegDecoder& d, JSAMPARRAY rows, JDIMENSION max, JDIMENSION* got) {
    if (setjmp(d.jpeg.err.jump)) return false;
    *got = jpeg_read_scanlines(&d.jpeg.cinfo, rows, max);
    return true;
}

bool TryFinish(JpegDecoder& d) {
    if (setjmp(d.jpeg.err.jump)) return false;
    jpeg_finish_decompress(&d.jpeg.cinfo);
    return true;
}

bool StartsWith(const std::vector<std::uint8_t>& d, const char* sig, std::size_t n) {
    return d.size() >= n && std::memcmp(d.data(), sig, n) == 0;
}

// Copies the saved APPn and COM markers and picks EXIF, XMP and IPTC out of them.
void RecordMarkers(const ReadContext& ctx, j_decompress_ptr cinfo) {
    WriterParams& params = *ctx.params;
    std::size_t total = 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        total += m->data_length;
        if (total > limits::kMaxMetadataBytes)
            ctx.fail("its metadata blocks are larger than this program handles");
        JpegMarker marker;
        marker.code = m->marker;
        marker.data.assign(m->data, m->data + m->data_length);
        params.JpegMarkers.push_back(std::move(marker));
    }
    static const char kXmpSig[] = "http://ns.adobe.com/xap/1.0/";  // then a NUL
    for (const JpegMarker& m : params.JpegMarkers) {
        if (m.code == JPEG_APP0 + 1 && params.Exif.empty() && StartsWith(m.data, "Exif\0\0", 6)) {
            params.Exif.assign(m.data.begin() + 6, m.data.end());
        } else if (m.code == JPEG_APP0 + 1 && params.Xmp.empty() &&
                   StartsWith(m.data, kXmpSig, sizeof kXmpSig)) {
            params.Xmp.assign(m.data.begin() + sizeof kXmpSig, m.data.end());
        } else if (m.code == JPEG_APP0 + 13 && params.Iptc.empty() &&
                   StartsWith(m.data, "Photoshop 3.0\0", 14)) {
            params.Iptc = IptcFromPhotoshopResources(m.data.data() + 14, m.data.size() - 14);
        }
    }
    params.IccProfile = IccFromJpegMarkers(params.JpegMarkers);
}

// CMYK as Adobe applications write it is stored inverted (0 = full ink); libjpeg hands it
// back as stored. The plain conversion to RGB, for a file without a usable profile.
void CmykRowToRgb(const JSAMPLE* src, std::uint8_t* dst, int w, bool inverted) {
    for (int x = 0; x < w; ++x, src += 4, dst += 3) {
        int c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Now each value is 255 - ink.
        dst[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        dst[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        dst[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    }
}

// Step 2: the colour space, what is recorded of it and what libjpeg is asked to deliver;
// true for CMYK output.
bool ChooseColourSpace(const ReadContext& ctx, jpeg_decompress_struct& ci) {
    WriterParams& params = *ctx.params;
    bool cmyk = false;
    switch (ci.jpeg_color_space) {
        case JCS_GRAYSCALE:
            params.JpegColorSpace = TJpegColorSpace::GrayScale;
            ci.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_YCbCr:
            params.JpegColorSpace = TJpegColorSpace::YCbCr;
            ci.out_color_space = JCS_RGB;
            break;
        case JCS_RGB:
            params.JpegColorSpace = TJpegColorSpace::RGB;
            ci.out_color_space = JCS_RGB;
            break;
        case JCS_CMYK:
            params.JpegColorSpace = TJpegColorSpace::CMYK;
            ci.out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        case JCS_YCCK:
            params.JpegColorSpace = TJpegColorSpace::YCbCrK;
            ci.out_color_space = JCS_CMYK;  // libjpeg turns YCCK into CMYK
            cmyk = true;
            break;
        default:
            ctx.fail("its colour space is not one this program reads");
    }
    return cmyk;
}

// What the header says about the file: coding, depth, density and metadata.
void RecordHeader(const ReadContext& ctx, jpeg_decompress_struct& ci, bool cmyk) {
    WriterParams& params = *ctx.params;
    const bool grey = ci.out_color_space == JCS_GRAYSCALE;
    params.JpegProgressive = ci.progressive_mode != 0;
    params.BitsPerSample = ci.data_precision;
    params.SamplesPerPixel = grey ? 1 : (cmyk ? 4 : 3);
    const bool densityKnown = ci.saw_JFIF_marker &&
                              (ci.density_unit == 1 || ci.density_unit == 2) && ci.X_density > 0 &&
                              ci.Y_density > 0;
    if (densityKnown)
        RecordResolution(params, ci.X_density, ci.Y_density, ci.density_unit == 2 ? 2.54 : 1);
    RecordMarkers(ctx, &ci);
    RecordExifFields(params, densityKnown);
}

// Step 3: the reduction of the load hint and the DCT method.
void SetDecoding(const ReadContext& ctx, jpeg_decompress_struct& ci) {
    ci.scale_num = 1;
    // A box meant for the upright picture is turned with the photo: a quarter-turned
    // JPEG's stored width is its upright height.
    const bool turned =
        ctx.hint.uprightBox && OrientationSwapsSides(ExifOrientation(ctx.params->Exif));
    ci.scale_denom =
        static_cast<unsigned>(turned ? ScaleDenominator(ctx.hint, ci.image_height, ci.image_width)
                                     : ScaleDenominator(ctx.hint, ci.image_width, ci.image_height));
    ci.dct_method = DctMethodOf(ctx.params->JpegDctMethod);
}

}  // namespace

LoadResult ReadJpeg(const ReadContext& ctx, Image& image) {
    JpegDecoder d(*ctx.control);
    // Every failure of a try* frame below goes through here.
    auto failed = [&](const char* what) {
        if (d.aborted) throw EngineAborted();
        if (d.rowsPresent >= 0)
            ctx.fail("the file is truncated: " + std::to_string(d.rowsPresent) + " of " +
                     std::to_string(d.jpeg.cinfo.image_height) + " rows");
        ctx.fail(what, d.jpeg.err.message);
    };
    if (!d.jpeg.tryCreate() || !TrySetUpSource(d, ctx.file))
        failed("the JPEG decoder could not start");
    // 1. Header and markers.
    if (!TryReadHeader(d)) failed("the file is damaged or not a JPEG file");
    jpeg_decompress_struct& ci = d.jpeg.cinfo;
    LoadResult result;
    result.storedWidth = static_cast<int>(ci.image_width);
    result.storedHeight = static_cast<int>(ci.image_height);
    if (ci.image_width == 0 || ci.image_height == 0 ||
        ci.image_width > static_cast<unsigned>(limits::kMaxSidePx) ||
        ci.image_height > static_cast<unsigned>(limits::kMaxSidePx))
        ctx.checkSize(ci.image_width, ci.image_height);  // fails with the size in the message

    // 2. Colour space and what the header says.
    const bool cmyk = ChooseColourSpace(ctx, ci);
    const bool grey = ci.out_color_space == JCS_GRAYSCALE;
    RecordHeader(ctx, ci, cmyk);

    // 3. Decoding parameters and the output size.
    SetDecoding(ctx, ci);
    if (!TryCalcOutput(d)) failed("the file is damaged");
    ctx.checkSize(ci.output_width, ci.output_height);
    const int w = static_cast<int>(ci.output_width);
    const int h = static_cast<int>(ci.output_height);
    Image img(w, h, grey ? PixelForm::Grey8 : PixelForm::Rgb24);

    // 4. Rows, with abort and progress between them.
    ctx.checkAbort();
    if (!TryStart(d)) failed("the file is damaged");
    std::vector<JSAMPLE> cmykRow(cmyk ? static_cast<std::size_t>(w) * 4 : 0);
    const bool inverted = ci.saw_Adobe_marker != 0;
    // With an embedded CMYK profile the colours go through it to sRGB; without one (or
    // with one LittleCMS cannot use) by the plain conversion.
    const std::unique_ptr<CmykToSrgb> managed =
        cmyk ? CmykToSrgb::Make(ctx.params->IccProfile, inverted) : nullptr;
    RowProgress progress(*ctx.control, h);
    while (ci.output_scanline < ci.output_height) {
        ctx.checkAbort();
        const int y = static_cast<int>(ci.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : img.row(y);
        JDIMENSION got = 0;
        if (!TryReadRows(d, &row, 1, &got)) failed("the file is damaged");
        if (got == 0) ctx.fail("the file is damaged");
        if (managed) {
            managed->row(cmykRow.data(), img.row(y), w);
        } else if (cmyk) {
            CmykRowToRgb(cmykRow.data(), img.row(y), w, inverted);
        }
        progress.row(y + 1);
    }
    d.eofIsFatal = false;
    if (!TryFinish(d)) failed("the file is damaged");
    image = std::move(img);
    return result;
}

}  // namespace tess::detail

namespace tess::detail {

bool ProbeJpegFrame(std::FILE* f, JpegFrame& frame) {
    // Walk the marker segments up to the first frame header, seeking over the others so
    // that a large EXIF block costs nothing.
    std::uint8_t b[2];
    if (!ReadExact(f, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
    for (int i = 0; i < limits::kJpegMaxProbeMarkers; ++i) {
        int c;
        do {
            c = std::fgetc(f);
        } while (c != EOF && c != 0xFF);
        do {
            c = std::fgetc(f);
        } while (c == 0xFF);  // fill bytes
        if (c == EOF) return false;
        const int marker = c;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the data
        std::uint8_t len[2];
        if (!ReadExact(f, len, 2)) return false;
        const int segment = Be16(len);
        if (segment < 2) return false;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            std::uint8_t s[6];
            if (segment < 8 || !ReadExact(f, s, 6)) return false;
            frame.heightPx = Be16(s + 1);
            frame.widthPx = Be16(s + 3);
            frame.progressive = (marker & 0x03) == 0x02;  // SOF2, SOF6, SOF10, SOF14
            // The components' sampling, for the size of the coefficient image.
            const int components = s[5];
            std::uint8_t comp[3 * 255];
            frame.coefficientBytes = 0;
            if (components > 0 && segment >= 8 + 3 * components &&
                ReadExact(f, comp, static_cast<std::size_t>(3 * components))) {
                int hMax = 1, vMax = 1;
                for (int k = 0; k < components; ++k) {
                    hMax = std::max(hMax, comp[3 * k + 1] >> 4);
                    vMax = std::max(vMax, comp[3 * k + 1] & 0x0F);
                }
                for (int k = 0; k < components; ++k) {
                    const std::int64_t cw =
                        (std::int64_t{frame.widthPx} * std::max(1, comp[3 * k + 1] >> 4) + hMax -
                         1) /
                        hMax;
                    const std::int64_t ch =
                        (std::int64_t{frame.heightPx} * std::max(1, comp[3 * k + 1] & 0x0F) + vMax -
                         1) /
                        vMax;
                    // Whole 8 x 8 blocks of 2-byte coefficients.
                    frame.coefficientBytes += ((cw + 7) / 8) * ((ch + 7) / 8) * 64 * 2;
                }
            }
            return frame.widthPx > 0 && frame.heightPx > 0;
        }
        if (std::fseek(f, segment - 2, SEEK_CUR) != 0) return false;
    }
    return false;
}

bool ProbeJpeg(std::FILE* f, int& w, int& h) {
    JpegFrame frame;
    if (!ProbeJpegFrame(f, frame)) return false;
    w = frame.widthPx;
    h = frame.heightPx;
    return true;
}

}  // namespace tess::detail
