// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/jpeg_error.h"

namespace tess::detail {

namespace {

void NoOutput(j_common_ptr) {}  // warnings are not shown anywhere

void Create(jpeg_compress_struct* cinfo) {
    jpeg_create_compress(cinfo);
}
void Create(jpeg_decompress_struct* cinfo) {
    jpeg_create_decompress(cinfo);
}

}  // namespace

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

template <typename Cinfo>
JpegObject<Cinfo>::JpegObject() {
    auto* common = reinterpret_cast<j_common_ptr>(&cinfo);
    common->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = NoOutput;
}

template <typename Cinfo>
JpegObject<Cinfo>::~JpegObject() {
    if (created) jpeg_destroy(reinterpret_cast<j_common_ptr>(&cinfo));
}

// Marked as created before jpeg_create_* runs: destroying a half-created object is safe
// (its memory manager pointer is still null, the object being zeroed), while one whose
// memory manager was set up before a later allocation failed would leak if it were marked
// only after a successful create.
template <typename Cinfo>
bool JpegObject<Cinfo>::tryCreate() {
    created = true;
    if (setjmp(err.jump)) return false;
    Create(&cinfo);
    return true;
}

template struct JpegObject<jpeg_compress_struct>;
template struct JpegObject<jpeg_decompress_struct>;

bool JpegCompressObject::tryStart() {
    if (setjmp(err.jump)) return false;
    jpeg_start_compress(&cinfo, TRUE);
    return true;
}

bool JpegCompressObject::tryWriteRow(const JSAMPLE* row) {
    if (setjmp(err.jump)) return false;
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(&cinfo, rows, 1);
    return true;
}

bool JpegCompressObject::tryFinish() {
    if (setjmp(err.jump)) return false;
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace tess::detail
