/*
 * Reads a bitmap from the resources of the module that holds this code and decodes it into
 * `pixels`, answering false as soon as a step finds nothing.
 */
#include "BitmapResource.h"
#include "DibImage.h"

#include "Win32Api.h"

namespace tyx::gui {
namespace {

// The module this code is linked into (the plug-in's DLL, not the host).
HMODULE ownModule()
{
    HMODULE module = nullptr;
    // The module is found by an address inside it. The reference count stays as it was, so the
    // handle must not be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

} // namespace

bool loadBitmapResource(int32_t id, int percent, RgbaSurface& pixels)
{
    const int32_t where = bitmapResourceId(id, percent);
    if (where == 0) return false;
    HMODULE module = ownModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(where), MAKEINTRESOURCEW(2)); // RT_BITMAP
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, found);
    // The bytes belong to the loaded module and need no release.
    return bytes && DibImage::decode(static_cast<const uint8_t*>(bytes), size, pixels);
}

} // namespace tyx::gui
