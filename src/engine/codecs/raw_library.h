// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions of LibRaw (its C interface) that the camera RAW reader calls
// (codec_library.h says why it is opened on first use).

#include <libraw/libraw.h>

#include "engine/codecs/codec_library.h"

namespace tess::detail {

#define TESSARINE_RAW_FUNCTIONS(X) \
    X(libraw_close)                \
    X(libraw_dcraw_clear_mem)      \
    X(libraw_dcraw_make_mem_image) \
    X(libraw_dcraw_process)        \
    X(libraw_init)                 \
    X(libraw_open_buffer)          \
    X(libraw_open_file)            \
    X(libraw_set_progress_handler) \
    X(libraw_strerror)             \
    X(libraw_unpack)

TESSARINE_DECLARE_LIBRARY(RawFunctions, Raw, TESSARINE_RAW_FUNCTIONS)

}  // namespace tess::detail
