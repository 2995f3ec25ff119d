#include "soundings/sounding_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid/missing.h"
#include "sounding/records.h"

namespace nimbo::tools {

namespace {

// The number a whole field holds (blanks around it allowed), none for a
// blank or non-numeric field.
std::optional<float> number(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
        field.remove_suffix(1);
    if (field.empty()) return std::nullopt;
    const std::string s(field);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

std::vector<std::string_view> split(std::string_view line, bool commas) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        if (commas) {
            const std::size_t j = line.find(',', i);
            fields.push_back(
                line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
            if (j == std::string_view::npos) break;
            i = j + 1;
        } else {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            const std::size_t j = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            if (i > j) fields.push_back(line.substr(j, i - j));
        }
    }
    return fields;
}

using Level = std::array<float, 6>; // PRES HGHT TEMP DWPT DRCT SPED

// A row of the fixed-column listing: 7 characters a column.
std::optional<Level> listing_row(std::string_view line) {
    const auto col = [&](std::size_t k) -> std::optional<float> {
        if (line.size() <= 7 * k) return std::nullopt;
        return number(line.substr(7 * k, 7));
    };
    const auto p = col(0);
    if (!p) return std::nullopt;
    const std::array<std::size_t, 6> columns = {0, 1, 2, 3, 6, 7};
    Level l;
    for (std::size_t i = 0; i < 6; ++i)
        l[i] = col(columns[i]).value_or(kSndMissing);
    return l;
}

// A line of the tables that is a level (its first field a number; a title
// or a heading begins with a word): its numbers, and the first field that
// holds none (a line cut in a number, a value that is no number).
struct TableLine {
    std::vector<float> numbers;
    std::optional<std::string> no_number;
};
std::optional<TableLine> table_line(std::string_view line) {
    const auto fields = split(line, line.find(',') != std::string_view::npos);
    if (fields.empty() || !number(fields.front())) return std::nullopt;
    TableLine t;
    for (std::string_view f : fields) {
        const auto x = number(f);
        if (!x && !t.no_number) t.no_number = std::string(f);
        if (x) t.numbers.push_back(*x);
    }
    return t;
}

// A row of the tables: six numbers, or three (pressure, temperature, dew
// point).
Level table_row(const std::vector<float>& v) {
    if (v.size() == 6) return Level{v[0], v[1], v[2], v[3], v[4], v[5]};
    return Level{v[0], kSndMissing, v[1], v[2], kSndMissing, kSndMissing};
}

// The highest pressure a level can have (hPa).
constexpr float kMostPressure = 1100.0f;

} // namespace

int load_sounding(const std::filesystem::path& file, std::string* error,
                  std::vector<std::string>* left_out) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return -1;
    }
    std::vector<std::string> lines;
    bool listing = false;
    for (std::string line; std::getline(in, line);) {
        // A BUFKIT profile file, whole or cut short: its levels are no
        // table of ours, whatever part of them a cut left.
        if (line.rfind("SNPARM", 0) == 0) {
            if (error)
                *error = file.string() + ": line " + std::to_string(lines.size() + 1) +
                         " names the parameters of a BUFKIT profile file (SNPARM): it is no "
                         "sounding table";
            return -1;
        }
        // The listing's heading names the heights beside the pressures and
        // winds (a BUFKIT profile's names PRES and SKNT, but no HGHT).
        if (line.find("PRES") != std::string::npos && line.find("HGHT") != std::string::npos &&
            line.find("SKNT") != std::string::npos)
            listing = true;
        lines.push_back(line);
    }
    std::vector<Level> levels;
    std::size_t columns = 0; // the numbers a line of the table holds
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string where = file.string() + ": line " + std::to_string(n + 1);
        if (line.empty() || line[0] == '#' || line[0] == '%') continue;
        std::optional<Level> row;
        if (listing) {
            row = listing_row(line);
        } else if (const auto t = table_line(line)) {
            // A level is numbers, as many on every line: a field of no
            // number, or another count, is a line cut short or a file of
            // another kind, and nothing is read.
            const std::size_t k = t->numbers.size();
            const char* const kLevel = ": a level is six numbers (PRES HGHT TEMP DWPT WDIR WSPD) "
                                       "or three (PRES TEMP DWPT) on every line - the file is cut "
                                       "short or is no sounding table";
            if (t->no_number) {
                if (error)
                    *error = where + " holds " +
                             (t->no_number->find_first_not_of(" \t\r") == std::string::npos
                                  ? std::string("an empty field")
                                  : "\"" + *t->no_number + "\", no number") +
                             kLevel;
                return -1;
            }
            if ((k != 6 && k != 3) || (columns != 0 && k != columns)) {
                if (error)
                    *error = where + " holds " + std::to_string(k) + " numbers" +
                             (columns != 0 && (k == 6 || k == 3)
                                  ? ", where the lines before it hold " + std::to_string(columns)
                                  : "") +
                             kLevel;
                return -1;
            }
            columns = k;
            row = table_row(t->numbers);
        }
        if (!row) continue;
        // "nan", "inf" or a number beyond single precision: no value a
        // sounding can hold, and nothing is read from such a file.
        if (!std::all_of(row->begin(), row->end(), [](float v) { return std::isfinite(v); })) {
            if (error)
                *error = file.string() + ": line " + std::to_string(n + 1) +
                         " holds a value that is no finite number";
            return -1;
        }
        // A pressure no level can have (1E30, 0, the missing value): the
        // level is left out, and said.
        if (!((*row)[0] > 0 && (*row)[0] <= kMostPressure)) {
            if (left_out) {
                char p[32];
                std::snprintf(p, sizeof p, "%g", static_cast<double>((*row)[0]));
                left_out->push_back(where + ": the pressure " + p +
                                    " is no pressure of a level (above 0, at most 1100 hPa) - "
                                    "the level is left out");
            }
            continue;
        }
        levels.push_back(*row);
    }
    if (levels.empty() || levels.size() > static_cast<std::size_t>(kSndLevels)) {
        if (error)
            *error = file.string() + (levels.empty() ? ": no level" : ": more than 500 levels");
        return -1;
    }
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t c = 0; c < 6; ++c)
            SNDBLK.levels[i][c] = levels[i][c];
    SNDBLK.count = static_cast<int32_t>(levels.size());
    return SNDBLK.count;
}

} // namespace nimbo::tools

namespace nimbo::tools {

SndProf sounding_profile() {
    SndProf prof;
    const int n = std::clamp<int>(SNDBLK.count, 0, kSndLevels);
    for (int k = 0; k < n; ++k) {
        const SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(k)];
        if (!snd_valid(l[2])) continue;
        prof.pres.push_back(l[0]);
        prof.hght.push_back(l[1]);
        prof.temp.push_back(l[2]);
        prof.dwpt.push_back(l[3]);
        prof.drct.push_back(l[4]);
        prof.sped.push_back(l[5]);
    }
    prof.n = static_cast<int32_t>(prof.pres.size());
    return prof;
}

} // namespace nimbo::tools
