// The users' guide as Help > NIMBOSCAN Documentation opens it: the PDF the
// build writes from the guide's text shows every word of that text in its
// order, without the text's marks, its headings in bold, its commands in
// Courier and its tables as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

// A piece of text the PDF shows, with its font ("/F1" ...), size,
// baseline and the line (BT ... ET) it belongs to.
struct Shown {
    std::string font;
    double size = 0, y = 0;
    int line = 0;
    std::string text;
};

// The text of the PDF's pages as the guide's writer sets it down: string
// literals shown with Tj, each line of text (BT ... ET) one piece per font.
std::vector<Shown> shown_text(const std::string& pdf) {
    std::vector<Shown> out;
    std::size_t at = 0;
    int line = 0;
    while ((at = pdf.find("stream\n", at)) != std::string::npos) {
        at += 7;
        const std::size_t end = pdf.find("endstream", at);
        const std::string s = pdf.substr(at, end - at);
        std::string font;
        double size = 0, y = 0;
        std::vector<std::string> operands;
        for (std::size_t k = 0; k < s.size();) {
            const char c = s[k];
            if (c == '(') {
                std::string lit;
                for (++k; k < s.size() && s[k] != ')'; ++k) {
                    if (s[k] != '\\') {
                        lit += s[k];
                        continue;
                    }
                    ++k;
                    if (s[k] >= '0' && s[k] <= '7') {
                        lit += static_cast<char>(std::stoi(s.substr(k, 3), nullptr, 8));
                        k += 2;
                    } else {
                        lit += s[k];
                    }
                }
                ++k;
                operands.push_back(lit);
                continue;
            }
            if (c == ' ' || c == '\n') {
                ++k;
                continue;
            }
            const std::size_t e = s.find_first_of(" \n", k);
            const std::string token = s.substr(k, e - k);
            k = e;
            if (token == "Tf" && operands.size() >= 2) {
                font = operands[operands.size() - 2];
                size = std::stod(operands.back());
            } else if (token == "Td" && operands.size() >= 2) {
                y = std::stod(operands.back());
            } else if (token == "Tj" && !operands.empty()) {
                out.push_back({font, size, y, line, operands.back()});
            } else if (token == "BT") {
                ++line;
            }
            if (std::isalpha(static_cast<unsigned char>(token[0])))
                operands.clear();
            else
                operands.push_back(token);
        }
        at = end;
    }
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class UsersGuideTest : public nimbo::testing::NimboTest {};

TEST_F(UsersGuideTest, ThePdfShowsTheGuidesTextRenderedWithoutItsMarks) {
    const fs::path pdf_path =
        fs::path(NIMBO_BUILD_DIR) / "generated" / "DOC" / "NIMBOSCAN Users Guide.pdf";
    const fs::path source =
        fs::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" / "NIMBOSCAN Users Guide.md";
    ASSERT_TRUE(fs::exists(pdf_path)) << pdf_path;
    const std::vector<Shown> shown = shown_text(nimbo::testing::read_text(pdf_path));
    ASSERT_FALSE(shown.empty());

    // The page's text, its page numbers (at the foot) left out, and by font.
    std::string all, bold, mono;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Shown& s = shown[k];
        if (s.y < 50) continue;
        // The pieces of one line of text run on; lines are apart.
        all += s.text + (k + 1 < shown.size() && shown[k + 1].line == s.line ? "" : "\n");
        if (s.font == "/F2") bold += s.text + " ";
        if (s.font == "/F3") mono += s.text + " ";
    }
    // No mark of the text shows: no backquote, no table bar or rule, no
    // heading's "#" before its words.
    for (const char* mark : {"`", "|", "---"})
        EXPECT_EQ(all.find(mark), std::string::npos) << mark;

    // Every word of the text, its marks taken off, in its order.
    std::string text;
    std::vector<std::string> headings, commands, header_cells;
    std::istringstream in(nimbo::testing::read_text(source));
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        const bool row = line.starts_with("|");
        if (line.starts_with("#")) {
            line = line.substr(line.find_first_not_of("# "));
            headings.push_back(line);
        } else if (row) {
            if (line.starts_with("|--")) continue;
            // A table's first row is its header.
            std::istringstream cells(line);
            for (std::string cell; !in_table && std::getline(cells, cell, '|');)
                if (!words(cell).empty()) header_cells.push_back(cell);
            std::replace(line.begin(), line.end(), '|', ' ');
        } else if (line.starts_with("- ")) {
            line = line.substr(2);
        }
        in_table = row;
        text += line + "\n";
    }
    // The commands between backquotes, a line's end within one a blank.
    std::string joined = text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator m(joined.begin(), joined.end(), quoted), e; m != e; ++m)
        commands.push_back((*m)[1]);
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    const std::vector<std::string> expected = words(text), got = words(all);
    std::size_t g = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        while (g < got.size() && got[g] != expected[k])
            ++g;
        ASSERT_LT(g, got.size()) << "word " << k << " \"" << expected[k]
                                 << "\" not shown after the words before it";
        ++g;
    }

    // Headings and table headers in bold, commands in Courier.
    const auto holds = [](const std::string& in, const std::string& what) {
        const std::vector<std::string> a = words(in), b = words(what);
        return std::search(a.begin(), a.end(), b.begin(), b.end()) != a.end();
    };
    for (const std::string& h : headings)
        EXPECT_TRUE(holds(bold, h)) << "heading \"" << h << "\" not in bold";
    for (const std::string& h : header_cells)
        EXPECT_TRUE(holds(bold, h)) << "table header \"" << h << "\" not in bold";
    for (const std::string& c : commands)
        EXPECT_TRUE(holds(mono, c)) << "command \"" << c << "\" not in Courier";
    ASSERT_FALSE(headings.empty());
    ASSERT_FALSE(commands.empty());
}

} // namespace
