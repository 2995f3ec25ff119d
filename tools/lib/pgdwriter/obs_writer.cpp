#include "pgdwriter/obs_writer.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>

#include "core/format/fortran_format.h"

namespace nimbo::pgdwriter {
namespace {

// Blank-padded or cut to the width.
std::string text(const std::string& s, std::size_t width) {
    std::string t(width, ' ');
    s.copy(t.data(), std::min(width, s.size()));
    return t;
}

// The pieces of a line, joined.
std::string line(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& p : pieces)
        out.append(p);
    return out;
}

template <std::size_t N> std::string reals(const std::array<float, N>& v, int width, int dec) {
    std::string out;
    for (const float x : v)
        out += fmt_f(x, width, dec);
    return out;
}

} // namespace

std::vector<std::string> obs_lines(const ObsFile& file) {
    std::vector<std::string> out{" OBSERVATIONS OF THE TEST WRITER"};
    for (const ObsSurface& s : file.surface) {
        out.push_back(line({" ", text(s.id, 4), " ", text(s.number, 5), reals(s.first, 9, 2)}));
        out.push_back(line({"  ", reals(s.second, 9, 2)}));
    }
    out.push_back(line({" **** 99999", reals(std::array<float, 7>{}, 9, 2)}));
    for (const ObsStation& st : file.stations) {
        out.push_back(" FOUND     ");
        out.push_back(" MESSAGE   ");
        out.push_back(line({" ", text(st.id, 4), " ", text(st.number, 5)}));
        out.push_back(
            line({"  ", reals(std::array<float, 3>{st.lat, st.lon, st.elevation}, 10, 1)}));
        for (const ObsPart& p : st.parts) {
            out.push_back(line({" ", text(p.name, 10)}));
            out.push_back(
                line({" ", fmt_i(p.count.value_or(static_cast<long>(p.levels.size())), 11)}));
            for (const ObsLevel& l : p.levels)
                out.push_back(line({" ", fmt_f(l.code, 3, 0), "   ", reals(l.v, 9, 2)}));
        }
    }
    return out;
}

bool write_obs(const std::filesystem::path& path, const std::vector<std::string>& lines,
               std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path);
    for (const std::string& l : lines)
        out << l << '\n';
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

} // namespace nimbo::pgdwriter
