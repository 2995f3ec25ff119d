#include "graphics/symbol_tables.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace nimbo {

namespace {

using Codes = std::vector<int32_t>;
using Pt = std::pair<int32_t, int32_t>;

// Builds one symbol from shapes placed on the grid. Strokes with a width
// digit (dots) go after the plain ones, so that the plain strokes keep the
// width in force.
class Symbol {
  public:
    // A stroke through the points, filled when asked.
    Symbol& stroke(std::initializer_list<Pt> pts, int32_t width = 0, bool fill = false) {
        Codes& out = width > 0 ? heavy_ : plain_;
        bool first = true;
        for (const auto& [x, y] : pts) {
            const int32_t code = width * 10000 + (x + dx_) * 100 + (y + dy_);
            out.push_back(first ? -code : code);
            first = false;
        }
        if (fill) out.push_back(0);
        return *this;
    }
    // Shapes are placed relative to the shift in force.
    Symbol& shift(int32_t dx, int32_t dy) {
        dx_ = dx, dy_ = dy;
        return *this;
    }
    Symbol& dot(int32_t x, int32_t y) { return stroke({{x, y}, {x, y}}, 3); }
    // A comma: its tail, then its dot at (x, y).
    Symbol& comma(int32_t x, int32_t y) {
        stroke({{x + 1, y}, {x + 1, y - 1}, {x - 1, y - 2}});
        return dot(x, y);
    }
    // The snow star: six arms, 2 up and down, 2 across.
    Symbol& star(int32_t x, int32_t y) {
        stroke({{x, y - 2}, {x, y + 2}});
        stroke({{x - 2, y - 1}, {x + 2, y + 1}});
        return stroke({{x - 2, y + 1}, {x + 2, y - 1}});
    }
    // The shower triangle, point down, 6 wide and 4 high, its top at y.
    Symbol& shower(int32_t x, int32_t y, int32_t bars = 0, bool fill = false) {
        stroke({{x - 3, y}, {x + 3, y}, {x, y - 4}, {x - 3, y}}, 0, fill);
        if (bars > 0) stroke({{x - 2, y - 2}, {x + 2, y - 2}});
        return *this;
    }
    // A small triangle, point up, 2 high: hail (filled) or pellets.
    Symbol& pellet(int32_t x, int32_t y, bool fill) {
        return stroke({{x - 1, y - 1}, {x + 1, y - 1}, {x, y + 1}, {x - 1, y - 1}}, 0, fill);
    }
    Symbol& line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return stroke({{x1, y1}, {x2, y2}});
    }
    // The bracket of weather during the preceding hour, at the right.
    Symbol& bracket(int32_t x) { return stroke({{x - 1, 10}, {x, 10}, {x, 2}, {x - 1, 2}}); }
    Symbol& bar(int32_t x) { return line(x, 2, x, 10); }
    // Parentheses from row 2 to 10.
    Symbol& open(int32_t x) { return stroke({{x + 1, 10}, {x, 8}, {x, 4}, {x + 1, 2}}); }
    Symbol& close(int32_t x) { return stroke({{x - 1, 10}, {x, 8}, {x, 4}, {x - 1, 2}}); }
    // Fog: three lines 6 long from x, rows 4, 6 and 8; sky visible: the top
    // line broken.
    Symbol& fog(int32_t x, bool sky_visible = false) {
        if (sky_visible) {
            line(x, 8, x + 2, 8);
            line(x + 4, 8, x + 6, 8);
        } else {
            line(x, 8, x + 6, 8);
        }
        line(x, 6, x + 6, 6);
        return line(x, 4, x + 6, 4);
    }
    // The letter S, rows 3 to 9, centred on x.
    Symbol& dust(int32_t x) {
        return stroke({{x + 2, 8},
                       {x + 1, 9},
                       {x - 1, 9},
                       {x - 2, 8},
                       {x - 2, 7},
                       {x + 2, 5},
                       {x + 2, 4},
                       {x + 1, 3},
                       {x - 1, 3},
                       {x - 2, 4}});
    }
    // The duststorm: S with an arrow through it to the right (two shafts
    // when severe).
    Symbol& duststorm(int32_t x, bool severe = false) {
        dust(x);
        if (severe) {
            line(x - 4, 7, x + 3, 7);
            line(x - 4, 5, x + 3, 5);
            return stroke({{x + 2, 8}, {x + 4, 6}, {x + 2, 4}});
        }
        line(x - 4, 6, x + 4, 6);
        return stroke({{x + 3, 7}, {x + 4, 6}, {x + 3, 5}});
    }
    // The freezing wave from x to x + 8 about row 6: a hump on the left (its
    // inside at (x + 2, 7)), a trough on the right (inside at (x + 6, 5)).
    Symbol& wave(int32_t x) {
        return stroke(
            {{x, 6}, {x + 1, 9}, {x + 3, 9}, {x + 4, 6}, {x + 5, 3}, {x + 7, 3}, {x + 8, 6}});
    }
    // The thunderstorm: stem, roof and the lightning arrow, rows 2 to 7;
    // heavy strokes with width digit 2.
    Symbol& thunder(int32_t width = 0) {
        stroke({{5, 2}, {5, 7}}, width);
        return stroke({{4, 7}, {8, 7}, {6, 5}, {9, 2}, {9, 3}, {9, 2}, {8, 2}}, width);
    }
    // Arrow to the right on row y from x1 to x2.
    Symbol& arrow(int32_t x1, int32_t x2, int32_t y) {
        line(x1, y, x2, y);
        return stroke({{x2 - 1, y + 1}, {x2, y}, {x2 - 1, y - 1}});
    }
    Codes codes() const {
        Codes c = plain_;
        c.insert(c.end(), heavy_.begin(), heavy_.end());
        return c;
    }

