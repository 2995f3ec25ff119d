#include "planview/screen_text.h"

#include <algorithm>
#include <string>

#include "command/words.h"
#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "graphics/grftxt.h"
#include "kit/strings.h"
#include "planview/label_files.h"
#include "planview/statuses.h"

namespace nimbo {

namespace {

constexpr int32_t kTextWidth = 80;
constexpr int32_t kLastRow = 30;

// Draws a line on row r: rows above 4 are drawn 80 wide, the others at the
// line's trimmed length; a label line whole (its 132 characters at most,
// narrowed to the panel's width where it is longer), any other line cut at
// 80. A label line with no text leaves the row as it was.
void draw_row(int32_t r, std::string_view line, bool label) {
    int32_t length = std::min<int32_t>(static_cast<int32_t>(len_trim(line)),
                                       label ? static_cast<int32_t>(C132().size()) : kTextWidth);
    if (length == 0 && label) return;
    std::string text(line.substr(0, static_cast<std::size_t>(length)));
    if (length < kTextWidth && r < 4) {
        text.resize(kTextWidth, ' ');
        length = kTextWidth;
    }
    GRFTXT(r, 1, 2, text, length);
}

// Every closed label page, line k of a page on row ROWTAG + k.
void replay_pages() {
    int32_t mode = 1, rowtag = 0, r = 0;
    bool last_page = false, page_end = false, got = false;
    int16_t header = 0;
    C132 text;
    while (true) {
        const int32_t asked = mode;
        GETLBL(mode, rowtag, last_page, page_end, got, header, text);
        if (asked != 0) r = rowtag;
        if (got) {
            r = std::min(r + 1, kLastRow);
            LBLCOM.LBLREC = text;
            LBLCOM.LBLLEN = static_cast<int16_t>(text.len_trim());
            draw_row(r, text.view(), true);
        } else if (!page_end) {
            break; // nothing read and no end: the walk cannot go on
        }
        if (!page_end) continue;
        if (last_page) break;
        mode = 2;
    }
}

// The kept LTX lines join the open page, each after the text already on
// its line.
void move_kept_lines() {
    int16_t state = 1;
    int32_t row = 0;
    C132 text;
    do {
        GTMPLBL(state, row, text);
        if (state == -2) return;
        bool close = false;
        LabelFileStatus status;
        SAVLBL(row, 0, text.view(), true, close, status);
        // A label file failure has its line in the log already: the text stands.
        ignore_status(status);
    } while (state == 0);
}

} // namespace

std::string text_work_line(std::span<const C10> words, std::span<const char> delims,
                           int32_t nwords) {
    const std::size_t n = std::min(
        {static_cast<std::size_t>(std::clamp(nwords, 1, 17)), words.size(), delims.size()});
    std::string line;
    if (n == 0) return line;
    line.append(words[0].view().substr(5));
    line += delims[0];
    for (std::size_t k = 1; k < n; ++k) {
        line.append(words[k].view());
        line += delims[k];
    }
    line.resize(kTextWidth, ' ');
    IJustifyString(line, 'L');
    return line;
}

} // namespace nimbo

void SCRNTXT(const nimbo::C3& word, int32_t& row, std::span<const nimbo::C10> words,
             std::span<const char> delims, int32_t nwords) {
    using namespace nimbo;
    const bool text_word = word == "TXT" || word == "LTX";
    if (word == "LTX") LBLCOM.LTXSW = true;
    const std::string work = text_word ? text_work_line(words, delims, nwords) : std::string();

    if (word == "LTX") {
        row = std::max(row, 1);
        STMPLBL(row, work);
        return;
    }
    if (word == "TRX") {
        move_kept_lines();
        return;
    }
    if (word != "TXT" && word != "WRX") return;

    WTVLMLN(0, std::string(kTextWidth, ' '));
    const int32_t r = std::clamp(row, 1, kLastRow - 1);
    if (word == "WRX") {
        replay_pages();
        return;
    }
    const std::string_view typed = CMDTXT.view().substr(0, kTextWidth);
    draw_row(std::min(r + 1, kLastRow), typed, false);
}
