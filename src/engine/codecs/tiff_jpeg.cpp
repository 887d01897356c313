// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/tiff_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/codecs/jpeg_error.h"
#include "engine/imaging/engine_error.h"

namespace tess {

// Compresses RGB rows to JPEG and sends the output through a 64 KiB buffer into an already open
// file. The constructor connects libjpeg to the three destination callbacks, which find this state
// through client_data; writeRow then feeds the rows and finish flushes the rest. libjpeg's own
// errors surface at the call that hit them, but a failed file write is only reported by finish, so
// a stream is complete only once finish has returned.
struct TiffJpegStream::State {
    detail::JpegCompressObject jpeg;
    jpeg_destination_mgr dest{};
    std::vector<JOCTET> buffer = std::vector<JOCTET>(1 << 16);
    SafeFile* file = nullptr;
    bool writeFailed = false;
};

namespace {

using State = TiffJpegStream::State;

State& StateOf(j_compress_ptr cinfo) {
    return *static_cast<State*>(cinfo->client_data);
}

// The file is written with fwrite only; a failure is remembered and reported after
// libjpeg returns, since nothing may be thrown through libjpeg's frames.
void WriteOut(State& s, std::size_t n) {
    if (!s.writeFailed && std::fwrite(s.buffer.data(), 1, n, s.file->stream()) != n) {
        s.writeFailed = true;
    }
}

void InitDestination(j_compress_ptr cinfo) {
    State& s = StateOf(cinfo);
    s.dest.next_output_byte = s.buffer.data();
    s.dest.free_in_buffer = s.buffer.size();
}

// libjpeg calls this when the buffer is full and expects all of it to be written, whatever
// free_in_buffer says. TRUE is returned even after a failed write, since FALSE would ask libjpeg
// to suspend.
boolean EmptyBuffer(j_compress_ptr cinfo) {
    State& s = StateOf(cinfo);
    WriteOut(s, s.buffer.size());
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    State& s = StateOf(cinfo);
    // Only the used part is written: with 65000 of 65536 bytes free, that is 536.
    WriteOut(s, s.buffer.size() - s.dest.free_in_buffer);
}

// The frame libjpeg may jump back to: it holds only trivial locals.
bool TrySetDefaults(State* s, int quality, bool jfif, bool fullChroma) {
    if (setjmp(s->jpeg.err.jump)) return false;
    // The defaults depend on the input colour space set by the constructor and overwrite the JFIF
    // flag and sampling factors, so the changes below must follow.
    jpeg_set_defaults(&s->jpeg.cinfo);
    jpeg_set_quality(&s->jpeg.cinfo, quality, TRUE);
    s->jpeg.cinfo.write_JFIF_header = jfif ? TRUE : FALSE;
    if (fullChroma) {
        // Chroma is already 1 x 1 by default; lowering luma from 2 x 2 to match gives all
        // components full resolution.
        s->jpeg.cinfo.comp_info[0].h_samp_factor = 1;
        s->jpeg.cinfo.comp_info[0].v_samp_factor = 1;
    }
    return true;
}

[[noreturn]] void Fail(const State& s) {
    throw EngineError(std::string("Cannot write the JPEG data into the TIFF file: ") +
                      s.jpeg.err.message);
}

}  // namespace

TiffJpegStream::TiffJpegStream(SafeFile& file, int widthPx, int heightPx, int quality, bool jfif,
                               bool fullChroma)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.file = &file;
    jpeg_compress_struct& ci = s.jpeg.cinfo;
    if (!s.jpeg.tryCreate()) Fail(s);
    ci.client_data = &s;
    s.dest.init_destination = InitDestination;
    s.dest.empty_output_buffer = EmptyBuffer;
    s.dest.term_destination = TermDestination;
    ci.dest = &s.dest;
    ci.image_width = static_cast<JDIMENSION>(widthPx);
    ci.image_height = static_cast<JDIMENSION>(heightPx);
    ci.input_components = 3;
    ci.in_color_space = JCS_RGB;
    if (!TrySetDefaults(&s,
                        quality < 1     ? 1
                        : quality > 100 ? 100
                                        : quality,
                        jfif, fullChroma) ||
        !s.jpeg.tryStart())
        Fail(s);
}

TiffJpegStream::~TiffJpegStream() = default;

void TiffJpegStream::writeRow(const std::uint8_t* rgb) {
    if (!m_state->jpeg.tryWriteRow(rgb)) Fail(*m_state);
}

void TiffJpegStream::finish() {
    // Finishing comes before the check because it writes the last partial buffer, which can itself
    // set writeFailed.
    if (!m_state->jpeg.tryFinish()) Fail(*m_state);
    if (m_state->writeFailed) {
        throw EngineError("Cannot write the temporary file " + m_state->file->tempPath() + ": " +
                          std::strerror(errno));
    }
}

}  // namespace tess
