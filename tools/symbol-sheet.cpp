// Draws the review sheet of the stroke text and the station symbols and
// saves it as a PNG: both stroke fonts, every present-weather, special and
// past-weather symbol labelled with its code (as drawn, and three times
// larger), sky cover, pressure tendencies, wind barbs and arrows at sample
// speeds, and every front of the shipped pattern table.
//
//   symbol-sheet OUT.PNG
#include <QImage>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/options.h"
#include "graphics/attributes.h"
#include "graphics/pen.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics/special_lines.h"
#include "graphics/stroke_font.h"
#include "graphics/stroke_text.h"
#include "graphics/symbol_tables.h"
#include "graphics/symbols.h"
#include "graphics/wind.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;

constexpr int32_t kWidth = 1400, kHeight = 2250;
const int32_t kBlack = WRGB(0, 0, 0);

// A label in the kit's own text, its top left at the pixel (x, y).
void label(int32_t x, int32_t y, const std::string& text, int32_t rgb = WRGB(90, 90, 90)) {
    float wx, wy;
    IGrUnitsFromPixels(static_cast<float>(x), static_cast<float>(y), wx, wy);
    IGrColourN(rgb);
    IGrCharOut(wx, wy, text);
}

void heading(int32_t y, const std::string& text) {
    label(20, y, text, WRGB(0, 0, 160));
}

