/*
 * Turns page names into file names in the print folder and back, opens pages for showing or
 * recording, finds unused automatic names and lists what is saved. NAM2FIL opens through the
 * shared reader and writer of page_file.h and reports a failed open by its status. AUTONAM and
 * LSTSVG both work from print_folder_files, after writing a placeholder where needed, which also
 * creates a missing folder.
 */
#include "graphics/page_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "core/console/textrows.h"
#include "graphics/page_file.h"
#include "graphics/statuses.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

constexpr std::string_view kFolder = "PRTFIL\\";
// 17576 combinations less !AAA and !ZZZ, which advance never yields: 17574.
constexpr int kAutomaticNames = 26 * 26 * 26 - 2; // !AAB to !ZZY

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

bool page_exists(std::string_view name) {
    std::error_code ec;
    return fs::is_regular_file(resolve(std::string(kFolder) + std::string(name) + ".SVG"), ec);
}

// Writes a one-line text file into PRTFIL; false when it cannot be written.
bool write_placeholder(std::string_view file, std::string_view line) {
    std::error_code ec;
    fs::create_directories(resolve(kFolder), ec);
    nimbo::OwnFile out(resolve(std::string(kFolder) + std::string(file)));
    out << line << '\n';
    return static_cast<bool>(out);
}

// The three letters after "!" stepped as an odometer over A to Z; ZZZ and
// AAA become AAB.
void advance(std::string& letters) {
    // A Z turns to A and carries to the letter on its left: ABZ becomes ACA. ZZY becomes ZZZ and
    // then, in the same call, AAB.
    if (letters != "ZZZ")
        for (int i = 2; i >= 0; --i) {
            char& c = letters[static_cast<std::size_t>(i)];
            if (c != 'Z') {
                ++c;
                break;
            }
            c = 'A';
        }
    if (letters == "ZZZ" || letters == "AAA") letters = "AAB";
}

bool automatic_name(std::string_view file) {
    if (file.size() != 8 || file[0] != '!' || upper(file.substr(4)) != ".SVG") return false;
    return std::all_of(file.begin() + 1, file.begin() + 4,
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

bool page_name_allowed(std::string_view name) {
    const std::string n = trimmed(name);
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '!' || c == '&' || c == '_' ||
               c == '-';
    });
}

std::vector<std::string> print_folder_files() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a missing folder from throwing; the loop then does not run and the list
    // stays empty.
    for (fs::directory_iterator it(resolve(kFolder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

} // namespace nimbo

using namespace nimbo;

void NAM2FIL(const C4& name, char kind, PageFileName& file, nimbo::PageFileStatus& status) {
    const std::string n = trimmed(name.view());
    // Seven characters of folder, up to four of name and four of extension fill the 15 of
    // PageFileName. It is set before any check, so a caller can name the file in a message when
    // the open fails.
    file = PageFileName(std::string(kFolder) + n + ".SVG");
    status = kPageFileNotOpened;
    if (!page_name_allowed(n)) return;
    const fs::path path = resolve(file.trimmed());
    if (kind == 'O') {
        if (shown_page_file().open(path)) status = kNoFailure;
        return;
    }
    std::error_code ec;
    // A failure here shows up as a failed open below, which leaves kPageFileNotOpened standing.
    fs::create_directories(path.parent_path(), ec);
    if (page_file().open(path)) status = kNoFailure;
}

void FIL2NAM(const PageFileName& file, C4& name) {
    const std::string_view f = file.view();
    const std::size_t i = f.find('\\');
    const std::size_t k = f.find(".SVG");
    name.clear();
    if (i == std::string_view::npos || k == std::string_view::npos) return;
    // For PRTFIL\AB.SVG, i is 6 and k is 9, so two characters are taken from position 7.
    if (i + 1 < k - 1) name = C4(f.substr(i + 1, k - i - 1));
}

void AUTONAM(C4& name, nimbo::PageFileStatus& status) {
    status = nimbo::kNoFailure;
    // Writing the placeholder also creates the folder, so this comes before the folder test, which
    // catches a failed creation.
    if (!page_exists("!AAA")) write_placeholder("!AAA.SVG", " DUMMY SVG FILE ");
    std::error_code ec;
    if (!fs::is_directory(resolve(kFolder), ec)) {
        status = kNoAutomaticPageName;
        return;
    }
    // The last automatic name in sorted order is the one to step from.
    std::set<std::string> taken;
    std::string letters = "AAA";
    for (const std::string& f : print_folder_files()) {
        taken.insert(upper(f));
        if (automatic_name(f)) letters = upper(f.substr(1, 3));
    }
    // Stepping wraps from ZZY to AAB, so gaps before the last name are used once the end is
    // reached. From any start, 17574 steps try each name once.
    for (int tries = 0; tries < kAutomaticNames; ++tries) {
        advance(letters);
        if (!taken.count("!" + letters + ".SVG")) {
            name = C4("!" + letters);
            return;
        }
    }
    status = kNoAutomaticPageName;
    runlog::line("NO FREE AUTOMATIC PAGE NAME");
    WTVLMLN(1, "NO FREE AUTOMATIC PAGE NAME");
}

void LSTSVG() {
    C78 message;
    if (!write_placeholder("A.SVG", "DUMMY SVG FILE")) {
        runlog::line("LSTSVG: ERROR OPENING FILE PRTFIL\\A.SVG");
        WTVLMMSG(message, ".. ERROR OPENING FILE:  A.SVG", 0, 1);
        return;
    }
    WTVLMLN(1, "SVG FILES:");
    std::string line;
    int32_t row = 2, taken = 0;
    for (const std::string& f : print_folder_files()) {
        // Names are read as twelve characters, as far as their first blank.
        std::string entry = f.substr(0, 12);
        if (entry == "A.SVG" || entry.empty() || entry[0] == '!' || entry[0] == ' ') continue;
        entry = entry.substr(0, entry.find(' '));
        // Right-aligned in twelve columns, the extension falls at 9 to 11 and the end of the name
        // at 4 to 7: AB.SVG gets six blanks in front and is listed as two blanks and AB.
        entry.insert(0, 12 - entry.size(), ' ');
        const std::string u = upper(entry);
        if (u.substr(9) != "SVG" || u.substr(4, 4) == "&PRT") continue;
        // Each name has a six-column cell of which it fills four, so the third in a row starts at
        // column 12.
        line.resize(static_cast<std::size_t>(6 * (taken % 11)), ' ');
        line += entry.substr(4, 4);
        if (++taken % 11 == 0) {
            WTVLMLN(row++, line);
            line.clear();
        }
    }
    if (!line.empty()) WTVLMLN(row, line);
    if (taken == 0) WTVLMMSG(message, ".. NO FILES FOUND", 2, 1);
}
