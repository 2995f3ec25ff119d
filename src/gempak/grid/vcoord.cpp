/*
 * Translates between vertical coordinate names and numbers, in both directions, with one name
 * table and one character test. A name is tried against the table first, and what the table does
 * not hold is packed as four characters into one integer. The way back takes a small number as a
 * table index and unpacks a number above 100.
 */
#include "gempak/grid/vcoord.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/format/fixed_text.h"
#include "core/text/strings.h"

namespace {

// The place in this list is the coordinate's number, so reordering entries changes the numbers
// returned.
constexpr std::array<std::string_view, 9> kNames = {"NONE", "PRES", "THTA", "HGHT", "SGMA",
                                                    "DPTH", "HYBL", "PVBL", "PVAB"};

bool digits_and_capitals(const nimbo::C4& t) {
    return std::all_of(t.c.begin(), t.c.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

} // namespace

void LV_CORD(std::string_view name, std::string& found, int32_t& number, nimbo::GempakStatus& st) {
    const nimbo::C4 text(name);
    st = nimbo::kNoFailure;
    number = -1;
    found.clear();
    nimbo::TextStatus text_st;
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        bool match = text == kNames[k];
        // The first match in table order wins: "PV" gives PVBL (7), not PVAB (8).
        if (text[3] == ' ') ST_ABBR(kNames[k], text.view(), match, text_st);
        if (match) {
            number = static_cast<int32_t>(k);
            found = kNames[k];
            return;
        }
    }
    // A blank fails this test, so a three-letter name outside the table is refused.
    if (!digits_and_capitals(text)) {
        st = nimbo::kLvUnknownCoordinate;
        return;
    }
    ST_CTOI(std::span(&text, 1), 1, std::span(&number, 1), text_st);
    st = nimbo::handed_on<nimbo::GempakStatus>(text_st); // the code's status is the name's
    found = text.str();
}

void LV_CCRD(int32_t number, std::string& name, nimbo::GempakStatus& st) {
    name.clear();
    st = nimbo::kNoFailure;
    if (number >= 0 && number < static_cast<int32_t>(kNames.size())) {
        name = kNames[static_cast<std::size_t>(number)];
        return;
    }
    nimbo::C4 text;
    nimbo::TextStatus text_st;
    if (number > 100) ST_ITOC(std::span(&number, 1), 1, std::span(&text, 1), text_st);
    // Numbers 9 to 100 have no name.
    if (number <= 100 || text_st != nimbo::kNoFailure || !digits_and_capitals(text)) {
        st = nimbo::kLvUnknownCoordinate;
        return;
    }
    name = text.str();
}