  private:
    Codes plain_, heavy_;
    int32_t dx_ = 0, dy_ = 0;
};

// Intensity patterns of one element (dot, comma or star): 0 one, 1 two
// across, 2 two above each other, 3 three in a triangle, 4 three above
// each other, 5 four in a diamond.
template <class Put> void intensity(int32_t pattern, int32_t spread, Put put) {
    switch (pattern) {
    case 0:
        put(6, 6);
        break;
    case 1:
        put(6 - spread, 6), put(6 + spread, 6);
        break;
    case 2:
        put(6, 4), put(6, 8);
        break;
    case 3:
        put(6, 9), put(6 - spread, 4), put(6 + spread, 4);
        break;
    case 4:
        put(6, 2), put(6, 6), put(6, 10);
        break;
    default:
        put(6, 10), put(6 - spread, 6), put(6 + spread, 6), put(6, 2);
        break;
    }
}

// A closed ring of `corners` points about (6, 6) from the angle `first`
// (radians), at the radii `even` and `odd` by turns: a circle when they are
// equal, a star when they are not.
Codes ring(int32_t corners, double first, double even, double odd) {
    Codes c;
    for (int32_t k = 0; k <= corners; ++k) {
        const double a = first + 2 * std::numbers::pi * (k % corners) / corners;
        const double r = k % 2 == 0 ? even : odd;
        const int32_t x = 6 + static_cast<int32_t>(std::lround(r * std::cos(a)));
        const int32_t y = 6 + static_cast<int32_t>(std::lround(r * std::sin(a)));
        c.push_back(k == 0 ? -(x * 100 + y) : x * 100 + y);
    }
    return c;
}

Codes with_fill(Codes c) {
    c.push_back(0);
    return c;
}

