// Build step: writes the users' guide that Help > NIMBOSCAN Documentation
// opens, DOC\NIMBOSCAN Users Guide.pdf, from its text source in
// resources/DOC. The PDF holds the text as it stands, line for line, in
// the standard Courier font (no font is embedded), wrapped at 96 columns,
// on US letter pages; headings ("#" lines) are set in Courier-Bold.
//
//   users-guide SOURCE.md OUT.pdf
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

constexpr const char* kUsage =
    "usage: users-guide SOURCE.md OUT.pdf\n"
    "Writes the text of SOURCE.md as the PDF OUT.pdf (Courier, 96 columns, letter\n"
    "pages), the users' guide that Help > NIMBOSCAN Documentation opens.\n";

constexpr int kColumns = 96;
constexpr int kLinesPerPage = 66;
constexpr double kFontSize = 9.0, kLeading = 11.0, kLeft = 36.0, kTop = 760.0;

struct Line {
    std::string text;
    bool heading = false;
};

// The source's lines wrapped at the column limit, at a blank where there
// is one; continuation lines keep the indentation of the first.
std::vector<Line> wrapped(std::istream& in) {
    std::vector<Line> out;
    std::string s;
    while (std::getline(in, s)) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        const bool heading = !s.empty() && s[0] == '#';
        const std::size_t indent = s.find_first_not_of(' ') == std::string::npos
                                       ? 0
                                       : std::min<std::size_t>(s.find_first_not_of(' '), 24);
        std::string rest = s;
        bool first = true;
        do {
            std::string piece = rest;
            const std::size_t room = first ? kColumns : kColumns - indent;
            if (piece.size() > room) {
                std::size_t cut = piece.rfind(' ', room);
                if (cut == std::string::npos || cut == 0) cut = room;
                piece = rest.substr(0, cut);
                rest = rest.substr(cut);
                rest.erase(0, rest.find_first_not_of(' ') == std::string::npos
                                  ? rest.size()
                                  : rest.find_first_not_of(' '));
            } else {
                rest.clear();
            }
            out.push_back({(first ? "" : std::string(indent, ' ')) + piece, heading});
            first = false;
        } while (!rest.empty());
    }
    return out;
}

// A PDF string literal: backslash, parentheses and bytes outside printable
// ASCII escaped.
std::string literal(const std::string& s) {
    std::string out = "(";
    for (unsigned char c : s) {
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

std::string page_stream(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
    std::ostringstream s;
    s << "BT\n" << kLeading << " TL\n" << kLeft << ' ' << kTop << " Td\n";
    bool bold = false;
    s << "/F1 " << kFontSize << " Tf\n";
    for (std::size_t k = from; k < to; ++k) {
        if (lines[k].heading != bold) {
            bold = lines[k].heading;
            s << (bold ? "/F2 " : "/F1 ") << kFontSize << " Tf\n";
        }
        s << literal(lines[k].text) << " '\n";
    }
    s << "ET\n";
    return s.str();
}

bool write_pdf(const std::vector<Line>& lines, const char* path) {
    std::vector<std::string> objects; // object k + 1
    const std::size_t pages =
        std::max<std::size_t>(1, (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
    // 1 catalog, 2 page tree, 3 and 4 the fonts, then a page and its
    // contents per page.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t p = 0; p < pages; ++p)
        kids += std::to_string(5 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids +
                      "] >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
    for (std::size_t p = 0; p < pages; ++p) {
        const std::size_t from = p * kLinesPerPage;
        const std::size_t to = std::min(lines.size(), from + kLinesPerPage);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                          "/Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
                          std::to_string(6 + 2 * p) + " 0 R >>");
        const std::string stream = page_stream(lines, from, to);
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
    for (std::size_t o : offsets) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << pdf;
    return static_cast<bool>(out);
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
    if (!write_pdf(wrapped(in), argv[2])) {
        std::fprintf(stderr, "users-guide: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
