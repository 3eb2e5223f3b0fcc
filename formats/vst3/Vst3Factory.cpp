/*
 * Describes the one class on offer in three forms (plain, extended and UTF-16) and makes instances
 * of it. A host reads the class id from any of the class infos and hands it back to
 * createInstance, which compares it with the same Vst3Plugin::classId(). The texts come from the
 * constants below, so the three forms agree. The info calls check the index and pointer, then
 * clear the whole struct before filling it.
 */
#include "Vst3Factory.h"

#include "Vst3Parameters.h"
#include "Vst3Plugin.h"

#include <cstdio>
#include <cstring>

namespace tyx::vst3 {

namespace {

constexpr const char* kName = "Tyx70";
constexpr const char* kVendor = "Tyx-auralworks";
constexpr const char* kUrl = "https://www.tyx-auralworks.net";
constexpr const char* kSubCategories = "Fx|Delay";
constexpr const char* kVersion = "1.0.0";
constexpr const char* kSdkVersion = "VST 3.7.14";

// The array's size is deduced from the destination, so a text that is too long is cut to N - 1
// characters and still terminated.
template <size_t N> void copy(char (&to)[N], const char* from) { std::snprintf(to, N, "%s", from); }

} // namespace

Vst3Factory& Vst3Factory::instance()
{
    // Built at the first call, and C++ runs that construction once even if two threads arrive
    // together.
    static Vst3Factory factory;
    return factory;
}

tresult Vst3Factory::queryInterface(const TUID iid, void** obj)
{
    if (!obj) return kInvalidArgument;
    // One pointer serves all four ids, and the caller owns the reference added here.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPluginFactory::iid) || sameUid(iid, IPluginFactory2::iid) ||
        sameUid(iid, IPluginFactory3::iid)) {
        *obj = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult Vst3Factory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copy(info->vendor, kVendor);
    copy(info->url, kUrl);
    info->flags = kUnicodeFactory;
    return kResultOk;
}

tresult Vst3Factory::getClassInfo(int32 index, PClassInfo* info)
{
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, Vst3Plugin::classId().bytes, 16);
    info->cardinality = kManyInstances;
    copy(info->category, kVstAudioEffectClass);
    copy(info->name, kName);
    return kResultOk;
}

tresult Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, Vst3Plugin::classId().bytes, 16);
    info->cardinality = kManyInstances;
    copy(info->category, kVstAudioEffectClass);
    copy(info->name, kName);
    copy(info->subCategories, kSubCategories);
    copy(info->vendor, kVendor);
    copy(info->version, kVersion);
    copy(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (index != 0 || !info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, Vst3Plugin::classId().bytes, 16);
    info->cardinality = kManyInstances;
    copy(info->category, kVstAudioEffectClass);
    // The 64 counts UTF-16 units with the terminator, so at most 63 characters are kept.
    toUtf16(kName, info->name, 64);
    copy(info->subCategories, kSubCategories);
    toUtf16(kVendor, info->vendor, 64);
    toUtf16(kVersion, info->version, 64);
    toUtf16(kSdkVersion, info->sdkVersion, 64);
    return kResultOk;
}

// An instance for our class id, asked for by any interface it answers.
tresult Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!sameUid(cid, Vst3Plugin::classId())) return kNoInterface;
    auto* plugin = new Vst3Plugin;
    // A refused interface leaves obj null, and the release that follows then drops the last
    // reference, so the new instance is deleted.
    const tresult result = plugin->queryInterface(iid, obj);
    plugin->release(); // the reference queryInterface took is the caller's
    return result;
}

} // namespace tyx::vst3
