#include "runtimelibrary.h"

#include <dlfcn.h>

#include <string>

RuntimeLibrary::RuntimeLibrary(const char* filename) : handle_(dlopen(filename, RTLD_NOW | RTLD_LOCAL)) {}

void* RuntimeLibrary::find(const char* prefix, const char* name) const {
    if (!handle_) return nullptr;
    return dlsym(handle_, (std::string(prefix) + name).c_str());
}
