// Data sets spread over one file per time: the files that fit a name
// template, and the date and hour a file name holds.
#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "core/format/fixed_text.h"
#include "gempak/dm/fl.h"
#include "kit/paths.h"

namespace {

// Applied after sorting, so the names kept are the first in name order, not the first the folder
// happens to list.
constexpr std::size_t kMaxSetFiles = 5000;

// One place of a template: a literal character, or a field of digits or
// letters of a fixed width.
struct Place {
    enum Kind : uint8_t { Literal, Digits, Letters };
    Kind kind = Literal;
    std::size_t width = 1;
    char c = ' ';
};

// The first entry that matches wins, so a longer field must stand before a shorter one that begins
// it: with MM ahead of MMM, "MMM" would be read as two digits and a literal M.
constexpr std::array<std::pair<std::string_view, Place>, 10> kFields = {{
    {"YYYY", {Place::Digits, 4}},
    {"FFF", {Place::Digits, 3}},
    {"MMM", {Place::Letters, 3}},
    {"DWK", {Place::Letters, 3}},
    {"YY", {Place::Digits, 2}},
    {"MM", {Place::Digits, 2}},
    {"DD", {Place::Digits, 2}},
    {"HH", {Place::Digits, 2}},
    {"NN", {Place::Digits, 2}},
    {"FF", {Place::Digits, 2}},
}};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool letter(char c) {
    return upper(c) >= 'A' && upper(c) <= 'Z';
}

// Fields are recognised in capitals only; other characters become literals. "YYMMDDHH.gem" gives
// four fields of two digits and the four literals of ".gem".
std::vector<Place> pattern(std::string_view templ) {
    std::vector<Place> places;
    for (std::size_t i = 0; i < templ.size();) {
        const auto field = std::find_if(kFields.begin(), kFields.end(), [&](const auto& f) {
            return templ.substr(i).starts_with(f.first);
        });
        if (field != kFields.end()) {
            places.push_back(field->second);
            i += field->first.size();
        } else {
            places.push_back({Place::Literal, 1, templ[i++]});
        }
    }
    return places;
}

// Walks name and pattern together; literals match in either case. "24010112.GEM" fits
// "YYMMDDHH.gem".
bool fits(std::string_view name, const std::vector<Place>& places) {
    std::size_t at = 0;
    for (const Place& p : places) {
        if (at + p.width > name.size()) return false;
        for (std::size_t k = 0; k < p.width; ++k) {
            const char c = name[at + k];
            const bool ok = p.kind == Place::Digits    ? digit(c)
                            : p.kind == Place::Letters ? letter(c)
                                                       : upper(c) == upper(p.c);
            if (!ok) return false;
        }
        at += p.width;
    }
    // A name with characters left over does not fit, so "24010112.gem2" is refused.
    return at == name.size();
}

} // namespace

void FL_SCND(std::string_view path, std::string_view templ, std::vector<std::string>& files,
             int32_t& nfile, nimbo::GempakStatus& iret) {
    files.clear();
    nfile = 0;
    iret = nimbo::kNoFailure;
    std::error_code ec;
    std::filesystem::directory_iterator it(nimbo::resolve(path), ec);
    if (ec) {
        iret = nimbo::kFlFolderUnreadable;
        return;
    }
    // A blank left at the end of the template would become a literal that each name must hold.
    const std::vector<Place> places = pattern(templ.substr(0, nimbo::len_trim(templ)));
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && fits(name, places)) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxSetFiles) files.resize(kMaxSetFiles);
    nfile = static_cast<int32_t>(files.size());
}

// Each field is as wide as its letters in the template, so a field's place in the template is also
// its place in the name. "2024031512.gem" with "YYYYMMDDHH.gem" and the time "240101/0030" gives
// "240315/1230": the minutes come from the given time. On a bad field gdattm is left unchanged.
void FL_MDAT(std::string_view filnam, std::string_view templ, std::string_view dftime,
             std::string& gdattm, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    const std::size_t slash = filnam.find_last_of("/\\");
    const std::string_view name =
        slash == std::string_view::npos ? filnam : filnam.substr(slash + 1);
    // Text that is missing or too short is filled with zeros on the right, so the result has n
    // characters.
    const auto part = [](std::string_view s, std::size_t at, std::size_t n) {
        std::string out = at < s.size() ? std::string(s.substr(at, n)) : std::string();
        out.resize(n, '0');
        return out;
    };
    std::string yy = part(dftime, 0, 2), mm = part(dftime, 2, 2), dd = part(dftime, 4, 2),
                hh = part(dftime, 7, 2), nn = part(dftime, 9, 2);
    // The digits of the name under a field of the template.
    const auto read = [&](std::string_view field, std::string& out) {
        // A field absent from the template is no failure: the part from the given time stays.
        const std::size_t at = templ.find(field);
        if (at == std::string_view::npos) return true;
        if (at + field.size() > name.size()) return false;
        const std::string_view digits = name.substr(at, field.size());
        if (!std::all_of(digits.begin(), digits.end(), digit)) return false;
        // The last two digits serve both year forms: 2024 gives "24".
        out.assign(digits.substr(digits.size() - 2));
        return true;
    };
    // YYYY is looked for first because a search for "YY" would also hit its first half and read
    // "20" from 2024.
    bool ok = templ.find("YYYY") != std::string_view::npos ? read("YYYY", yy) : read("YY", yy);
    if (const std::size_t at = templ.find("MMM"); at != std::string_view::npos) {
        constexpr std::string_view kMonths = "JAN/FEB/MAR/APR/MAY/JUN/JUL/AUG/SEP/OCT/NOV/DEC";
        std::string month(at < name.size() ? name.substr(at, 3) : std::string_view());
        std::transform(month.begin(), month.end(), month.begin(), upper);
        // The length is checked because a shorter piece, even an empty one, would be found in the
        // list too.
        const std::size_t found = month.size() == 3 ? kMonths.find(month) : std::string_view::npos;
        // Each month takes four characters with its slash, so a true match starts at a multiple of
        // 4; "AN/" is found at 1 and refused. MAR is at 8, and 8 / 4 + 1 gives 3, written "03".
        if (found == std::string_view::npos || found % 4 != 0) {
            ok = false;
        } else {
            const std::size_t number = found / 4 + 1;
            mm = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
        }
    } else {
        ok = read("MM", mm) && ok;
    }
    ok = read("DD", dd) && ok;
    ok = read("HH", hh) && ok;
    if (!ok) {
        iret = nimbo::kFlBadDateField;
        return;
    }
    gdattm = yy + mm + dd + "/" + hh + nn;
}
