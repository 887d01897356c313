// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libjpeg error manager of the JPEG reader, the JPEG writer and the JPEG coding inside
// TIFF files, and the owners of libjpeg's compression and decompression objects. Private to
// the codecs.
//
// libjpeg reports a fatal error by calling error_exit, which must not return: ours copies
// libjpeg's text into the manager's message and longjmps to its jump buffer. So every
// libjpeg call that can fail runs in a short frame of its own, holding only trivial locals,
// that returns false when libjpeg jumped back; its caller throws:
//
//     bool TryStart(JpegDecompressObject& d) {  // the frame libjpeg may jump back to
//         if (setjmp(d.err.jump)) return false;  // d.err.message holds libjpeg's text
//         jpeg_start_decompress(&d.cinfo);
//         return true;
//     }
//
// Nothing is thrown from such a frame, and no object with a destructor lives in it.
// Warnings and trace messages are shown nowhere.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "engine/imaging/writer_params.h"

namespace tess::detail {

// libjpeg's DCT method for the one the settings name; the reader and the writer agree.
inline J_DCT_METHOD DctMethodOf(TJpegDctMethod method) {
    switch (method) {
        case TJpegDctMethod::IFAST:
            return JDCT_IFAST;
        case TJpegDctMethod::FLOAT:
            return JDCT_FLOAT;
        case TJpegDctMethod::ISLOW:
            break;
    }
    return JDCT_ISLOW;
}

struct JpegErrorManager {
    jpeg_error_mgr pub{};  // first: libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

// The error_exit hook the owners install: copies libjpeg's message into the manager and
// jumps. For hooks of our own that turn a warning into a fatal error.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo);

// Owns one libjpeg object (Cinfo: jpeg_compress_struct or jpeg_decompress_struct) and its
// error manager: exists before the first call that can fail, and its destructor destroys
// the object once tryCreate has been called.
template <typename Cinfo>
struct JpegObject {
    Cinfo cinfo{};
    JpegErrorManager err;
    bool created = false;

    JpegObject();
    ~JpegObject();
    JpegObject(const JpegObject&) = delete;
    JpegObject& operator=(const JpegObject&) = delete;

    // jpeg_create_*, the first frame libjpeg may jump back to; false with err.message set
    // on failure.
    bool tryCreate();
};

using JpegDecompressObject = JpegObject<jpeg_decompress_struct>;

// A compression object, with the frames the JPEG writer and the TIFF writer share.
struct JpegCompressObject : JpegObject<jpeg_compress_struct> {
    bool tryStart();                       // jpeg_start_compress, with all tables
    bool tryWriteRow(const JSAMPLE* row);  // one row; libjpeg only reads it
    bool tryFinish();
};

extern template struct JpegObject<jpeg_compress_struct>;
extern template struct JpegObject<jpeg_decompress_struct>;

}  // namespace tess::detail
