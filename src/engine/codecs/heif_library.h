// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions of libheif that the HEIC reader and writer call
// (codec_library.h says why it is opened on first use).

#include <libheif/heif.h>

#include "engine/codecs/codec_library.h"

namespace tess::detail {

// Names each libheif function the HEIC code may call once, in a list macro that applies X to every
// name. The declaration below and the definition in the HEIF reader both expand this list, so the
// two cannot drift apart. Callers reach an entry through the accessor, as in
// Heif().heif_context_alloc(), and a function without a line here cannot be called that way. Every
// line but the last must end in its backslash, and a // comment inside the list would swallow the
// entries after it.
#define TESSARINE_HEIF_FUNCTIONS(X)                     \
    X(heif_context_add_XMP_metadata)                    \
    X(heif_context_add_exif_metadata)                   \
    X(heif_context_alloc)                               \
    X(heif_context_encode_image)                        \
    X(heif_context_free)                                \
    X(heif_context_get_encoder_for_format)              \
    X(heif_context_get_primary_image_handle)            \
    X(heif_context_read_from_reader)                    \
    X(heif_context_set_max_decoding_threads)            \
    X(heif_context_write)                               \
    X(heif_decode_image)                                \
    X(heif_decoding_options_alloc)                      \
    X(heif_decoding_options_free)                       \
    X(heif_encoder_release)                             \
    X(heif_encoder_set_lossy_quality)                   \
    X(heif_encoder_set_parameter_integer)               \
    X(heif_have_encoder_for_format)                     \
    X(heif_image_add_plane)                             \
    X(heif_image_create)                                \
    X(heif_image_get_height)                            \
    X(heif_image_get_plane)                             \
    X(heif_image_get_plane_readonly)                    \
    X(heif_image_get_width)                             \
    X(heif_image_handle_get_color_profile_type)         \
    X(heif_image_handle_get_height)                     \
    X(heif_image_handle_get_list_of_metadata_block_IDs) \
    X(heif_image_handle_get_luma_bits_per_pixel)        \
    X(heif_image_handle_get_metadata)                   \
    X(heif_image_handle_get_metadata_content_type)      \
    X(heif_image_handle_get_metadata_size)              \
    X(heif_image_handle_get_metadata_type)              \
    X(heif_image_handle_get_number_of_metadata_blocks)  \
    X(heif_image_handle_get_raw_color_profile)          \
    X(heif_image_handle_get_raw_color_profile_size)     \
    X(heif_image_handle_get_width)                      \
    X(heif_image_handle_has_alpha_channel)              \
    X(heif_image_handle_release)                        \
    X(heif_image_release)                               \
    X(heif_image_set_raw_color_profile)                 \
    X(heif_init)

// The type name, the accessor name and the list must match those given to TESSARINE_DEFINE_LIBRARY
// in the reader. A caller that has to go on when libheif is not installed must catch
// CodecLibraryMissing, as HeifEncoderAvailable does.
TESSARINE_DECLARE_LIBRARY(HeifFunctions, Heif, TESSARINE_HEIF_FUNCTIONS)

}  // namespace tess::detail