void solid(int32_t width) {
    int32_t a, b, c, d;
    nimbo::DrawStatus st;
    DSLINE(1, 1, width, 1, a, b, c, d, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
}

// One line of text in a font at a size, starting at (x, y).
void font_line(int32_t font, int32_t x, int32_t y, const std::string& text, float size) {
    nimbo::DrawStatus st;
    IGrColourN(kBlack);
    if (font == 1)
        ITEXT1(x, y, text, 0, 0, 0, size, st);
    else
        ITEXT2(x, y, text, 0, 0, 0, size, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
}

// The characters 33 to 126 and the degree sign.
std::string every_glyph(int32_t first, int32_t last) {
    std::string s;
    for (int32_t c = first; c <= last; ++c)
        s += static_cast<char>(c);
    return s;
}

int32_t fonts(int32_t top) {
    heading(top, "STROKE FONTS 1 AND 2: AS DRAWN, AND THREE TIMES LARGER");
    int32_t y = top - 30;
    const std::string all = every_glyph(33, 126) + static_cast<char>(nimbo::kDegreeSign);
    for (int32_t font : {1, 2}) {
        label(20, y + 6, "FONT " + std::to_string(font));
        font_line(font, 90, y, all, 1.0f);
        y -= 16;
        font_line(font, 90, y, every_glyph(33, 64), 3.0f);
        y -= 34;
        font_line(font, 90, y, every_glyph(65, 96), 3.0f);
        y -= 34;
        font_line(font, 90, y, every_glyph(97, 126) + static_cast<char>(nimbo::kDegreeSign), 3.0f);
        y -= 40;
    }
    // Escapes, lines, boxes.
    std::string t = "1004";
    nimbo::DrawStatus st;
    DRWBLK.TXTJST = 1;
    DRWBLK.TXTBOX = 222;
    DTEXT(0, 120, float(y - 10), t, 4, 0, 0, 0, st);
    DRWBLK.TXTBOX = 223;
    t = "1032";
    DTEXT(0, 200, float(y - 10), t, 4, 0, 0, 0, st);
    DRWBLK.TXTBOX = 0;
    DRWBLK.TXTJST = 0;
    ITXSY(3, 0, 0, 0, 0, 0, 280, float(y - 10), "546", 3, st);
    ITXSY(6, 0, 0, 0, 0, 0, 360, float(y - 10), "12.5", 4, st);
    ITXSY(10, 0, 0, 0, 0, 0, 480, float(y - 10), "UNDER", 5, st);
    ITXSY(13, 0, 0, 0, 0, 0, 560, float(y - 10), "OVER", 4, st);
    std::string esc = "\\260 \\\\ \\ab";
    DTEXT(0, 660, float(y - 10), esc, static_cast<int32_t>(esc.size()), 0, 0, 0, st);
    std::string two = "TWO\rLINES";
    DTEXT(0, 780, float(y - 10), two, 9, 0, 0, 0, st);
    std::string turned = "TURNED 30";
    DTEXT(0, 880, float(y - 10), turned, 9, 30, 0, 0, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
    label(20, y - 40,
          "PENNANTS 222, 223; ITXSY 3, 6, 10, 13; ESCAPES \\260 \\\\ \\ab; TWO LINES; ROTATION 30");
    return y - 70;
}

// A table of symbols: ten to a row, as drawn and three times larger.
int32_t symbol_table(int32_t top, const std::string& title, const std::vector<int32_t>& codes,
                     void (*draw)(int32_t, int32_t, int32_t, int32_t, int32_t, float,
                                  nimbo::DrawStatus&),
                     float size) {
    heading(top, title);
    const int32_t cell = 66, small = 34;
    nimbo::DrawStatus st;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int32_t col = static_cast<int32_t>(i % 10), row = static_cast<int32_t>(i / 10);
        const int32_t x = 60 + col * cell, y = top - 50 - row * cell;
        label(x - 28, y + 30, std::to_string(codes[i]));
        solid(1);
        draw(codes[i], x, y, 0, 0, 3 * size, st);
        const int32_t sx = 760 + col * small, sy = top - 50 - row * small;
        solid(1);
        draw(codes[i], sx, sy, 0, 0, size, st);
    }
    const int32_t rows = static_cast<int32_t>((codes.size() + 9) / 10);
    return top - 30 - rows * cell;
}

std::vector<int32_t> range(int32_t first, int32_t last) {
    std::vector<int32_t> v;
    for (int32_t c = first; c <= last; ++c)
        v.push_back(c);
    return v;
}

int32_t station(int32_t top) {
    heading(top, "SKY COVER 0-9 AND MISSING; PRESSURE TENDENCY AT THE STATION MODEL'S OFFSETS");
    const int32_t y = top - 40;
    nimbo::DrawStatus st;
    for (int32_t k = 0; k <= 10; ++k) {
        const float code = k == 10 ? -9999.0f : float(k);
        const float x = 40.0f + 50.0f * k, py = float(y);
        const int32_t zero = 0;
        label(int32_t(x) - 8, y + 26, k == 10 ? "M" : std::to_string(k));
        GSKY(1, {&code, 1}, {&x, 1}, {&py, 1}, {&zero, 1}, {&zero, 1}, st);
    }
    // At the station model's offsets, 8 across and 1 up.
    const float tendencies[] = {15, 1003, 2120, 3000, 4999, 5015, 6008, 7150, 8999, 3015};
    for (int32_t k = 0; k < 10; ++k) {
        const float x = 580.0f + 80.0f * k, py = float(y);
        const int32_t xo = 8, yo = 1;
        label(int32_t(x), y + 26, std::to_string(int32_t(tendencies[k])));
        GPTND(1, {&tendencies[k], 1}, {&x, 1}, {&py, 1}, {&xo, 1}, {&yo, 1}, st);
    }
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
    return y - 50;
}

int32_t winds(int32_t top) {
    heading(top, "BARBS (NORTH WIND, THEN A SOUTHERN STATION), ARROWS AND CALM");
    const float speeds[] = {0.3f, 2, 5, 10, 13, 25, 47.5f, 50, 65, 105, 150, 175};
    nimbo::DrawStatus st;
    int32_t y = top - 90;
    for (int32_t k = 0; k < 12; ++k) {
        const float x = 50.0f + 85.0f * k, py = float(y);
        const float dir = 0, s = speeds[k];
        label(int32_t(x) - 10, y + 80, std::to_string(s).substr(0, 4));
        DBARB(1, {&x, 1}, {&py, 1}, {&s, 1}, {&dir, 1}, st);
        const float dir2 = 300, s2 = -speeds[k], py2 = py - 70;
        DBARB(1, {&x, 1}, {&py2, 1}, {&s2, 1}, {&dir2, 1}, st);
    }
    y -= 150;
    const float arrow_speeds[] = {0, 5, 10, 20, 40};
    for (int32_t k = 0; k < 5; ++k) {
        const float x = 60.0f + 150.0f * k, py = float(y);
        const float dir = 270, s = arrow_speeds[k];
        label(int32_t(x), y + 20, "ARROW " + std::to_string(int32_t(s)));
        DARRW(1, {&x, 1}, {&py, 1}, {&s, 1}, {&dir, 1}, st);
    }
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
    return y - 40;
}

int32_t fronts(int32_t top) {
    heading(top, "EVERY FRONT OF THE PATTERN TABLE (WIDTH 3, THE POINTS RUN LEFT TO RIGHT)");
    int32_t y = top - 50;
    int32_t col = 0;
    for (int32_t k = 0; k < nimbo::DrwBlk::kPatterns; ++k) {
        const int32_t type = DRWBLK.PATTYP[k];
        if (type <= 0) continue;
        const int32_t x0 = 40 + col * 450;
        label(x0, y + 30,
              "TYPE " + std::to_string(type) + " (ENTRY " + std::to_string(k + 1) + ")");
        std::vector<float> x, yy;
        for (int32_t i = 0; i <= 40; ++i) {
            x.push_back(float(x0 + 10 * i));
            yy.push_back(float(y) + 12.0f * std::sin(i * 0.25f));
        }
        int32_t a, b, c, d;
        nimbo::DrawStatus e;
        float f;
        DSSPLN(type, 0, 1, 0, 3, a, b, c, f, d, e);
        DRWBLK.SLNDIR = 1;
        IGrColourN(WRGB(0, 110, 0));
        DSPLN(x, yy, e);
        nimbo::ignore_status(e); // a sheet of samples: what it draws is looked at
        if (++col == 3) {
            col = 0;
            y -= 70;
        }
    }
    return y - 70;
}

} // namespace

constexpr const char* kUsage =
    "usage: symbol-sheet OUT.PNG\n"
    "Draws the review sheet of the stroke text and the station symbols (weather,\n"
    "sky cover, tendencies, wind barbs and arrows, fronts) and saves it as OUT.PNG.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "symbol-sheet", kUsage)) return *stop;
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int qt_argc = 1;
    nimbo::kit_start(qt_argc, argv, true);
    // A program folder of its own, seeded with the shipped tables.
    const auto home = std::filesystem::temp_directory_path() /
                      ("nimbo-symbol-sheet-" + std::to_string(::getpid()));
    nimbo::set_program_folder(home, true);
    nimbo::open_window(nimbo::kMainWindow, kWidth, kHeight);
    SETGRAPHICSPARMS();
    DINIT();
    GINIT();
    HINIT();
    DRWBLK.SPCCLR = {
        kBlack,        WRGB(0, 0, 200), WRGB(200, 0, 0), WRGB(0, 120, 0), WRGB(140, 0, 140),
        WRGB(0, 0, 0), WRGB(0, 120, 0), kBlack};
    DRWBLK.SPCSIZ = 3.0f;
    DRWBLK.SPCWID = 1;

    int32_t y = kHeight - 10;
    y = fonts(y);
    y = symbol_table(y, "PRESENT WEATHER 0-99 (THREE TIMES LARGER, AND AS DRAWN AT THE RIGHT)",
                     range(0, 99), IWTHR, 2.2f * DRWBLK.SYMBAS / 3);
    std::vector<int32_t> more{103, 104, 105, 107, 201, 202, 203};
    y = symbol_table(y, "PRESENT WEATHER ABOVE 99", more, IWTHR, 2.2f * DRWBLK.SYMBAS / 3);
    y = symbol_table(y, "SPECIAL SYMBOLS 0-13 (AT SIZE 1.5)", range(0, 13), ISPCL,
                     1.5f * DRWBLK.SYMBAS / 3);
    y = symbol_table(y, "PAST WEATHER 3-9", range(3, 9), IPWTH, 2.2f * DRWBLK.SYMBAS / 3);
    solid(1);
    y = station(y);
    y = winds(y);
    fronts(y);

    const QImage img = nimbo::window_image(nimbo::kMainWindow);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    if (!img.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
