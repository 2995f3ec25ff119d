// Build step: writes the users' guide that Help > NIMBOSCAN Documentation
// opens, DOC\NIMBOSCAN Users Guide.pdf, from its text source in
// resources/DOC. The source's marks become the document's form: "#"
// lines are headings, "- " lines list items, lines indented four blanks
// code, "|" rows tables (the row under the first its header), and words
// between backquotes commands, set in Courier; the rest is Helvetica,
// wrapped to the page. Letter pages, the standard fonts (none embedded),
// each page numbered.
//
//   users-guide SOURCE.md OUT.pdf
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace {

constexpr const char* kUsage =
    "usage: users-guide SOURCE.md OUT.pdf\n"
    "Writes the guide SOURCE.md as the PDF OUT.pdf (headings, lists, tables and code\n"
    "set as such, letter pages), the users' guide that Help > NIMBOSCAN Documentation\n"
    "opens.\n";

// ---- The source's blocks --------------------------------------------------

enum class Kind { kHeading, kParagraph, kItem, kCode, kTable };

struct Block {
    Kind kind = Kind::kParagraph;
    std::string text;                           // heading, paragraph, item
    std::vector<std::string> lines;             // code
    std::vector<std::vector<std::string>> rows; // table, the header first
};

std::string trim(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// The cells of a table row: the text between its bars.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string s = trim(row);
    if (s.starts_with('|')) s.erase(0, 1);
    if (s.ends_with('|')) s.pop_back();
    std::size_t from = 0;
    for (std::size_t bar; (bar = s.find('|', from)) != std::string::npos; from = bar + 1)
        out.push_back(trim(std::string_view(s).substr(from, bar - from)));
    out.push_back(trim(std::string_view(s).substr(from)));
    return out;
}

bool separator_row(const std::string& line) {
    return line.starts_with("|") && line.find_first_not_of("|-: ") == std::string::npos;
}

std::vector<Block> blocks_of(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        lines.push_back(s);
    }
    std::vector<Block> out;
    bool open = false; // the last block takes continuation lines
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (trim(l).empty()) {
            open = false;
            continue;
        }
        if (l.starts_with("#")) {
            out.push_back({Kind::kHeading, trim(l.substr(l.find_first_not_of('#'))), {}, {}});
            open = false;
        } else if (l.starts_with("|")) {
            if (out.empty() || out.back().kind != Kind::kTable || !open)
                out.push_back({Kind::kTable, {}, {}, {}});
            if (!separator_row(l)) out.back().rows.push_back(cells(l));
            open = true;
        } else if (l.starts_with("    ") && !open) {
            if (out.empty() || out.back().kind != Kind::kCode ||
                (k > 0 && !lines[k - 1].starts_with("    ")))
                out.push_back({Kind::kCode, {}, {}, {}});
            out.back().lines.push_back(l.substr(4));
        } else if (l.starts_with("- ")) {
            out.push_back({Kind::kItem, trim(l.substr(2)), {}, {}});
            open = true;
        } else if (open &&
                   (out.back().kind == Kind::kParagraph || out.back().kind == Kind::kItem)) {
            out.back().text += " " + trim(l);
        } else {
            out.push_back({Kind::kParagraph, trim(l), {}, {}});
            open = true;
        }
    }
    return out;
}

// ---- Fonts and words ------------------------------------------------------

enum Font { kRegular, kBold, kMono };

// Advance widths of the printable ASCII characters (32 to 126), in
// thousandths of the font size: the standard Helvetica and Helvetica-Bold
// metrics; Courier's are 600 throughout.
constexpr std::array<short, 95> kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
constexpr std::array<short, 95> kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
constexpr char kBullet = '\x95'; // WinAnsiEncoding's bullet, 350 wide in Helvetica
// Courier beside the text: a little smaller, as its letters are wider.
constexpr double kMonoScale = 0.92;

double char_width(Font f, char c, double size) {
    if (f == kMono) return 0.6 * size * kMonoScale;
    const auto u = static_cast<unsigned char>(c);
    if (u == static_cast<unsigned char>(kBullet)) return 0.35 * size;
    const auto& table = f == kBold ? kHelveticaBold : kHelvetica;
    return (u >= 32 && u <= 126 ? table[u - 32] : 556) / 1000.0 * size;
}

struct Run {
    Font font = kRegular;
    std::string text;
};