std::array<Codes, 100> make_present_weather() {
    std::array<Codes, 100> t;
    const auto s = [](auto build) {
        Symbol sym;
        build(sym);
        return sym.codes();
    };
    // 00-03: development of clouds; 04-09: smoke, haze, dust.
    t[0] = {-709, 509, 307, 305, 503, 703, 905, 907, 709};
    t[1] = s([](Symbol& y) { // dissolving: a cup below
        y.stroke({{7, 9}, {5, 9}, {3, 7}, {3, 5}, {5, 3}, {7, 3}, {9, 5}, {9, 7}, {7, 9}});
        y.stroke({{3, 2}, {4, 1}, {8, 1}, {9, 2}});
    });
    t[2] = s([](Symbol& y) { // unchanged: a line through
        y.stroke({{7, 9}, {5, 9}, {3, 7}, {3, 5}, {5, 3}, {7, 3}, {9, 5}, {9, 7}, {7, 9}});
        y.line(1, 6, 11, 6);
    });
    t[3] = s([](Symbol& y) { // forming: a cap above
        y.stroke({{7, 9}, {5, 9}, {3, 7}, {3, 5}, {5, 3}, {7, 3}, {9, 5}, {9, 7}, {7, 9}});
        y.stroke({{3, 10}, {4, 11}, {8, 11}, {9, 10}});
    });
    t[4] = s([](Symbol& y) { // smoke
        y.stroke({{5, 2}, {5, 8}, {6, 10}, {7, 8}, {8, 10}, {9, 8}});
    });
    t[5] = s([](Symbol& y) { // haze
        y.stroke({{6, 6},
                  {7, 7},
                  {9, 7},
                  {10, 6},
                  {9, 5},
                  {7, 5},
                  {6, 6},
                  {5, 7},
                  {3, 7},
                  {2, 6},
                  {3, 5},
                  {5, 5},
                  {6, 6}});
    });
    t[6] = s([](Symbol& y) { y.dust(6); });
    t[7] = s([](Symbol& y) { y.dust(6).line(6, 1, 6, 11); });
    t[8] = s([](Symbol& y) { // dust whirls
        y.open(1).close(11);
        y.stroke(
            {{6, 6}, {8, 8}, {7, 10}, {5, 10}, {4, 8}, {8, 4}, {7, 2}, {5, 2}, {4, 4}, {6, 6}});
    });
    t[9] = s([](Symbol& y) { y.open(0).close(12).duststorm(6); });

    // 10-19: mist, shallow fog, lightning, precipitation in sight, squalls,
    // funnel cloud.
    t[10] = s([](Symbol& y) { y.line(3, 7, 9, 7).line(3, 5, 9, 5); });
    t[11] = s([](Symbol& y) { y.line(2, 7, 10, 7).line(2, 4, 5, 4).line(7, 4, 10, 4); });
    t[12] = s([](Symbol& y) { y.line(3, 7, 9, 7).line(1, 4, 11, 4); });
    t[13] = s([](Symbol& y) {
        y.stroke({{8, 10}, {3, 6}, {8, 2}});
        y.stroke({{6, 2}, {8, 2}, {7, 4}});
    });
    t[14] = s([](Symbol& y) { y.stroke({{3, 3}, {4, 5}, {8, 5}, {9, 3}}).dot(6, 8); });
    t[15] = s([](Symbol& y) { y.close(3).open(9).dot(6, 6); });
    t[16] = s([](Symbol& y) { y.open(3).close(9).dot(6, 6); });
    t[17] = s([](Symbol& y) { y.shift(0, 1).thunder(); });
    t[18] = s([](Symbol& y) { y.stroke({{3, 10}, {6, 2}, {9, 10}}).line(4, 7, 8, 7); });
    t[19] = s([](Symbol& y) { y.close(4).open(8); });

    // 20-29: during the preceding hour, not at the time (bracket).
    t[20] = s([](Symbol& y) { y.bracket(11).comma(5, 6); });
    t[21] = s([](Symbol& y) { y.bracket(11).dot(5, 6); });
    t[22] = s([](Symbol& y) { y.bracket(11).star(5, 6); });
    t[23] = s([](Symbol& y) { y.bracket(11).star(5, 4).dot(5, 9); });
    t[24] = s([](Symbol& y) { y.bracket(11).wave(1); });
    t[25] = s([](Symbol& y) { y.bracket(11).shower(5, 5).dot(5, 8); });
    t[26] = s([](Symbol& y) { y.bracket(11).shower(5, 5).star(5, 8); });
    t[27] = s([](Symbol& y) { y.bracket(11).shower(5, 5).pellet(5, 8, true); });
    t[28] = s([](Symbol& y) { y.bracket(11).fog(2); });
    t[29] = s([](Symbol& y) { y.bracket(11).shift(-1, 0).thunder(); });

    // 30-39: duststorm, sandstorm, drifting and blowing snow.
    for (int32_t k = 0; k < 6; ++k) {
        t[static_cast<std::size_t>(30 + k)] = s([k](Symbol& y) {
            y.duststorm(6, k >= 3);
            if (k % 3 == 0) y.bar(11);
            if (k % 3 == 2) y.bar(1);
        });
    }
    t[36] = s([](Symbol& y) { y.line(2, 7, 10, 7).arrow(2, 10, 4); });
    t[37] = s([](Symbol& y) { y.line(2, 8, 10, 8).arrow(2, 10, 5).arrow(2, 10, 3); });
    t[38] = s([](Symbol& y) { y.line(2, 5, 10, 5).arrow(2, 10, 8); });
    t[39] = s([](Symbol& y) { y.line(2, 4, 10, 4).arrow(2, 10, 9).arrow(2, 10, 7); });

    // 40-49: fog.
    t[40] = s([](Symbol& y) { y.open(0).close(12).fog(3); });
    t[41] = s([](Symbol& y) {
        for (int32_t row : {8, 6, 4})
            y.line(2, row, 5, row).line(7, row, 10, row);
    });
    t[42] = s([](Symbol& y) { y.fog(3, true).bar(11); });
    t[43] = s([](Symbol& y) { y.fog(3).bar(11); });
    t[44] = s([](Symbol& y) { y.fog(3, true); });
    t[45] = {-304, 904, -306, 906, -308, 908};
    t[46] = s([](Symbol& y) { y.fog(3, true).bar(1); });
    t[47] = s([](Symbol& y) { y.fog(3).bar(1); });
    t[48] = s([](Symbol& y) { y.fog(3, true).stroke({{3, 10}, {6, 2}, {9, 10}}); });
    t[49] = s([](Symbol& y) { y.fog(3).stroke({{3, 10}, {6, 2}, {9, 10}}); });

    // 50-99: drizzle, rain, snow, showers, thunderstorms.
    for (int32_t k = 0; k < 6; ++k) {
        t[static_cast<std::size_t>(50 + k)] = s(
            [k](Symbol& y) { intensity(k, 3, [&](int32_t a, int32_t b) { y.comma(a, b + 1); }); });
        t[static_cast<std::size_t>(60 + k)] =
            s([k](Symbol& y) { intensity(k, 2, [&](int32_t a, int32_t b) { y.dot(a, b); }); });
        t[static_cast<std::size_t>(70 + k)] =
            s([k](Symbol& y) { intensity(k, 3, [&](int32_t a, int32_t b) { y.star(a, b); }); });
    }
    t[61] = {-30406, 30406, -30806, 30806};
    t[56] = s([](Symbol& y) { y.wave(2).comma(4, 7); });
    t[57] = s([](Symbol& y) { y.wave(2).comma(4, 7).comma(8, 6); });
    t[58] = s([](Symbol& y) { y.comma(6, 9).dot(6, 4); });
    t[59] = s([](Symbol& y) { y.comma(6, 10).dot(6, 6).comma(6, 3); });
    t[66] = s([](Symbol& y) { y.wave(2).dot(4, 7); });
    t[67] = s([](Symbol& y) { y.wave(2).dot(4, 7).dot(8, 5); });
    t[68] = s([](Symbol& y) { y.star(6, 4).dot(6, 9); });
    t[69] = s([](Symbol& y) { y.star(6, 6).dot(6, 10).dot(6, 2); });
    t[76] = s([](Symbol& y) { // ice prisms
        y.line(2, 6, 10, 6);
        y.stroke({{3, 7}, {2, 6}, {3, 5}}).stroke({{9, 7}, {10, 6}, {9, 5}});
    });
    t[77] = s([](Symbol& y) { // snow grains
        y.stroke({{4, 4}, {8, 4}, {6, 8}, {4, 4}}).line(1, 6, 11, 6);
    });
    t[78] = s([](Symbol& y) { // star-like crystals
        y.line(5, 5, 7, 7).line(5, 7, 7, 5).line(1, 6, 4, 6).line(8, 6, 11, 6);
    });
    t[79] = s([](Symbol& y) { y.stroke({{3, 3}, {9, 3}, {6, 9}, {3, 3}}); }); // ice pellets

    t[80] = s([](Symbol& y) { y.shower(6, 5).dot(6, 8); });
    t[81] = s([](Symbol& y) { y.shower(6, 5, 1).dot(6, 8); });
    t[82] = s([](Symbol& y) { y.shower(6, 5, 0, true).dot(6, 8); });
    t[83] = s([](Symbol& y) { y.shower(6, 5).star(6, 11).dot(6, 7); });
    t[84] = s([](Symbol& y) { y.shower(6, 5, 1).star(6, 11).dot(6, 7); });
    t[85] = s([](Symbol& y) { y.shower(6, 5).star(6, 9); });
    t[86] = s([](Symbol& y) { y.shower(6, 5, 1).star(6, 9); });
    t[87] = s([](Symbol& y) { y.shower(6, 5).pellet(6, 8, false); });
    t[88] = s([](Symbol& y) { y.shower(6, 5, 1).pellet(6, 8, false); });
    t[89] = s([](Symbol& y) { y.shower(6, 5).pellet(6, 8, true); });
    t[90] = s([](Symbol& y) { y.shower(6, 5, 1).pellet(6, 8, true); });
    // 91-94: thunderstorm during the preceding hour, precipitation now.
    t[91] = s([](Symbol& y) { y.shift(-3, 1).thunder().shift(0, 0).bracket(8).dot(11, 6); });
    t[92] =
        s([](Symbol& y) { y.shift(-3, 1).thunder().shift(0, 0).bracket(8).dot(11, 4).dot(11, 8); });
    t[93] = s([](Symbol& y) { y.shift(-3, 1).thunder().shift(0, 0).bracket(8).star(11, 6); });
    t[94] = s(
        [](Symbol& y) { y.shift(-3, 1).thunder().shift(0, 0).bracket(8).star(11, 4).star(11, 9); });
    t[95] = {-30609, 30609, -407, 807, 605, 902, 903, 902, 802, -502, 507};
    t[96] = s([](Symbol& y) { y.thunder().pellet(6, 9, true); });
    t[97] = s([](Symbol& y) { y.thunder(2).dot(6, 9); });
    t[98] = s([](Symbol& y) {
        y.shift(0, -1).thunder().shift(0, 0);
        y.stroke({{8, 11}, {7, 12}, {5, 12}, {4, 11}, {8, 8}, {7, 7}, {5, 7}, {4, 8}});
        y.arrow(2, 10, 9);
    });
    t[99] = s([](Symbol& y) { y.thunder(2).pellet(6, 9, true); });
    return t;
}

