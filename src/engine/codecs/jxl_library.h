// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions of libjxl and libjxl_threads that the JPEG XL reader and writer call
// (codec_library.h says why it is opened on first use).

#include <jxl/color_encoding.h>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include "engine/codecs/codec_library.h"

namespace tess::detail {

// One macro list names the libjxl and libjxl_threads functions that the codecs reach through
// Jxl(), so a name is written once and handed both to the declaration below and to the definition
// in jxl_reader.cpp. The reader and the writer call through that accessor, as in
// detail::Jxl().JxlDecoderCreate(nullptr). A codec that starts to use another function of the two
// libraries needs its name added here first; the names are kept in alphabetical order.
#define TESSARINE_JXL_FUNCTIONS(X)        \
    X(JxlColorEncodingSetToSRGB)          \
    X(JxlDecoderCloseInput)               \
    X(JxlDecoderCreate)                   \
    X(JxlDecoderDestroy)                  \
    X(JxlDecoderGetBasicInfo)             \
    X(JxlDecoderGetBoxType)               \
    X(JxlDecoderGetColorAsEncodedProfile) \
    X(JxlDecoderGetColorAsICCProfile)     \
    X(JxlDecoderGetICCProfileSize)        \
    X(JxlDecoderImageOutBufferSize)       \
    X(JxlDecoderProcessInput)             \
    X(JxlDecoderReleaseBoxBuffer)         \
    X(JxlDecoderRewind)                   \
    X(JxlDecoderSetBoxBuffer)             \
    X(JxlDecoderSetDecompressBoxes)       \
    X(JxlDecoderSetImageOutBuffer)        \
    X(JxlDecoderSetInput)                 \
    X(JxlDecoderSetParallelRunner)        \
    X(JxlDecoderSetPreferredColorProfile) \
    X(JxlDecoderSubscribeEvents)          \
    X(JxlEncoderAddBox)                   \
    X(JxlEncoderAddImageFrame)            \
    X(JxlEncoderCloseBoxes)               \
    X(JxlEncoderCloseInput)               \
    X(JxlEncoderCreate)                   \
    X(JxlEncoderDestroy)                  \
    X(JxlEncoderFrameSettingsCreate)      \
    X(JxlEncoderFrameSettingsSetOption)   \
    X(JxlEncoderInitBasicInfo)            \
    X(JxlEncoderProcessOutput)            \
    X(JxlEncoderSetBasicInfo)             \
    X(JxlEncoderSetColorEncoding)         \
    X(JxlEncoderSetFrameDistance)         \
    X(JxlEncoderSetFrameLossless)         \
    X(JxlEncoderSetICCProfile)            \
    X(JxlEncoderSetParallelRunner)        \
    X(JxlEncoderUseBoxes)                 \
    X(JxlThreadParallelRunner)            \
    X(JxlThreadParallelRunnerCreate)      \
    X(JxlThreadParallelRunnerDestroy)

// Takes the same type name, accessor name and list as TESSARINE_DEFINE_LIBRARY in jxl_reader.cpp,
// and the two have to agree. The writer has no definition of its own and relies on that one.
TESSARINE_DECLARE_LIBRARY(JxlFunctions, Jxl, TESSARINE_JXL_FUNCTIONS)

}  // namespace tess::detail