// A word: what stands between two blanks, in one or more fonts
// ("(`HGHT" is a parenthesis and a command).
struct Word {
    std::vector<Run> runs;
};

double width(const Run& r, double size) {
    double w = 0;
    for (const char c : r.text)
        w += char_width(r.font, c, size);
    return w;
}
double width(const Word& w, double size) {
    double sum = 0;
    for (const Run& r : w.runs)
        sum += width(r, size);
    return sum;
}

// The words of a text: backquotes switch to Courier and back, and are
// themselves not shown.
std::vector<Word> words_of(const std::string& text, Font base) {
    std::vector<Word> out;
    bool code = false, in_word = false;
    for (const char c : text) {
        if (c == '`') {
            code = !code;
            continue;
        }
        if (c == ' ') {
            in_word = false;
            continue;
        }
        if (!in_word) out.push_back({});
        in_word = true;
        const Font f = code ? kMono : base;
        auto& runs = out.back().runs;
        if (runs.empty() || runs.back().font != f) runs.push_back({f, {}});
        runs.back().text += c;
    }
    return out;
}

// ---- Pages ----------------------------------------------------------------

constexpr double kPageWidth = 612, kPageHeight = 792;
constexpr double kLeft = 54, kRight = 558, kTop = 740, kBottom = 60;

// A PDF string literal: backslash and parentheses escaped, bytes outside
// printable ASCII written in octal.
std::string literal(const std::string& s) {
    std::string out = "(";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += ch;
        } else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + ")";
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

const char* font_name(Font f) {
    return f == kRegular ? "/F1" : f == kBold ? "/F2" : "/F3";
}

// The pages' drawing, from the top of the first page down.
class Document {
  public:
    Document() { new_page(); }

    double y() const { return y_; }
    // Room for `height` below the pen, on a new page when this one lacks it.
    void need(double height) {
        if (y_ - height < kBottom && y_ < kTop) new_page();
    }
    void down(double by) { y_ -= by; }
    void new_page() {
        pages_.emplace_back();
        y_ = kTop;
    }
    // One line of words from x on the baseline y, blanks between them.
    void line(const std::vector<Word>& words, double x, double y, double size);
    void fill(double x, double y, double w, double h, double grey) {
        pages_.back() += number(grey) + " g " + number(x) + ' ' + number(y) + ' ' + number(w) +
                         ' ' + number(h) + " re f 0 g\n";
    }
    void rule(double x1, double y1, double x2, double y2) {
        pages_.back() += "0.55 G 0.5 w " + number(x1) + ' ' + number(y1) + " m " + number(x2) +
                         ' ' + number(y2) + " l S 0 G\n";
    }
    bool write(const char* path, const std::string& title) const;

  private:
    std::vector<std::string> pages_;
    double y_ = kTop;
};

void Document::line(const std::vector<Word>& words, double x, double y, double size) {
    std::string s = "BT " + number(x) + ' ' + number(y) + " Td\n";
    Font current = kRegular;
    double current_size = -1;
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) s += literal(pending) + " Tj\n";
        pending.clear();
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::size_t r = 0; r < words[k].runs.size(); ++r) {
            const Run& run = words[k].runs[r];
            // The blank before a word is set in the font of the run before
            // it, which the widths of the wrapping count as the text's.
            if (r == 0 && k > 0) pending += ' ';
            const double sz = run.font == kMono ? size * kMonoScale : size;
            if (run.font != current || sz != current_size) {
                flush();
                current = run.font;
                current_size = sz;
                s += std::string(font_name(current)) + ' ' + number(sz) + " Tf\n";
            }
            pending += run.text;
        }
    }
    flush();
    pages_.back() += s + "ET\n";
}

bool Document::write(const char* path, const std::string& title) const {
    std::vector<std::string> objects; // object k + 1
    const std::size_t pages = pages_.size();
    // 1 the catalog, 2 the page tree, 3 to 5 the fonts, 6 the document's
    // information, then a page and its contents for each page.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t p = 0; p < pages; ++p)
        kids += std::to_string(7 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids +
                      "] >>");
    for (const char* f : {"Helvetica", "Helvetica-Bold", "Courier"})
        objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + f +
                          " /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Title " + literal(title) + " >>");
    for (std::size_t p = 0; p < pages; ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(kPageWidth) +
                          ' ' + number(kPageHeight) +
                          "] /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >> "
                          "/Contents " +
                          std::to_string(8 + 2 * p) + " 0 R >>");
        // The page's number at its foot, centred.
        const std::string n = std::to_string(p + 1);
        const double w = static_cast<double>(n.size()) * char_width(kRegular, '0', 9);
        const std::string stream = pages_[p] + "BT /F1 9 Tf " + number((kPageWidth - w) / 2) +
                                   " 36 Td " + literal(n) + " Tj ET\n";
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                          "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t o : offsets) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << pdf;
    return static_cast<bool>(out);
}

