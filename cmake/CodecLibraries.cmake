# SPDX-License-Identifier: GPL-3.0-or-later
# The newer formats' libraries (libheif, libavif, libjxl and libjxl_threads, LibRaw) are
# opened by the engine when a photo first needs them, not linked
# (src/engine/codecs/codec_library.h says why). This finds the soname each is opened by,
# for the engine's compile definitions, and the Debian package that holds it, for the
# package's dependencies (dpkg-shlibdeps sees only linked libraries).
#
#   tessarine_codec_library(VAR NAME DIRS)
#     TESSARINE_SONAME_<VAR>: "libheif.so.1", from the library's SONAME entry;
#     TESSARINE_PACKAGE_<VAR>: "libheif1" (empty where dpkg does not know the file).

function(tessarine_codec_library var name dirs)
    find_library(TESSARINE_LIBRARY_${var} NAMES ${name} HINTS ${dirs})
    if(NOT TESSARINE_LIBRARY_${var})
        message(FATAL_ERROR "lib${name} not found (its -dev package is missing)")
    endif()
    if(NOT CMAKE_READELF)
        message(FATAL_ERROR "readelf (binutils) is needed to read the soname of lib${name}")
    endif()
    execute_process(COMMAND ${CMAKE_READELF} -d ${TESSARINE_LIBRARY_${var}}
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    string(REGEX MATCH "Library soname: \\[([^]]+)\\]" found "${dynamic}")
    if(failed OR NOT found)
        message(FATAL_ERROR "no soname in ${TESSARINE_LIBRARY_${var}}")
    endif()
    set(soname ${CMAKE_MATCH_1})
    set(TESSARINE_SONAME_${var} ${soname} PARENT_SCOPE)

    set(package "")
    find_program(TESSARINE_DPKG_QUERY dpkg-query)
    if(TESSARINE_DPKG_QUERY)
        execute_process(COMMAND ${TESSARINE_DPKG_QUERY} -S "*/${soname}"
            OUTPUT_VARIABLE owners ERROR_QUIET)
        string(REGEX MATCH "^([^:, ]+)" found "${owners}")
        if(found)
            set(package ${CMAKE_MATCH_1})
        endif()
    endif()
    set(TESSARINE_PACKAGE_${var} "${package}" PARENT_SCOPE)
endfunction()

tessarine_codec_library(HEIF heif "${HEIF_LIBRARY_DIRS}")
tessarine_codec_library(AVIF avif "${AVIF_LIBRARY_DIRS}")
tessarine_codec_library(JXL jxl "${JXL_LIBRARY_DIRS}")
tessarine_codec_library(JXL_THREADS jxl_threads "${JXL_LIBRARY_DIRS}")
tessarine_codec_library(RAW raw_r "${LIBRAW_LIBRARY_DIRS}")

set(TESSARINE_CODEC_SONAME_DEFINITIONS)
set(TESSARINE_CODEC_PACKAGES)
foreach(var HEIF AVIF JXL JXL_THREADS RAW)
    list(APPEND TESSARINE_CODEC_SONAME_DEFINITIONS
        TESSARINE_SONAME_${var}="${TESSARINE_SONAME_${var}}")
    if(TESSARINE_PACKAGE_${var})
        list(APPEND TESSARINE_CODEC_PACKAGES ${TESSARINE_PACKAGE_${var}})
    endif()
endforeach()
list(REMOVE_DUPLICATES TESSARINE_CODEC_PACKAGES)
