#include "engine/codecs/tiff_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "engine/imaging/engine_error.h"

namespace tess {

struct TiffJpegStream::State {
    struct ErrorManager {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    jpeg_destination_mgr dest{};
    std::vector<JOCTET> buffer = std::vector<JOCTET>(1 << 16);
    SafeFile* file = nullptr;
    bool writeFailed = false;
    bool created = false;
};

namespace {

using State = TiffJpegStream::State;

State& stateOf(j_compress_ptr cinfo) {
    return *static_cast<State*>(cinfo->client_data);
}

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<State::ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr) {}

// The file is written with fwrite only; a failure is remembered and reported after
// libjpeg returns, since nothing may be thrown through libjpeg's frames.
void writeOut(State& s, std::size_t n) {
    if (!s.writeFailed && std::fwrite(s.buffer.data(), 1, n, s.file->stream()) != n) {
        s.writeFailed = true;
    }
}

void initDestination(j_compress_ptr cinfo) {
    State& s = stateOf(cinfo);
    s.dest.next_output_byte = s.buffer.data();
    s.dest.free_in_buffer = s.buffer.size();
}

boolean emptyBuffer(j_compress_ptr cinfo) {
    State& s = stateOf(cinfo);
    writeOut(s, s.buffer.size());
    initDestination(cinfo);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    State& s = stateOf(cinfo);
    writeOut(s, s.buffer.size() - s.dest.free_in_buffer);
}

// The frames libjpeg may jump back to: each holds only trivial locals.
bool tryCreate(State* s) {
    if (setjmp(s->err.jump)) return false;
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    return true;
}

bool tryStart(State* s, int quality, bool jfif) {
    if (setjmp(s->err.jump)) return false;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, quality, TRUE);
    s->cinfo.write_JFIF_header = jfif ? TRUE : FALSE;
    jpeg_start_compress(&s->cinfo, TRUE);
    return true;
}

bool tryWriteRow(State* s, JSAMPROW row) {
    if (setjmp(s->err.jump)) return false;
    jpeg_write_scanlines(&s->cinfo, &row, 1);
    return true;
}

bool tryFinish(State* s) {
    if (setjmp(s->err.jump)) return false;
    jpeg_finish_compress(&s->cinfo);
    return true;
}

[[noreturn]] void fail(const State& s) {
    throw EngineError(std::string("Cannot write the JPEG data into the TIFF file: ") +
                      s.err.message);
}

}  // namespace

TiffJpegStream::TiffJpegStream(SafeFile& file, int widthPx, int heightPx, int quality, bool jfif)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.file = &file;
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = onError;
    s.err.pub.output_message = onMessage;
    if (!tryCreate(&s)) fail(s);
    s.cinfo.client_data = &s;
    s.dest.init_destination = initDestination;
    s.dest.empty_output_buffer = emptyBuffer;
    s.dest.term_destination = termDestination;
    s.cinfo.dest = &s.dest;
    s.cinfo.image_width = static_cast<JDIMENSION>(widthPx);
    s.cinfo.image_height = static_cast<JDIMENSION>(heightPx);
    s.cinfo.input_components = 3;
    s.cinfo.in_color_space = JCS_RGB;
    if (!tryStart(&s, quality < 1 ? 1 : quality > 100 ? 100 : quality, jfif)) fail(s);
}

TiffJpegStream::~TiffJpegStream() {
    if (m_state->created) jpeg_destroy_compress(&m_state->cinfo);
}

void TiffJpegStream::writeRow(const std::uint8_t* rgb) {
    if (!tryWriteRow(m_state.get(), const_cast<JSAMPROW>(rgb))) fail(*m_state);
}

void TiffJpegStream::finish() {
    if (!tryFinish(m_state.get())) fail(*m_state);
    if (m_state->writeFailed) {
        throw EngineError("Cannot write the temporary file " + m_state->file->tempPath() + ": " +
                          std::strerror(errno));
    }
}

}  // namespace tess
