// The first word of a settings line, in a file of its own: the programs
// beside nimboscan that read a folder from the settings (the converters)
// take it without the rest of the settings' routines.
#include <string>
#include <string_view>

#include "shell/settings.h"

namespace nimbo {

std::string settings_word(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return {};
    const char q = line[i];
    if (q == '\'' || q == '"') {
        const std::size_t end = line.find(q, i + 1);
        return std::string(line.substr(i + 1, end == std::string_view::npos ? std::string_view::npos
                                                                            : end - i - 1));
    }
    const std::size_t end = line.find_first_of(" ,/", i);
    return std::string(
        line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
}

} // namespace nimbo
