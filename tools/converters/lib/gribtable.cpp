#include "gribtable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "kit/read_files.h"

namespace nimbo::converters {

namespace {

// Splits a line into words; a word in double quotes keeps its blanks. A
// quote left open makes the line no line of the table: false.
bool words_of(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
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
    return true;
}

bool number(const std::string& s, double& v) {
    std::istringstream in(s);
    in >> v;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(v);
}

bool integer(const std::string& s, long& v) {
    double d = 0;
    if (!number(s, d) || d != std::floor(d) || std::fabs(d) > 1e15) return false;
    v = static_cast<long>(d);
    return true;
}

// A whole number from `least` to `most`.
bool integer_in(const std::string& s, long least, long most, long& v) {
    return integer(s, v) && v >= least && v <= most;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A line as the refusal shows it: bytes that are no printable text as
// "\xNN".
std::string shown(const std::string& line) {
    std::string out;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// Capital letters and digits (and, in a level code, blanks and the runs
// "#" and "_" that take the level's value).
bool capitals_and_digits(std::string_view s, std::string_view also = {}) {
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               also.find(c) != std::string_view::npos;
    });
}

// Why a parameter name cannot be stored: one to four capital letters and
// digits, the characters a command word can ask for; none beginning "FI",
// which alone on a command line changes the data file.
std::string name_fault(const std::string& name) {
    if (name.empty() || name.size() > 4 || !capitals_and_digits(name))
        return "the name \"" + shown(name) + "\" is not one to four capital letters and digits";
    if (name.starts_with("FI"))
        return "the name " + name + " begins \"FI\", which names a data file on a command line";
    return {};
}

// Why a level code cannot be stored: four capital letters, digits and
// blanks, with runs of "#" or "_" for the value, not all blank.
std::string code_fault(const std::string& code) {
    if (code.size() != 4 || !capitals_and_digits(code, " #_") ||
        code.find_first_not_of(' ') == std::string::npos)
        return "the level code \"" + shown(code) +
               "\" is not four capital letters, digits, blanks, \"#\" or \"_\", not all blank";
    return {};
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

// The sizes a scale, an offset and a level's divisor may have: a stored
// value comes out a single-precision real below the readers' 1E25.
constexpr double kLeastScale = 1e-9, kMostScale = 1e9;

// Why the scale and offset words of a line (either may be missing) are no
// scaling.
std::string scaling_fault(const std::vector<std::string>& w, std::size_t at, ParamRule& r) {
    if (w.size() > at && (!number(w[at], r.scale) || std::fabs(r.scale) < kLeastScale ||
                          std::fabs(r.scale) > kMostScale))
        return "the scale \"" + shown(w[at]) + "\" is no number of 1E-9 to 1E9 in size";
    if (w.size() <= at + 1) return {};
    r.coriolis = upper(w[at + 1]) == "CORIOLIS";
    if (r.coriolis) return {};
    if (!number(w[at + 1], r.offset) || std::fabs(r.offset) > kMostScale)
        return "the offset \"" + shown(w[at + 1]) + "\" is neither CORIOLIS nor a number of at " +
               "most 1E9 in size";
    return {};
}

// The edition word: "1" or "2".
std::string edition_fault(const std::string& word, int& edition) {
    edition = word == "1" ? 1 : 2;
    return word == "1" || word == "2" ? std::string()
                                      : "the edition \"" + shown(word) + "\" is not 1 or 2";
}

// A level type and value (a number, or "*" for any) of a LEVEL, LAYER or
// FIELD line.
std::string level_fault(const std::string& type, const std::string& value, LevelRule& r) {
    if (!integer_in(type, 0, 255, r.type))
        return "the level type \"" + shown(type) + "\" is not a whole number from 0 to 255";
    r.any_value = value == "*";
    if (!r.any_value && !number(value, r.value))
        return "the level value \"" + shown(value) + "\" is neither \"*\" nor a number";
    return {};
}

std::string param_line(const std::vector<std::string>& w, const std::string& kind, ParamRule& r) {
    if (w.size() < 4 || w.size() > 6)
        return kind + " takes an edition, a key, a name and a scale and offset at most";
    r.mos = kind == "MOSPARM";
    if (std::string why = edition_fault(w[1], r.edition); !why.empty()) return why;
    if (!read_key(w[2], r.edition, r))
        return "the key \"" + shown(w[2]) + "\" is no parameter of edition " + w[1];
    if (std::string why = name_fault(w[3]); !why.empty()) return why;
    r.name = (w[3] + "    ").substr(0, 4);
    return scaling_fault(w, 4, r);
}

std::string level_line(const std::vector<std::string>& w, const std::string& kind, LevelRule& r) {
    if (w.size() != 5 && w.size() != 6)
        return kind + " takes an edition, a level type, a value, a code and a divisor at most";
    r.layer = kind == "LAYER";
    if (std::string why = edition_fault(w[1], r.edition); !why.empty()) return why;
    if (std::string why = level_fault(w[2], w[3], r); !why.empty()) return why;
    if (std::string why = code_fault(w[4]); !why.empty()) return why;
    r.code = w[4];
    if (w.size() == 6 &&
        (!number(w[5], r.divisor) || r.divisor < kLeastScale || r.divisor > kMostScale))
        return "the divisor \"" + shown(w[5]) + "\" is no number from 1E-9 to 1E9";
    return {};
}

std::string field_line(const std::vector<std::string>& w, FieldRule& r) {
    if (w.size() < 7 || w.size() > 9)
        return "FIELD takes an edition, a key, a level type, a value, a name, a code and a "
               "scale and offset at most";
    if (std::string why = edition_fault(w[1], r.param.edition); !why.empty()) return why;
    r.level.edition = r.param.edition;
    if (!read_key(w[2], r.param.edition, r.param))
        return "the key \"" + shown(w[2]) + "\" is no parameter of edition " + w[1];
    if (std::string why = level_fault(w[3], w[4], r.level); !why.empty()) return why;
    if (std::string why = name_fault(w[5]); !why.empty()) return why;
    r.param.name = (w[5] + "    ").substr(0, 4);
    if (std::string why = code_fault(w[6]); !why.empty()) return why;
    r.level.code = w[6];
    return scaling_fault(w, 7, r.param);
}

std::string model_line(const std::vector<std::string>& w, ModelRule& r) {
    if (w.size() != 4) return "MODEL takes a centre, a process and three letters";
    if (!integer_in(w[1], 0, 65535, r.centre))
        return "the centre \"" + shown(w[1]) + "\" is not a whole number from 0 to 65535";
    if (w[2] != "*" && !integer_in(w[2], 0, 255, r.process))
        return "the process \"" + shown(w[2]) + "\" is neither \"*\" nor a whole number from 0 " +
               "to 255";
    r.name = upper(w[3]);
    // The three letters begin every data file's name.
    if (r.name.size() != 3 || !capitals_and_digits(r.name))
        return "the model \"" + shown(w[3]) + "\" is not three letters and digits";
    return {};
}

} // namespace

bool GribTable::load(const std::filesystem::path& file, std::string& error) {
    FileReader in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    int n = 0;
    std::vector<std::string> w;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!words_of(line, w)) why = "a quote is not closed";
        if (w.empty() && why.empty()) continue;
        const std::string kind = why.empty() ? upper(w[0]) : std::string();
        if (!why.empty()) {
        } else if (kind == "PARM" || kind == "MOSPARM") {
            ParamRule r;
            if ((why = param_line(w, kind, r)).empty()) params_.push_back(r);
        } else if (kind == "LEVEL" || kind == "LAYER") {
            LevelRule r;
            if ((why = level_line(w, kind, r)).empty()) levels_.push_back(r);
        } else if (kind == "FIELD") {
            FieldRule r;
            if ((why = field_line(w, r)).empty()) fields_.push_back(r);
        } else if (kind == "MODEL") {
            ModelRule r;
            if ((why = model_line(w, r)).empty()) models_.push_back(r);
        } else {
            why = "\"" + shown(w[0]) + "\" is not PARM, MOSPARM, LEVEL, LAYER, FIELD or MODEL";
        }
        if (!why.empty()) {
            error = file.string() + " line " + std::to_string(n) + ": " + why + ": \"" +
                    shown(line) + "\"";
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

std::optional<std::string> GribTable::named_model(long centre, long process) const {
    for (const ModelRule& r : models_)
        if (r.centre == centre && (r.process < 0 || r.process == process)) return r.name;
    return std::nullopt;
}

std::string GribTable::model(long centre, long process, const std::string& abbreviation) const {
    if (std::optional<std::string> line = named_model(centre, process)) return *line;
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
