#include "X11ResourceDpi.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace tyx::gui {
namespace {

constexpr std::string_view kName = "Xft.dpi";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value of an "Xft.dpi: 144" line (0 when it is no plausible one), or
// nothing for a line of another name.
std::optional<double> valueOf(std::string_view line)
{
    line = trimmed(line);
    if (line.substr(0, kName.size()) != kName) return std::nullopt;
    std::string_view rest = trimmed(line.substr(kName.size()));
    if (rest.empty() || rest.front() != ':') return std::nullopt; // another name that starts alike ("Xft.dpiX")
    rest = trimmed(rest.substr(1));
    // from_chars ignores the locale: a host that set a decimal comma does not change "144.5".
    double dpi = 0.0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), dpi);
    if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(dpi)) return 0.0;
    return dpi >= X11ResourceDpi::kLowestDpi && dpi <= X11ResourceDpi::kHighestDpi ? dpi : 0.0;
}

} // namespace

double X11ResourceDpi::parse(const char* resources)
{
    if (!resources) return 0.0;
    std::string_view rest(resources, std::strlen(resources));
    double found = 0.0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A later entry overrides an earlier one, as in the resource
        // database; a broken later one leaves none.
        if (const std::optional<double> value = valueOf(line)) found = *value;
    }
    return found;
}

} // namespace tyx::gui
