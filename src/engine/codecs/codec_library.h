// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libraries of the newer formats (libheif, libavif, libjxl, LibRaw), opened when a
// photo of their format first needs them instead of when the program starts. Linked
// directly, they and what they pull in (the AV1 and HEVC codecs, Highway, libde265) cost
// every start about 15 ms of loading and static set-up, which a run of JPEGs, a
// `--version` or a script calling the command per photo would pay for nothing.
//
// Each library's functions are a table of pointers, named as the library names them and
// typed from its own header, so a call reads `Heif().heif_context_alloc()`:
//
//     #define TESSARINE_HEIF_FUNCTIONS(X) X(heif_init) X(heif_context_alloc) ...
//     TESSARINE_DECLARE_LIBRARY(HeifFunctions, Heif, TESSARINE_HEIF_FUNCTIONS)   // header
//     TESSARINE_DEFINE_LIBRARY(HeifFunctions, Heif, TESSARINE_HEIF_FUNCTIONS,    // one .cpp
//                              "HEIC", TESSARINE_SONAME_HEIF)
//
// The library is opened once per process (thread-safe) and never closed. When it cannot
// be opened, or lacks a function, get() throws CodecLibraryMissing every time; the
// reader and writer dispatch turn that into "Cannot read/write PATH: ..." and the probes
// into "not a photo this program reads".

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/imaging/engine_error.h"

namespace tess::detail {

// "the HEIC library could not be loaded (libheif.so.1: cannot open shared object file:
// No such file or directory)".
class CodecLibraryMissing : public EngineError {
  public:
    using EngineError::EngineError;
};

// The opened libraries of one table, for binding its functions by name.
class LibrarySymbols {
  public:
    // Opens each soname (RTLD_NOW | RTLD_LOCAL); error() says what failed.
    explicit LibrarySymbols(std::initializer_list<const char*> sonames);
    // Sets fn to the function of that name from the first library that has it; a missing
    // one is recorded in error().
    template <typename F>
    void bind(F*& fn, const char* name) const {
        fn = reinterpret_cast<F*>(find(name));
    }
    // Empty when every library opened and every bound name was found.
    const std::string& error() const { return m_error; }

  private:
    void* find(const char* name) const;
    std::vector<void*> m_handles;
    mutable std::string m_error;
};

template <typename Table>
class LoadedFunctions {
  public:
    // format names the library in the message: "the HEIC library could not be loaded".
    LoadedFunctions(const char* format, std::initializer_list<const char*> sonames,
                    void (*bindAll)(Table&, const LibrarySymbols&)) {
        const LibrarySymbols symbols(sonames);
        if (symbols.error().empty()) bindAll(m_table, symbols);
        if (!symbols.error().empty())
            m_error = std::string("the ") + format + " library could not be loaded (" +
                      symbols.error() + ")";
    }
    // Throws CodecLibraryMissing when the library could not be had.
    const Table& get() const {
        if (!m_error.empty()) throw CodecLibraryMissing(m_error);
        return m_table;
    }

  private:
    Table m_table;
    std::string m_error;
};

#define TESSARINE_LIBRARY_FIELD(name) decltype(&::name) name = nullptr;
#define TESSARINE_LIBRARY_BIND(name) s.bind(t.name, #name);

// The table Table of the functions LIST names, and its accessor (which throws
// CodecLibraryMissing when the library cannot be had).
#define TESSARINE_DECLARE_LIBRARY(Table, accessor, LIST) \
    struct Table {                                       \
        LIST(TESSARINE_LIBRARY_FIELD)                    \
    };                                                   \
    const Table& accessor();

// The accessor's definition: format names the library in messages, the sonames follow.
#define TESSARINE_DEFINE_LIBRARY(Table, accessor, LIST, format, ...)                 \
    const Table& accessor() {                                                        \
        static const LoadedFunctions<Table> functions(                               \
            format, {__VA_ARGS__},                                                   \
            [](Table& t, const LibrarySymbols& s) { LIST(TESSARINE_LIBRARY_BIND) }); \
        return functions.get();                                                      \
    }

}  // namespace tess::detail
