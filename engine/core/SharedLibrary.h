// Libraries opened when first needed instead of at process start. A library
// the game uses in one place, late or never (the HTTP client, the sound file
// decoders), costs every start its loading and its symbol binding when it is
// linked; opened here it costs only the runs that use it.
//
// Rule: a library is opened once, by its runtime name, and stays open for the
// rest of the run (its functions may be in use on any thread until exit). A
// library or symbol that cannot be found is logged once and reads null; the
// caller fails the call that needed it as it fails any other.
#pragma once

namespace engine {

// The opened library, or null (logged) when it cannot be loaded.
void* OpenSharedLibrary(const char* soname);
// A function of `library` by name, or null (logged).
void* SharedLibrarySymbol(void* library, const char* soname, const char* symbol);

// Sets `out` to the function `symbol` of `library`; false when missing.
template <class F>
bool BindSymbol(void* library, const char* soname, const char* symbol, F*& out) {
    out = reinterpret_cast<F*>(SharedLibrarySymbol(library, soname, symbol));
    return out != nullptr;
}

}  // namespace engine
