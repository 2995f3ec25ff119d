// The text lines of a sounding view's panel as a recorder saw them drawn:
// each line by its label, for comparing the views of one point with each
// other and with reference values.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/recorder.h"

namespace nimbo::testing {

// The drawn texts, in order.
inline std::vector<std::string> drawn_texts(const Recorder& r) {
    std::vector<std::string> out;
    for (const auto& c : r.named("IGrCharOut"))
        out.push_back(c.text);
    return out;
}

// The drawn lines that carry a value ("LABEL: value"), by label: the blanks
// taken out of both, so that the layouts of two views (where a field
// starts) do not count, what they show does.
inline std::map<std::string, std::string> panel_lines(const std::vector<std::string>& texts) {
    std::map<std::string, std::string> out;
    for (const std::string& t : texts) {
        std::string s;
        for (const char c : t)
            if (c != ' ') s += c;
        const std::size_t colon = s.find(':');
        if (colon == std::string::npos || colon + 1 == s.size()) continue;
        out[s.substr(0, colon)] = s.substr(colon + 1);
    }
    return out;
}

// The lines two views both show whose values differ ("LABEL: a | b"), and
// the count of the lines they share.
inline std::vector<std::string> differing_lines(const std::map<std::string, std::string>& a,
                                                const std::map<std::string, std::string>& b,
                                                int& shared) {
    std::vector<std::string> out;
    shared = 0;
    for (const auto& [label, value] : a) {
        const auto it = b.find(label);
        if (it == b.end()) continue;
        ++shared;
        if (it->second != value) out.push_back(label + ": " + value + " | " + it->second);
    }
    return out;
}

// The first number of a line's value ("584.02M2/S2" gives 584.02), and the
// second after a "/" ("252.00/12.34DEG/M/S" gives 12.34 for `second`).
inline bool panel_number(const std::map<std::string, std::string>& lines, const std::string& label,
                         double& v, bool second = false) {
    const auto it = lines.find(label);
    if (it == lines.end()) return false;
    std::string text = it->second;
    if (second) {
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos) return false;
        text = text.substr(slash + 1);
    }
    std::istringstream in(text);
    return static_cast<bool>(in >> v);
}

} // namespace nimbo::testing