// The blank set after a word: in the font its last letters are in.
double blank(double size, const Word* after = nullptr) {
    const Font f = after && !after->runs.empty() ? after->runs.back().font : kRegular;
    return char_width(f, ' ', size);
}

// The word cut into a head that fits `room` and the rest.
std::pair<Word, Word> cut(const Word& w, double room, double size) {
    Word head, tail;
    double used = 0;
    for (const Run& r : w.runs)
        for (const char c : r.text) {
            const double cw = char_width(r.font, c, size);
            const bool in_head = tail.runs.empty() && (head.runs.empty() || used + cw <= room);
            Word& into = in_head ? head : tail;
            if (in_head) used += cw;
            if (into.runs.empty() || into.runs.back().font != r.font)
                into.runs.push_back({r.font, {}});
            into.runs.back().text += c;
        }
    return {head, tail};
}

// The words broken into lines of at most `room` points; a word wider than
// the room is cut between its characters.
std::vector<std::vector<Word>> wrap(const std::vector<Word>& words, double room, double size) {
    std::vector<std::vector<Word>> lines(1);
    double used = 0;
    for (Word w : words) {
        for (;;) {
            const double ww = width(w, size);
            const double add = (lines.back().empty() ? 0 : blank(size, &lines.back().back())) + ww;
            if (used + add <= room) {
                lines.back().push_back(w);
                used += add;
                break;
            }
            if (!lines.back().empty()) {
                lines.emplace_back();
                used = 0;
                continue;
            }
            auto [head, tail] = cut(w, room, size);
            lines.back().push_back(head);
            lines.emplace_back();
            used = 0;
            w = tail;
        }
    }
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();
    return lines;
}

constexpr double kBodySize = 10, kBodyLeading = 13.5;
constexpr double kTableSize = 8.5, kTableLeading = 10.5, kPad = 3;
constexpr double kCodeSize = 9, kCodeLeading = 11.5;

void heading(Document& d, const std::string& t, bool title) {
    const double size = title ? 18 : 14;
    const auto lines = wrap(words_of(t, kBold), kRight - kLeft, size);
    // Never alone at the foot of a page.
    d.need(static_cast<double>(lines.size()) * size * 1.25 + size + 3 * kBodyLeading);
    d.down(title ? 0 : size * 0.8);
    for (const auto& l : lines) {
        d.down(size * 1.2);
        d.line(l, kLeft, d.y(), size);
    }
    d.down(title ? 8 : 4);
}

void text(Document& d, const std::string& t, double indent, bool bullet) {
    const auto lines = wrap(words_of(t, kRegular), kRight - kLeft - indent, kBodySize);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        d.need(kBodyLeading);
        d.down(kBodyLeading);
        if (k == 0 && bullet)
            d.line({Word{{{kRegular, std::string(1, kBullet)}}}}, kLeft + 4, d.y(), kBodySize);
        d.line(lines[k], kLeft + indent, d.y(), kBodySize);
    }
    d.down(kBodyLeading * 0.35);
}

void code(Document& d, const std::vector<std::string>& lines) {
    const double h = static_cast<double>(lines.size()) * kCodeLeading + 8;
    d.need(h + 4);
    d.down(4);
    d.fill(kLeft + 12, d.y() - h, kRight - kLeft - 12, h, 0.93);
    d.down(2);
    for (const std::string& l : lines) {
        d.down(kCodeLeading);
        // The line as it stands, its blanks kept.
        d.line({Word{{{kMono, l}}}}, kLeft + 18, d.y() + 2, kCodeSize / kMonoScale);
    }
    d.down(6 + kBodyLeading * 0.35);
}

