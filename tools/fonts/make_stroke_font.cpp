// Build step: converts the glyphs of a Hershey font file (.jhf) into the
// cell of the stroke text: columns 1 to 5 from the left, rows 1 to 8 from
// the top (capitals on rows 1-7, descenders on row 8), at most 17 point
// codes per glyph (10 x column + row, negative where a stroke starts).
//
//   make_stroke_font FONT.jhf OUT.cpp
//
// Writes the table of the characters 33 to 126 as a C++ source. Standalone:
// runs before any library of the program is built.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

constexpr int kFirst = 33, kLast = 126, kMaxCodes = 17;

struct Point {
    int col = 0, row = 0;
    bool operator==(const Point&) const = default;
};
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

int round_half_away(double v) {
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// The font's glyphs in file order; a record may run over several lines.
std::vector<std::string> read_records(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> records;
    std::string line, pending;
    int wanted = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (wanted > 0) {
            pending += line;
        } else {
            if (line.size() < 8) continue;
            wanted = std::atoi(line.substr(5, 3).c_str()) * 2;
            pending = line.substr(8);
        }
        if (static_cast<int>(pending.size()) >= wanted) {
            records.push_back(pending.substr(0, wanted));
            wanted = 0;
        }
    }
    return records;
}

// Hershey coordinates (R = 0, y down; capitals from -12 to 9) to the cell.
Point to_cell(char cx, char cy) {
    const int x = cx - 'R', y = cy - 'R';
    const int row = std::clamp(1 + round_half_away((y + 12) * 6.0 / 21.0), 1, 8);
    const int col = std::clamp(3 + round_half_away(x / 4.0), 1, 5);
    return {col, row};
}

Glyph parse(const std::string& record) {
    Glyph g;
    bool pen_up = true;
    for (std::size_t i = 2; i + 1 < record.size(); i += 2) {
        if (record[i] == ' ' && record[i + 1] == 'R') {
            pen_up = true;
            continue;
        }
        if (pen_up) g.emplace_back();
        pen_up = false;
        g.back().push_back(to_cell(record[i], record[i + 1]));
    }
    return g;
}

// Twice the area of the triangle a, b, c: 0 when collinear.
int cross(const Point& a, const Point& b, const Point& c) {
    return (b.col - a.col) * (c.row - a.row) - (b.row - a.row) * (c.col - a.col);
}

bool between(const Point& a, const Point& b, const Point& c) {
    return cross(a, b, c) == 0 && (b.col - a.col) * (c.col - b.col) >= 0 &&
           (b.row - a.row) * (c.row - b.row) >= 0;
}

