/*
 * Wraps dlopen and dlsym so that failures are logged and come back as null.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {

void* OpenSharedLibrary(const char* soname) {
    // RTLD_NOW resolves undefined functions here, so a missing one fails the open, not a later
    // call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Log::Error("Cannot load {}: {}", soname, why ? why : "not found");
    }
    return handle;
}

void* SharedLibrarySymbol(void* library, const char* soname, const char* symbol) {
    if (!library) return nullptr;
    void* fn = dlsym(library, symbol);
    if (!fn) Log::Error("{} has no {}", soname, symbol);
    return fn;
}

}  // namespace engine
