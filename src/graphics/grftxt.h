// Text rows drawn on the graphics area.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Clears text row `row` (row 0 in row 1's place; row 2 clears everything
// above it too), draws the first `length` characters of the text there in
// the rows' font (one row height tall) and copies them to the run log. a
// and b are not used.
void GRFTXT(int32_t row, int32_t a, int32_t b, std::string_view text, int32_t length);

namespace nimbo {

// What the text rows of a window hold of the picture it shows: the rows
// written since they were last cleared or covered, and the picture's title
// rows. Kept with a picture that is put back in its window, so that the
// rows written after keep clear of its titles, and clear what stands there.
struct ShownRows {
    // The last row number of the rows written, and each row's right end
    // (by its top pixel row; a title may run past 90 columns), so that the
    // rows are cleared one by one, and a row written again clears what a
    // longer text left there.
    struct Written {
        int32_t last_row = 0;
        std::map<int32_t, int32_t> row_right;
    };
    // Title rows drawn by the line under way (kept from its own rows), by an
    // earlier line of the macro under way or by an earlier line (kept from
    // this line's messages too); the last title row and the first pixel row
    // of the picture's map under them.
    enum class Titles { kThisLine, kEarlierMacroLine, kEarlierLine };
    struct TitleRows {
        Titles drawn = Titles::kThisLine;
        int32_t last_row = 0, map_top = 0;
    };
    std::optional<Written> written;
    std::optional<TitleRows> titles;
};
// Those of the current window; put back with its picture.
ShownRows shown_rows();
void put_back_rows(const ShownRows& rows);

// The rows a command line wrote stay on its picture until the next line
// writes one: its first row clears them (in the current window) so that no
// row of the last line stands under its own. A line that writes none
// leaves them. A picture drawn anew over the whole window (the map put
// back) has covered them already.
void replace_line_rows(bool on);
void forget_line_rows();
// A macro's next line begins: the title rows its earlier lines drew are
// kept from this line's messages, as a typed line keeps the last line's
// (message_row), so that a line that fails leaves the picture whole. They
// stay the typed line's own (line_drew_titles), and the rows those lines
// wrote stay beside them.
void titles_of_earlier_macro_lines();
// The rows written so far are the picture's own (its title lines): a next
// line's rows leave them, and that line's messages for row 2, where the
// title's first line stands, go to row 1 (message_row), so that a line
// that draws nothing leaves the picture whole. A picture drawn anew over
// the whole window (forget_line_rows) ends this.
void keep_rows_with_picture();
// The picture on display (a diagram) stands from pixel row `top` down
// beside rows of its own, with no title lines: a later line's messages
// take the first row alone (the rest of what they say is cut there and
// kept in the log), and those written for a row below it go to the first
// row, so that the diagram and its rows stay whole.
void keep_rows_off_diagram(int32_t top);
// The text broken at its blanks into rows that each fit the current
// panel's width in the rows' font, narrowed (as GRFTXT narrows a row wider
// than the panel) to no less than three quarters of its width; each
// continuation row is led by a blank as the text is, and a word wider than
// that stands in a row of its own. None for a blank text.
std::vector<std::string> rows_fitting(std::string_view text);
// True when the line under way (a macro's earlier lines too) drew a
// picture's title lines in one of the windows (they are kept with it).
bool line_drew_titles();
// The rows of the current panel that a message running past the first row
// goes on: those between the title rows of the picture kept and its map,
// or, without a kept title, from the second row down to half the panel's.
std::vector<int32_t> rows_under_titles();
// The top pixel row (from the window's top) of text row n of the current
// panel.
int32_t text_row_top(int32_t n);
// A message row of the text rows (their painter): as GRFTXT, in row 1 for
// the rows of the title lines while an earlier line's picture keeps them.
void message_row(int32_t row, int32_t a, int32_t b, std::string_view text, int32_t length);

} // namespace nimbo
