#include "graphics/grftxt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "kit/presentation.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/surface.h"

namespace {

using nimbo::ShownRows;
using WrittenRows = ShownRows::Written;
using TitleRows = ShownRows::TitleRows;
using Titles = ShownRows::Titles;

std::map<int32_t, WrittenRows>& written_rows() {
    static std::map<int32_t, WrittenRows> rows;
    return rows;
}

// A line began: its first row clears the last line's rows.
bool replacing = false;

// The windows whose picture has title rows of its own.
std::map<int32_t, TitleRows>& titled() {
    static std::map<int32_t, TitleRows> windows;
    return windows;
}
NIMBO_RECORD_RESET(written_rows, written_rows().clear(), titled().clear(), replacing = false);

void clear_written_rows() {
    using namespace nimbo;
    const auto it = written_rows().find(current_window());
    if (it == written_rows().end()) return;
    // Row by row: the title rows of the picture between them stay.
    const int32_t height = std::max(PNLBLK.row_height, 1);
    for (const auto& [top, right] : it->second.row_right)
        WindowClear(SETBLK.background.value(), 0, top, right, top + height - 1);
    written_rows().erase(it);
}

} // namespace

int32_t nimbo::text_row_top(int32_t n) {
    const PnlBlk& p = PNLBLK;
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(p.sx, (p.rows_fit - static_cast<float>(n)) * p.row_world, ix, iy, true);
    return std::max(0, iy - 1);
}

void nimbo::replace_line_rows(bool on) {
    replacing = on;
    if (on)
        for (auto& [window, titles] : titled())
            titles.drawn = Titles::kEarlierLine;
}

void nimbo::titles_of_earlier_macro_lines() {
    for (auto& [window, titles] : titled())
        if (titles.drawn == Titles::kThisLine) titles.drawn = Titles::kEarlierMacroLine;
}

void nimbo::forget_line_rows() {
    written_rows().erase(nimbo::current_window());
    titled().erase(nimbo::current_window());
}

void nimbo::keep_rows_with_picture() {
    const int32_t window = nimbo::current_window();
    const auto it = written_rows().find(window);
    const int32_t last = it == written_rows().end() ? 0 : it->second.last_row;
    if (it != written_rows().end()) written_rows().erase(it);
    // The map begins under the title rows of every group of the line.
    const PixelBox area = label_area();
    titled()[window] = {Titles::kThisLine, last,
                        PNLBLK.height - static_cast<int32_t>(std::ceil(area.y1))};
}

void nimbo::keep_rows_off_diagram(int32_t top) {
    titled()[nimbo::current_window()] = {Titles::kThisLine, nimbo::PNLBLK.text_rows, top};
}

nimbo::ShownRows nimbo::shown_rows() {
    ShownRows r;
    const int32_t window = current_window();
    if (const auto w = written_rows().find(window); w != written_rows().end())
        r.written = w->second;
    if (const auto t = titled().find(window); t != titled().end()) r.titles = t->second;
    return r;
}

void nimbo::put_back_rows(const ShownRows& rows) {
    const int32_t window = current_window();
    written_rows().erase(window);
    titled().erase(window);
    if (rows.written) written_rows()[window] = *rows.written;
    if (rows.titles) titled()[window] = *rows.titles;
}

bool nimbo::line_drew_titles() {
    return std::any_of(titled().begin(), titled().end(),
                       [](const auto& t) { return t.second.drawn != Titles::kEarlierLine; });
}

std::vector<int32_t> nimbo::rows_under_titles() {
    const PnlBlk& p = PNLBLK;
    const auto t = titled().find(current_window());
    std::vector<int32_t> rows;
    if (t == titled().end()) {
        // No title to keep clear of: the rows from the second on, down to
        // half the panel's.
        for (int32_t r = 2; r <= std::max(2, p.text_rows / 2); ++r)
            rows.push_back(r);
        return rows;
    }
    // Those between the last title row and the map.
    for (int32_t r = t->second.last_row + 1; r < p.text_rows; ++r) {
        if (text_row_top(r) + p.row_height > t->second.map_top) break;
        rows.push_back(r);
    }
    return rows;
}

