// The few dlfcn calls the ABI tests make, over LoadLibraryA and
// GetProcAddress, so that they drive Tyx70.dll through the same code as on
// Linux. Only for the Windows test build.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox

#include <cstdio>

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x0

inline const char*& dlfcnLastError()
{
    static const char* error = nullptr;
    return error;
}

inline void* dlopen(const char* path, int)
{
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        static char text[64];
        std::snprintf(text, sizeof text, "LoadLibraryA failed with error %lu", GetLastError());
        dlfcnLastError() = text;
    }
    return reinterpret_cast<void*>(module);
}

inline void* dlsym(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

inline int dlclose(void* library) { return FreeLibrary(static_cast<HMODULE>(library)) ? 0 : 1; }

inline const char* dlerror()
{
    const char* error = dlfcnLastError();
    dlfcnLastError() = nullptr;
    return error;
}
