#pragma once

// Opens one of the program's libraries that are loaded on first use (docs/architecture.md,
// "Opened on first use"). Each directory of the program's own library search path (its run path
// first, then the system's) is tried with the full file name, so the library is found the same
// way whichever library the call passes through on its way (a sanitizer's dlopen is called from
// its own library, whose run path is not the program's). Never closed: what it makes lives in it.

#include <QtCore/QString>

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tolvane {

// The library's handle, or null with the reason in `failure`. Header-only: its two callers are
// the only sources that open libraries.
inline void *openFirstUseLibrary(const char *fileName, QString &failure)
{
    constexpr int flags = RTLD_NOW | RTLD_LOCAL;
    void *program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (program && dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size > 0) {
        const std::size_t words
            = (size.dls_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        const std::unique_ptr<std::max_align_t[]> storage(new std::max_align_t[words]);
        auto *paths = reinterpret_cast<Dl_serinfo *>(storage.get());
        *paths = size;
        if (dlinfo(program, RTLD_DI_SERINFO, paths) == 0) {
            for (unsigned i = 0; i < paths->dls_cnt; ++i) {
                const std::string path
                    = std::string(paths->dls_serpath[i].dls_name) + '/' + fileName;
                if (void *library = dlopen(path.c_str(), flags))
                    return library;
            }
        }
    }
    if (void *library = dlopen(fileName, flags))
        return library;
    const char *reason = dlerror();
    failure = QString::fromLocal8Bit(reason ? reason : "not found");
    return nullptr;
}

} // namespace tolvane
