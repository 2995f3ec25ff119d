#include "gribtable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

namespace nimbo::converters {

namespace {

// Splits a line into words; a word in double quotes keeps its blanks.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return {};
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
            ++end;
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

bool number(const std::string& s, double& v) {
    std::istringstream in(s);
    in >> v;
    return in && in.peek() == std::char_traits<char>::eof();
}

bool integer(const std::string& s, long& v) {
    double d = 0;
    if (!number(s, d) || d != std::floor(d)) return false;
    v = static_cast<long>(d);
    return true;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A number of a key written in ASCII digits alone, at most `most`.
bool key_number(std::string_view s, long most, long& v) {
    if (s.empty() || s.size() > 5) return false;
    v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v <= most;
}

// The parameter of a key: GRIB1 "table.parameter" (the table "*" for
// WMO's meaning), GRIB2 "discipline.category.parameter" with ":p" for a
// probability; each number from 0 to 255.
bool parameter_key(std::string_view key, int edition) {
    if (edition == 2 && key.ends_with(":p")) key.remove_suffix(2);
    const std::size_t parts = edition == 1 ? 2 : 3;
    for (std::size_t k = 0; k < parts; ++k) {
        const std::size_t dot = key.find('.');
        // The last number ends the key, every other one a "." ends.
        if ((k + 1 < parts) == (dot == std::string_view::npos)) return false;
        const std::string_view part = key.substr(0, dot);
        long v = 0;
        if (!(edition == 1 && k == 0 && part == "*") && !key_number(part, 255, v)) return false;
        key.remove_prefix(k + 1 < parts ? dot + 1 : key.size());
    }
    return true;
}

// A parameter key of a line, with the centres before a ":" that comes
// before its first "." ("98:128.129"); false for a list that is not of
// centre numbers, or a key that is not one of edition `edition`.
bool read_key(const std::string& word, int edition, ParamRule& r) {
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos || word.find('.') < colon) {
        r.key = word;
        return parameter_key(word, edition);
    }
    r.key = word.substr(colon + 1);
    for (std::size_t at = 0; at <= colon;) {
        const std::size_t end = std::min(word.find(',', at), colon);
        long centre = 0;
        if (!key_number(std::string_view(word).substr(at, end - at), 65535, centre)) return false;
        r.centres.push_back(centre);
        at = end + 1;
    }
    return parameter_key(r.key, edition);
}

// The scale and offset words of a line (either may be missing).
bool read_scaling(const std::vector<std::string>& w, std::size_t at, ParamRule& r) {
    if (w.size() > at && !number(w[at], r.scale)) return false;
    if (w.size() <= at + 1) return true;
    r.coriolis = upper(w[at + 1]) == "CORIOLIS";
    return r.coriolis || number(w[at + 1], r.offset);
}

} // namespace

bool GribTable::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        const std::string kind = upper(w[0]);
        bool ok = false;
        if ((kind == "PARM" || kind == "MOSPARM") && w.size() >= 4 && w.size() <= 6 &&
            w[3].size() >= 1 && w[3].size() <= 4) {
            ParamRule r;
            r.mos = kind == "MOSPARM";
            r.edition = w[1] == "1" ? 1 : 2;
            r.name = (w[3] + "    ").substr(0, 4);
            ok = (w[1] == "1" || w[1] == "2") && read_key(w[2], r.edition, r) &&
                 read_scaling(w, 4, r);
            if (ok) params_.push_back(r);
        } else if ((kind == "LEVEL" || kind == "LAYER") && (w.size() == 5 || w.size() == 6) &&
                   w[4].size() == 4) {
            LevelRule r;
            r.layer = kind == "LAYER";
            r.edition = w[1] == "1" ? 1 : 2;
            r.any_value = w[3] == "*";
            r.code = w[4];
            ok = (w[1] == "1" || w[1] == "2") && integer(w[2], r.type) &&
                 (r.any_value || number(w[3], r.value)) &&
                 (w.size() < 6 || (number(w[5], r.divisor) && r.divisor != 0));
            if (ok) levels_.push_back(r);
        } else if (kind == "FIELD" && w.size() >= 7 && w.size() <= 9 && w[5].size() >= 1 &&
                   w[5].size() <= 4 && w[6].size() == 4) {
            FieldRule r;
            r.param.edition = r.level.edition = w[1] == "1" ? 1 : 2;
            r.param.name = (w[5] + "    ").substr(0, 4);
            r.level.any_value = w[4] == "*";
            r.level.code = w[6];
            ok = (w[1] == "1" || w[1] == "2") && read_key(w[2], r.param.edition, r.param) &&
                 integer(w[3], r.level.type) &&
                 (r.level.any_value || number(w[4], r.level.value)) && read_scaling(w, 7, r.param);
            if (ok) fields_.push_back(r);
        } else if (kind == "MODEL" && w.size() == 4 && w[3].size() == 3) {
            ModelRule r;
            r.name = upper(w[3]);
            ok = integer(w[1], r.centre) && (w[2] == "*" || integer(w[2], r.process));
            if (ok) models_.push_back(r);
        }
        if (!ok) {
            error = file.string() + " line " + std::to_string(n) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

bool wmo_meaning(long table, long parameter, long centre) {
    constexpr long kNcep = 7;
    return (table >= 1 && table <= 3) || (centre == kNcep && table >= 128 && parameter < 128);
}

namespace {
// A rule's key matches exactly, or with "*" for a table that gives the
// number WMO's meaning (GRIB1 "*.11"); a rule that names its centres only
// their messages.
bool key_matches(const ParamRule& rule, const std::string& key, long centre) {
    if (!rule.centres.empty() &&
        std::find(rule.centres.begin(), rule.centres.end(), centre) == rule.centres.end())
        return false;
    if (rule.key.rfind("*.", 0) == 0) {
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos || key.compare(dot, std::string::npos, rule.key, 1) != 0)
            return false;
        long table = 0, parameter = 0;
        return integer(key.substr(0, dot), table) && integer(key.substr(dot + 1), parameter) &&
               wmo_meaning(table, parameter, centre);
    }
    return rule.key == key;
}
} // namespace

const ParamRule* GribTable::param(int edition, const std::string& key, bool mos,
                                  long centre) const {
    if (mos)
        for (const ParamRule& r : params_)
            if (r.mos && r.edition == edition && key_matches(r, key, centre)) return &r;
    for (const ParamRule& r : params_)
        if (!r.mos && r.edition == edition && key_matches(r, key, centre)) return &r;
    return nullptr;
}

namespace {
bool level_matches(const LevelRule& r, int edition, const GribLevel& at) {
    if (at.other_second || at.second_missing || r.layer != at.second.has_value()) return false;
    return r.edition == edition && r.type == at.type &&
           (r.any_value ||
            std::fabs(r.value - at.value) <= 1e-6 * std::max(1.0, std::fabs(at.value)));
}

// The code of a level line for a level: a layer's by its middle.
std::optional<std::string> level_code(const LevelRule& r, const GribLevel& at) {
    if (!r.layer) return format_level(r.code, at.value / r.divisor);
    const double middle = (at.value + *at.second) / 2 / r.divisor;
    if (!std::isfinite(middle)) return std::nullopt;
    return format_level(r.code, std::floor(middle + 0.5));
}
} // namespace

std::optional<std::string> GribTable::level(int edition, const GribLevel& at) const {
    for (const LevelRule& r : levels_)
        if (level_matches(r, edition, at)) return level_code(r, at);
    return std::nullopt;
}

std::optional<Naming> GribTable::naming(int edition, const std::string& key, bool mos,
                                        const GribLevel& at, long centre) const {
    // A MOS product's own line comes first.
    const ParamRule* p = param(edition, key, mos, centre);
    for (const FieldRule& r : fields_)
        if (!(p && p->mos) && r.param.edition == edition && key_matches(r.param, key, centre) &&
            level_matches(r.level, edition, at)) {
            const auto code = level_code(r.level, at);
            if (!code) return std::nullopt;
            return Naming{r.param, *code};
        }
    const auto code = level(edition, at);
    if (!p || !code) return std::nullopt;
    return Naming{*p, *code};
}

std::string GribTable::model(long centre, long process, const std::string& abbreviation) const {
    for (const ModelRule& r : models_)
        if (r.centre == centre && (r.process < 0 || r.process == process)) return r.name;
    std::string name;
    for (char c : abbreviation)
        if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 3)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (name.size() < 3)
        name += 'X';
    return name;
}

std::optional<std::string> format_level(const std::string& pattern, double value) {
    std::string out = pattern;
    for (std::size_t i = 0; i < out.size();) {
        const char c = out[i];
        if (c != '#' && c != '_') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < out.size() && out[end] == c)
            ++end;
        const double r = std::round(value);
        if (std::fabs(value - r) > 1e-6 * std::max(1.0, std::fabs(value)) || r < 0) return {};
        std::string digits = std::to_string(static_cast<long long>(r));
        const std::size_t width = end - i;
        if (digits.size() > width) return {};
        digits.insert(0, width - digits.size(), c == '#' ? '0' : ' ');
        out.replace(i, width, digits);
        i = end;
    }
    return out;
}

} // namespace nimbo::converters
