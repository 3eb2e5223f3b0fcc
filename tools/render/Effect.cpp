#include "Effect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string folded(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    std::string result = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return result;
}

std::string joinQuoted(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "'" : ", '") + name + "'";
    return joined;
}

} // namespace

VstIntPtr Effect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Effect::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) const
{
    char buffer[kTextBufferBytes] = {};
    dispatch(opcode, index, value, buffer);
    buffer[kTextBufferBytes - 1] = '\0';
    return buffer;
}

VstIntPtr Effect::canDo(const std::string& capability) const
{
    std::vector<char> text(capability.begin(), capability.end()); // the interface passes it as writable
    text.push_back('\0');
    return dispatch(effCanDo, 0, 0, text.data());
}

void Effect::setParameter(int index, float value) const
{
    if (effect_->setParameter)
        effect_->setParameter(effect_, index, value);
}

int Effect::findParameter(const std::string& name, std::string& error) const
{
    std::vector<int> exact, loose;
    std::vector<std::string> looseNames;
    for (int i = 0; i < parameterCount(); ++i) {
        const std::string candidate = parameterName(i);
        if (candidate == name)
            exact.push_back(i);
        if (folded(candidate) == folded(name)) {
            loose.push_back(i);
            looseNames.push_back(candidate);
        }
    }
    if (exact.size() == 1)
        return exact[0];
    if (exact.empty() && loose.size() == 1)
        return loose[0];
    if (!loose.empty()) {
        error = "parameter name '" + name + "' is ambiguous: it matches " + joinQuoted(looseNames);
        return -1;
    }
    if (name.size() > 1 && name[0] == '#') {
        char* end = nullptr;
        const long index = std::strtol(name.c_str() + 1, &end, 10);
        if (*end == '\0' && index >= 0 && index < parameterCount())
            return (int)index;
    }
    error = "unknown parameter '" + name + "' (--list shows the names)";
    return -1;
}