void GRFTXT(int32_t row, int32_t, int32_t, std::string_view text, int32_t length) {
    using namespace nimbo;
    const PnlBlk& p = PNLBLK;
    const int32_t n = row == 0 ? 1 : row;

    // Row n's text stands n rows below the top row position; its band is
    // the text's own cell, one row height from the text's top, from the
    // panel's first column to 90 characters or the text's end, so that no
    // map stroke crosses the text and a row never wipes a neighbour. Row 2
    // clears everything above it as well.
    const float y = (p.rows_fit - static_cast<float>(n)) * p.row_world;
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(p.sx, y, ix, iy, true);
    const int32_t text_top = text_row_top(n);
    const int32_t bottom = text_top + std::max(p.row_height, 1) - 1;
    if (replacing) {
        replacing = false;
        clear_written_rows();
    }

    // The rows' font comes from the row height: its cell is one row.
    WGrTextFont(103, 0, p.cell_width, p.row_world);
    IGrColourN(SETBLK.text.value());
    IGrPenWidth(0);
    const auto n_chars =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, length)), text.size());
    const std::string_view shown = text.substr(0, n_chars);
    std::size_t keep = shown.size();
    while (keep > 0 && (shown[keep - 1] == ' ' || shown[keep - 1] == '\0'))
        --keep;
    // A line longer than the panel is wide (a title in one of four panels)
    // is drawn with narrower characters, whole, rather than cut at the edge;
    // beside a fill's key it keeps left of the key's column. The font's
    // widths come in whole steps: narrowed again until it fits.
    int32_t w = 0, h = 0;
    const ColourKeyColumn key = colour_key_column();
    const bool beside_key = key.drawn && key.top <= bottom && text_top <= key.bottom;
    const int32_t room = std::max(1, (beside_key ? key.left : p.width) - 2);
    float width = p.cell_width;
    nimbo::text_extent_pixels(shown.substr(0, keep), w, h);
    for (int tries = 0; w > room && tries < 8; ++tries) {
        width *= 0.995f * static_cast<float>(room) / static_cast<float>(w);
        WGrTextFont(103, 0, width, p.row_world);
        nimbo::text_extent_pixels(shown.substr(0, keep), w, h);
    }
    WrittenRows& written = written_rows()[current_window()];
    int32_t& row_right = written.row_right[text_top];
    const int32_t right = std::max({90 * p.char_width, ix + w + p.char_width, row_right});
    row_right = right;
    WindowClear(SETBLK.background.value(), 0, row == 2 ? 0 : text_top, right, bottom);
    written.last_row = std::max(written.last_row, n);
    IGrCharOut(p.sx, y, shown);
    runlog::line(shown.substr(0, keep));
}

std::vector<std::string> nimbo::rows_fitting(std::string_view text) {
    const PnlBlk& p = PNLBLK;
    WGrTextFont(103, 0, p.cell_width, p.row_world);
    const int32_t room = std::max(1, p.width - 2);
    // GRFTXT narrows a row wider than the panel: to three quarters of the
    // rows' width it stays easy to read.
    const auto fits = [room](const std::string& row) {
        int32_t w = 0, h = 0;
        text_extent_pixels(row, w, h);
        return 3 * w <= 4 * room;
    };
    std::vector<std::string> rows;
    std::string row;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        at = std::min(text.find(' ', start), text.size());
        const std::string word(text.substr(start, at - start));
        if (!row.empty() && !fits(row + " " + word)) {
            rows.push_back(row);
            row.clear();
        }
        row += " " + word;
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

void nimbo::message_row(int32_t row, int32_t a, int32_t b, std::string_view text, int32_t length) {
    if (const auto t = titled().find(current_window()); t != titled().end() &&
                                                        t->second.drawn != Titles::kThisLine &&
                                                        row >= 2 && row <= t->second.last_row)
        row = 1;
    GRFTXT(row, a, b, text, length);
}