std::array<Codes, 51> make_special() {
    std::array<Codes, 51> t;
    t[0] = {-101, 111, 1111, 1101, 101};
    t[1] = with_fill(t[0]);
    t[2] = ring(16, 0, 5, 5);
    t[3] = with_fill(t[2]);
    t[4] = {-102, 1102, 611, 102};
    t[5] = with_fill(t[4]);
    t[6] = {-601, 1106, 611, 106, 601};
    t[7] = with_fill(t[6]);
    t[8] = ring(10, std::numbers::pi / 2, 5.4, 2.2);
    t[9] = with_fill(t[8]);
    t[10] = {-210, 410, 407, 807, 810, 1010, 1001, 801, 805, 405, 401, 201, 210};
    t[11] = {-210, 410, 403, 1003, 1001, 201, 210};
    t[12] = with_fill(t[10]);
    t[13] = with_fill(t[11]);
    return t;
}

std::array<Codes, 7> make_past_weather() {
    std::array<Codes, 7> t;
    const auto s = [](auto build) {
        Symbol sym;
        build(sym);
        return sym.codes();
    };
    t[0] = s([](Symbol& y) { y.duststorm(6); });          // 3: duststorm, blowing snow
    t[1] = s([](Symbol& y) { y.fog(3); });                // 4: fog
    t[2] = s([](Symbol& y) { y.comma(6, 7); });           // 5: drizzle
    t[3] = {-30606, 30606};                               // 6: rain
    t[4] = s([](Symbol& y) { y.star(6, 6); });            // 7: snow
    t[5] = {-307, 601, 907, 307};                         // 8: showers
    t[6] = s([](Symbol& y) { y.shift(0, 1).thunder(); }); // 9: thunderstorm
    return t;
}

std::span<const int32_t> entry(const Codes& c) {
    return {c.data(), c.size()};
}

} // namespace

std::span<const int32_t> present_weather_symbol(int32_t code) {
    static const std::array<Codes, 100> table = make_present_weather();
    // Codes above 99 that no table names draw as the symbol of their last
    // two digits.
    switch (code) {
    case 103:
    case 104:
    case 105:
    case 107:
    case 201:
    case 202:
    case 203:
        code %= 100;
        break;
    default:
        break;
    }
    if (code < 0 || code > 99) return {};
    return entry(table[static_cast<std::size_t>(code)]);
}

std::span<const int32_t> special_symbol(int32_t code) {
    static const std::array<Codes, 51> table = make_special();
    if (code < 0 || code > 50) return {};
    return entry(table[static_cast<std::size_t>(code)]);
}

std::span<const int32_t> past_weather_symbol(int32_t code) {
    static const std::array<Codes, 7> table = make_past_weather();
    if (code < 3 || code > 9) return {};
    return entry(table[static_cast<std::size_t>(code - 3)]);
}

} // namespace nimbo