// Repeats and the inner points of straight runs removed.
void tidy(Stroke& s) {
    s.erase(std::unique(s.begin(), s.end()), s.end());
    for (std::size_t i = 1; i + 1 < s.size();) {
        if (between(s[i - 1], s[i], s[i + 1]))
            s.erase(s.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

bool same_stroke(const Stroke& a, const Stroke& b) {
    return a == b || std::equal(a.begin(), a.end(), b.rbegin(), b.rend());
}

// Joins b to a when they share an end (turning either round); false when
// they do not.
bool join(Stroke& a, Stroke& b) {
    if (a.back() != b.front()) {
        if (a.back() == b.back())
            std::reverse(b.begin(), b.end());
        else if (a.front() == b.front())
            std::reverse(a.begin(), a.end());
        else if (a.front() == b.back())
            std::swap(a, b);
        else
            return false;
    }
    a.insert(a.end(), b.begin() + 1, b.end());
    tidy(a);
    return true;
}

void tidy(Glyph& g) {
    for (Stroke& s : g)
        tidy(s);
    // A stroke drawn twice, or a single point on another stroke, goes.
    for (std::size_t i = 0; i < g.size();) {
        bool drop = false;
        for (std::size_t j = 0; j < g.size() && !drop; ++j) {
            if (j == i) continue;
            if (g[i].size() == 1)
                drop = std::find(g[j].begin(), g[j].end(), g[i][0]) != g[j].end();
            else if (j < i)
                drop = same_stroke(g[i], g[j]);
        }
        if (drop)
            g.erase(g.begin() + static_cast<long>(i));
        else
            ++i;
    }
    // Neighbouring strokes that meet become one.
    for (std::size_t i = 1; i < g.size();) {
        if (g[i - 1].size() > 1 && g[i].size() > 1 && join(g[i - 1], g[i]))
            g.erase(g.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

std::size_t codes(const Glyph& g) {
    std::size_t n = 0;
    for (const Stroke& s : g)
        n += s.size();
    return n;
}

// Cuts the glyph to the table's room: the inner point whose loss moves the
// outline least goes first, then the shortest strokes.
void simplify(Glyph& g) {
    while (codes(g) > kMaxCodes) {
        double best = 1e30;
        std::size_t bs = 0, bi = 0;
        for (std::size_t k = 0; k < g.size(); ++k) {
            const Stroke& s = g[k];
            for (std::size_t i = 1; i + 1 < s.size(); ++i) {
                const double len =
                    std::hypot(s[i + 1].col - s[i - 1].col, s[i + 1].row - s[i - 1].row);
                const double d = std::abs(cross(s[i - 1], s[i], s[i + 1])) / std::max(len, 1.0);
                if (d < best) best = d, bs = k, bi = i;
            }
        }
        if (best < 1e30) {
            g[bs].erase(g[bs].begin() + static_cast<long>(bi));
            tidy(g[bs]);
            continue;
        }
        auto shortest = std::min_element(g.begin(), g.end(), [](const Stroke& a, const Stroke& b) {
            const auto l = [](const Stroke& s) {
                return s.size() < 2 ? 0.0 : std::hypot(s[1].col - s[0].col, s[1].row - s[0].row);
            };
            return l(a) < l(b);
        });
        g.erase(shortest);
    }
}

std::vector<int> encode(const Glyph& g) {
    std::vector<int> out;
    for (const Stroke& s : g)
        for (std::size_t i = 0; i < s.size(); ++i) {
            const int code = 10 * s[i].col + s[i].row;
            out.push_back(i == 0 ? -code : code);
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: make_stroke_font FONT.jhf OUT.cpp\n"
                        "Writes the stroke text's glyphs of the Hershey font FONT.jhf (characters\n"
                        "33 to 126) as the C++ source OUT.cpp.\n";
    // The build's own step: no options but these, and nothing read or written
    // for them.
    if (const auto stop = nimbo::tools::answer_options(argc, argv, "make_stroke_font", usage))
        return *stop;
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::vector<std::string> records = read_records(argv[1]);
    // The file holds the characters from the blank (32) on.
    if (records.size() < static_cast<std::size_t>(kLast - 32 + 1)) {
        std::fprintf(stderr, "make_stroke_font: %s holds %zu glyphs, not the 95 from 32 to 126\n",
                     argv[1], records.size());
        return 1;
    }
    std::ostringstream out;
    out << "// Generated by make_stroke_font from " << argv[1] << ": do not edit.\n"
        << "//\n"
        << "// The Hershey Fonts were originally created by Dr. A. V. Hershey while\n"
        << "// working at the U. S. National Bureau of Standards.\n"
        << "// The format of the Font data in this distribution was originally created by\n"
        << "//     James Hurt\n"
        << "//     Cognition, Inc.\n"
        << "//     900 Technology Park Drive\n"
        << "//     Billerica, MA 01821\n"
        << "//     (mit-eddie!ci-dandelion!hurt)\n"
        << "#include \"graphics/stroke_font.h\"\n\n"
        << "namespace nimbo {\n\n"
        << "const std::array<StrokeGlyph, " << (kLast - kFirst + 1) << "> kConvertedGlyphs{{\n";
    for (int c = kFirst; c <= kLast; ++c) {
        Glyph g = parse(records[static_cast<std::size_t>(c - 32)]);
        tidy(g);
        simplify(g);
        const std::vector<int> e = encode(g);
        out << "    {" << e.size() << ", {";
        for (std::size_t i = 0; i < e.size(); ++i)
            out << (i ? ", " : "") << e[i];
        out << "}}, // " << (c == '\\' ? std::string("backslash") : std::string(1, char(c)))
            << "\n";
    }
    out << "}};\n\n} // namespace nimbo\n";
    std::ofstream file(argv[2]);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "make_stroke_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
