// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/codec_library.h"

#include <dlfcn.h>

namespace tess::detail {

// Opens shared libraries in the order given, stopping at the first that fails, and looks function
// names up in them in that order.
LibrarySymbols::LibrarySymbols(std::initializer_list<const char*> sonames) {
    for (const char* soname : sonames) {
        // Never closed: the functions stay in use until the process ends.
        void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* text = ::dlerror();
            m_error = text ? text : soname;
            return;
        }
        m_handles.push_back(handle);
    }
}

void* LibrarySymbols::find(const char* name) const {
    for (void* handle : m_handles) {
        if (void* fn = ::dlsym(handle, name)) return fn;
    }
    // The first error is kept; a later missing name does not replace it, so the message names the
    // earliest one.
    if (m_error.empty()) m_error = std::string("it has no function ") + name;
    return nullptr;
}

}  // namespace tess::detail
