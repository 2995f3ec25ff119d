// A reader of BUFKIT profile files written from the public layout alone
// (shares nothing with the export's writer): the parameter lists of the
// header, then per forecast time the station line, the labelled station
// values and the levels, each level as many numbers as the header names,
// however the lines wrap; then the surface section, its column names up to
// the first row and one row per time with as many fields as names. Lines
// may end in CRLF or LF. What it cannot place it counts and goes on.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nimbo::testing::bufkit_reader {

struct Profile {
    std::string stid, stnm, time;        // as written
    std::map<std::string, float> values; // SLAT, SLON, SELV, STIM and the station indices
    std::map<std::string, std::vector<float>> columns; // by SNPARM name, lowest level first
    int levels = 0;
};

struct SurfaceRow {
    std::string stn, time;
    std::map<std::string, float> values;
};

struct File {
    std::vector<std::string> members; // names heading member parts
    std::vector<std::string> snparm, stnprm;
    std::vector<Profile> profiles;
    std::vector<std::string> surface_names; // after STN and YYMMDD/HHMM
    std::vector<SurfaceRow> surface;
    int crlf_lines = 0, lf_lines = 0;
    int unplaced = 0; // tokens or lines the layout had no place for
};

inline bool number(const std::string& t, float& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtof(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

inline std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

inline std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> out;
    std::string name;
    for (const char c : list + ";") {
        if (c == ';') {
            if (!name.empty()) out.push_back(name);
            name.clear();
        } else if (c != ' ') {
            name += c;
        }
    }
    return out;
}

// "KEY = value" pairs; a key directly followed by the next key has an empty value.
inline std::map<std::string, std::string> pairs(const std::vector<std::string>& t) {
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i + 1] != "=") continue;
        const bool has_value = i + 2 < t.size() && !(i + 3 < t.size() && t[i + 3] == "=");
        out[t[i]] = has_value ? t[i + 2] : "";
    }
    return out;
}

inline File read(std::istream& in) {
    File f;
    enum class Where { head, station, names, levels, surface_names, surface_rows } at = Where::head;
    std::vector<std::string> pending; // tokens of a level or surface row not yet complete
    const auto flush_pending = [&] {
        f.unplaced += static_cast<int>(pending.size());
        pending.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            ++f.crlf_lines;
        } else {
            ++f.lf_lines;
        }
        const std::vector<std::string> t = tokens(line);
        if (t.empty()) continue;
        float v = 0;
        if (t[0] == "SNPARM" || t[0] == "STNPRM") {
            flush_pending();
            const std::size_t eq = line.find('=');
            (t[0] == "SNPARM" ? f.snparm : f.stnprm) =
                split_names(eq == std::string::npos ? "" : line.substr(eq + 1));
            at = Where::head;
        } else if (t[0] == "STID") {
            flush_pending();
            const auto p = pairs(t);
            Profile pr;
            pr.stid = p.count("STID") ? p.at("STID") : "";
            pr.stnm = p.count("STNM") ? p.at("STNM") : "";
            pr.time = p.count("TIME") ? p.at("TIME") : "";
            f.profiles.push_back(pr);
            at = Where::station;
        } else if (t[0] == "STN") {
            flush_pending();
            f.surface_names.assign(t.begin() + 2, t.end());
            at = Where::surface_names;
        } else if ((at == Where::station || at == Where::names) && t.size() > 1 && t[1] == "=") {
            for (const auto& [k, value] : pairs(t))
                if (number(value, v)) f.profiles.back().values[k] = v;
        } else if (at == Where::station || at == Where::names) {
            if (number(t[0], v)) {
                at = Where::levels;
            } else {
                at = Where::names;
                continue;
            }
        } else if (at == Where::surface_names && !number(t[0], v)) {
            f.surface_names.insert(f.surface_names.end(), t.begin(), t.end());
            continue;
        } else if (at == Where::surface_names) {
            at = Where::surface_rows;
        } else if (at == Where::head || (at == Where::surface_rows && !number(t[0], v))) {
            flush_pending();
            at = Where::head;
            f.members.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            continue;
        } else if (at != Where::levels && at != Where::surface_rows) {
            ++f.unplaced;
            continue;
        }

        if (at == Where::levels) {
            Profile& pr = f.profiles.back();
            for (const std::string& s : t) {
                if (!number(s, v)) {
                    ++f.unplaced;
                    continue;
                }
                pending.push_back(s);
                if (pending.size() == f.snparm.size()) {
                    for (std::size_t k = 0; k < f.snparm.size(); ++k) {
                        number(pending[k], v);
                        pr.columns[f.snparm[k]].push_back(v);
                    }
                    ++pr.levels;
                    pending.clear();
                }
            }
        } else if (at == Where::surface_rows) {
            for (const std::string& s : t) {
                pending.push_back(s);
                if (pending.size() == f.surface_names.size() + 2) {
                    SurfaceRow row{pending[0], pending[1], {}};
                    for (std::size_t k = 0; k < f.surface_names.size(); ++k)
                        if (number(pending[k + 2], v)) row.values[f.surface_names[k]] = v;
                    f.surface.push_back(row);
                    pending.clear();
                }
            }
        }
    }
    flush_pending();
    return f;
}

inline File read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return read(in);
}

} // namespace nimbo::testing::bufkit_reader