// The columns' widths: each as wide as its text on one line where the
// table fits the page; otherwise the room beyond each column's longest
// word is shared out by what the column would take beyond it.
std::vector<double> column_widths(const std::vector<std::vector<std::string>>& rows) {
    std::size_t n = 0;
    for (const auto& r : rows)
        n = std::max(n, r.size());
    std::vector<double> natural(n, 0), least(n, 0);
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t c = 0; c < rows[row].size(); ++c) {
            double line = 0;
            for (const Word& w : words_of(rows[row][c], row == 0 ? kBold : kRegular)) {
                line += (line > 0 ? blank(kTableSize) : 0) + width(w, kTableSize);
                least[c] = std::max(least[c], std::min(width(w, kTableSize), 110.0));
            }
            natural[c] = std::max(natural[c], line);
        }
    const double room = kRight - kLeft;
    double wide = 0, floor = 0, extra = 0;
    for (std::size_t c = 0; c < n; ++c) {
        wide += natural[c] + 2 * kPad;
        floor += least[c] + 2 * kPad;
        extra += natural[c] - least[c];
    }
    std::vector<double> out(n);
    for (std::size_t c = 0; c < n; ++c)
        out[c] = wide <= room
                     ? natural[c] + 2 * kPad
                     : least[c] + 2 * kPad +
                           (extra > 0 ? (room - floor) * (natural[c] - least[c]) / extra : 0);
    return out;
}

// One row of a table, its cells' text wrapped to their columns and framed.
void table_row(Document& d, const std::vector<std::string>& row, const std::vector<double>& cols,
               bool header) {
    std::vector<std::vector<std::vector<Word>>> wrapped;
    std::size_t tallest = 1;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        const std::string t = c < row.size() ? row[c] : std::string();
        wrapped.push_back(
            wrap(words_of(t, header ? kBold : kRegular), cols[c] - 2 * kPad, kTableSize));
        tallest = std::max(tallest, wrapped.back().size());
    }
    const double h = static_cast<double>(tallest) * kTableLeading + 2 * kPad;
    double right = kLeft;
    for (const double w : cols)
        right += w;
    const double top = d.y();
    if (header) d.fill(kLeft, top - h, right - kLeft, h, 0.88);
    double x = kLeft;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        double y = top - kPad - kTableSize * 0.95;
        for (const auto& l : wrapped[c]) {
            d.line(l, x + kPad, y, kTableSize);
            y -= kTableLeading;
        }
        d.rule(x, top, x, top - h);
        x += cols[c];
    }
    d.rule(right, top, right, top - h);
    d.rule(kLeft, top, right, top);
    d.rule(kLeft, top - h, right, top - h);
    d.down(h);
}

// Height of a row as `table_row` sets it.
double row_height(const std::vector<std::string>& row, const std::vector<double>& cols,
                  bool header) {
    std::size_t tallest = 1;
    for (std::size_t c = 0; c < cols.size() && c < row.size(); ++c)
        tallest = std::max(tallest, wrap(words_of(row[c], header ? kBold : kRegular),
                                         cols[c] - 2 * kPad, kTableSize)
                                        .size());
    return static_cast<double>(tallest) * kTableLeading + 2 * kPad;
}

// A table: its header row again at the top of every page it runs onto.
void table(Document& d, const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return;
    const std::vector<double> cols = column_widths(rows);
    d.down(4);
    d.need(row_height(rows[0], cols, true) +
           (rows.size() > 1 ? row_height(rows[1], cols, false) : 0));
    table_row(d, rows[0], cols, true);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double h = row_height(rows[r], cols, false);
        if (d.y() - h < kBottom) {
            d.new_page();
            table_row(d, rows[0], cols, true);
        }
        table_row(d, rows[r], cols, false);
    }
    d.down(kBodyLeading * 0.6);
}

Document laid_out(const std::vector<Block>& blocks) {
    Document d;
    bool first = true;
    for (const Block& b : blocks) {
        switch (b.kind) {
        case Kind::kHeading:
            heading(d, b.text, first);
            break;
        case Kind::kParagraph:
            text(d, b.text, 0, false);
            break;
        case Kind::kItem:
            text(d, b.text, 14, true);
            break;
        case Kind::kCode:
            code(d, b.lines);
            break;
        case Kind::kTable:
            table(d, b.rows);
            break;
        }
        first = false;
    }
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "users-guide", kUsage)) return *stop;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "users-guide: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<Block> blocks = blocks_of(in);
    const std::string title =
        !blocks.empty() && blocks[0].kind == Kind::kHeading ? blocks[0].text : "Users Guide";
    if (!laid_out(blocks).write(argv[2], title)) {
        std::fprintf(stderr, "users-guide: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
