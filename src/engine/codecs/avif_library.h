// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions of libavif that the AVIF reader and writer call
// (codec_library.h says why it is opened on first use).

#include <avif/avif.h>

#include "engine/codecs/codec_library.h"

namespace tess::detail {

#define TESSARINE_AVIF_FUNCTIONS(X) \
    X(avifDecoderCreate)            \
    X(avifDecoderDestroy)           \
    X(avifDecoderNextImage)         \
    X(avifDecoderParse)             \
    X(avifDecoderSetIO)             \
    X(avifDecoderSetIOMemory)       \
    X(avifEncoderCreate)            \
    X(avifEncoderDestroy)           \
    X(avifEncoderWrite)             \
    X(avifImageCreate)              \
    X(avifImageDestroy)             \
    X(avifImageRGBToYUV)            \
    X(avifImageSetMetadataExif)     \
    X(avifImageSetMetadataXMP)      \
    X(avifImageSetProfileICC)       \
    X(avifImageYUVToRGB)            \
    X(avifRGBImageSetDefaults)      \
    X(avifRWDataFree)               \
    X(avifResultToString)

TESSARINE_DECLARE_LIBRARY(AvifFunctions, Avif, TESSARINE_AVIF_FUNCTIONS)

}  // namespace tess::detail
