/*
 * Turns the text of a level request into numbers. GDU_GLEV settles the vertical coordinate, then
 * reads the request as ALL, as one pair of levels, or as a list split at semicolons, whose items
 * are MAN, a range with increment, a layer or a single level. LV_DECD, LV_GRNG and LV_MANL supply
 * the values, and LV_SORT with LV_DUPL orders a pair. Two values have a fixed meaning here: 0 is
 * the surface and -1 the top or, as a second level, none.
 */
#include "gempak/grid/levels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/text/strings.h"
#include "gempak/grid/vcoord.h"
#include "gempak/statuses.h"

namespace {

constexpr std::array<float, 12> kMandatory = {0.0f,   1000.0f, 925.0f, 850.0f, 700.0f, 500.0f,
                                              400.0f, 300.0f,  250.0f, 200.0f, 150.0f, 100.0f};

// Upper case, at most `room` characters, without trailing blanks.
std::string upper_trimmed(std::string_view text, std::size_t room) {
    std::string out;
    nimbo::TextStatus st;
    ST_LCUC(text.substr(0, std::min(room, text.size())), out, st);
    nimbo::ignore_status(st); // raising the case cannot fail
    out.resize(nimbo::len_trim(out));
    return out;
}

std::string_view cut(std::string_view s, std::size_t n) {
    return s.substr(0, std::min(n, s.size()));
}

} // namespace

void GDU_GLEV(std::string_view request, int32_t room, std::string_view vcoord, int32_t& count,
              std::span<float> levels, int32_t& kind, std::string& vcoord_name,
              int32_t& vcoord_number, nimbo::GempakStatus& st) {
    count = 0;
    kind = 0;
    vcoord_name.clear();
    room = std::min<int32_t>(room, static_cast<int32_t>(levels.size() / 2));
    if (room < 1) {
        st = nimbo::kLvNoRoom;
        return;
    }
    st = nimbo::kNoFailure;
    // The second levels start right behind the room for the first ones, at index n, and not at the
    // middle of the span: with 10 floats and room 3 they start at index 3. With room 8 the same
    // span is held to 5 levels.
    const auto n = static_cast<std::size_t>(room);
    const std::span<float> first = levels.first(n), second = levels.subspan(n, n);
    std::fill(second.begin(), second.end(), -1.0f);

    const std::string coordinate = upper_trimmed(vcoord, vcoord.size());
    if (coordinate == "ALL") {
        vcoord_number = -2;
    } else {
        LV_CORD(coordinate, vcoord_name, vcoord_number, st);
        if (st != nimbo::kNoFailure) return;
    }

    std::string req = upper_trimmed(request, 72);
    if (req == "ALL") {
        // ALL is told by the kind alone: count is 1, but no level is written to first.
        kind = 3;
        count = 1;
        return;
    }
    if (const std::size_t man = req.find("/MAN"); man != std::string::npos) req.erase(man, 4);

    std::string lo, hi, step;
    int32_t range = 0;
    nimbo::GempakStatus ier;
    nimbo::TextStatus text_st; // the text routines' status
    ST_RANG(req, lo, hi, step, range, text_st);
    // The whole request is two ends without an increment. LV_DECD reads them, so SFC and TOP may
    // be ends. If both are equal, LV_SORT lowers count to 1 and the request becomes a single
    // level. Inside a list the same form is refused.
    if (range == 1) {
        float a = 0, b = 0;
        nimbo::GempakStatus ier1, ier2;
        LV_DECD(cut(lo, 8), a, ier1);
        LV_DECD(cut(hi, 8), b, ier2);
        if (room < 2 || ier1 != nimbo::kNoFailure || ier2 != nimbo::kNoFailure) {
            st = nimbo::kLvBadTwoLevels;
            return;
        }
        kind = 2;
        count = 2;
        first[0] = a;
        first[1] = b;
        LV_SORT(vcoord_number, count, first, ier);
        if (count == 1) kind = 1;
        return;
    }

    std::vector<std::string> items;
    int32_t nitem = 0;
    ST_CLST(req, ";", " ", 50, items, nitem, text_st);
    items.resize(static_cast<std::size_t>(nitem));
    std::erase_if(items, [](std::string& item) {
        item = upper_trimmed(item, 20);
        return item.empty();
    });
    if (items.empty()) {
        st = nimbo::kLvNoItem;
        return;
    }
    const auto free_room = [&] { return first.subspan(static_cast<std::size_t>(count)); };
    for (const std::string& item : items) {
        if (item == "MAN") {
            if (vcoord_number != 1) {
                st = nimbo::kLvMandatoryNotPressure;
                return;
            }
            int32_t added = 0;
            LV_MANL(free_room(), added, ier);
            count += added;
            // Running out of room does not end the loop: the levels that fit are kept, and later
            // items are still read, so a bad one can replace this status. List levels stay in the
            // order asked, with repeats.
            if (ier == nimbo::kLvMoreThanRoom) st = nimbo::kLvMoreThanRoom;
            continue;
        }
        ST_RANG(item, lo, hi, step, range, text_st);
        if (range == 1) {
            st = nimbo::kLvRangeWithoutIncrement;
            return;
        }
        if (range == 2) {
            int32_t added = 0;
            LV_GRNG(cut(lo, 8), cut(hi, 8), cut(step, 8), free_room(), added, ier);
            count += added;
            if (ier.failed()) {
                st = ier;
                return;
            }
            if (ier == nimbo::kLvMoreThanRoom) st = nimbo::kLvMoreThanRoom;
            continue;
        }
        if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
            float a = 0, b = 0;
            nimbo::TextStatus ier1;
            nimbo::TextStatus ier2;
            ST_CRNM(item.substr(0, colon), a, ier1);
            ST_CRNM(item.substr(colon + 1), b, ier2);
            // A layer whose ends are no numbers is no level.
            if (ier1 != nimbo::kNoFailure || ier2 != nimbo::kNoFailure) {
                st = nimbo::kLvNotALevel;
                return;
            }
            // The ends keep their order: 1000:500 puts 1000 in first and 500 in second at the same
            // index.
            if (count < room) {
                first[static_cast<std::size_t>(count)] = a;
                second[static_cast<std::size_t>(count)] = b;
                ++count;
            } else {
                st = nimbo::kLvMoreThanRoom;
            }
            continue;
        }
        float level = 0;
        LV_DECD(item, level, ier);
        if (ier != nimbo::kNoFailure) {
            st = nimbo::kLvNotALevel;
            return;
        }
        if (count < room)
            first[static_cast<std::size_t>(count++)] = level;
        else
            st = nimbo::kLvMoreThanRoom;
    }
    nimbo::ignore_status(text_st); // no range is told by its kind
}

// Reads one level or a pair parted by a colon into whole numbers, with -1 for a part that is
// absent or unreadable. The parts are read independently: ":500" sets kLvBadLevelText and leaves
// level1 at -1, yet level2 becomes 500. An absent second part is no error.
void GR_LEVL(std::string_view text, int32_t& level1, int32_t& level2, nimbo::GempakStatus& st) {
    const std::string t = upper_trimmed(text, 24);
    const std::size_t colon = t.find(':');
    const std::string one = t.substr(0, colon);
    const std::string two = colon == std::string::npos ? std::string() : t.substr(colon + 1);
    st = nimbo::kNoFailure;
    level1 = level2 = -1;
    nimbo::TextStatus ier;
    if (nimbo::len_trim(one) == 0) {
        st = nimbo::kLvBadLevelText;
    } else {
        ST_NUMB(one, level1, ier);
        if (ier != nimbo::kNoFailure) {
            st = nimbo::kLvBadLevelText;
            level1 = -1;
        }
    }
    if (nimbo::len_trim(two) != 0) {
        ST_NUMB(two, level2, ier);
        if (ier != nimbo::kNoFailure) {
            st = nimbo::kLvBadLevelText;
            level2 = -1;
        }
    }
}

void LV_GRNG(std::string_view first, std::string_view last, std::string_view increment,
             std::span<float> levels, int32_t& added, nimbo::GempakStatus& st) {
    added = 0;
    st = nimbo::kNoFailure;
    int32_t a = 0, b = 0, step = 0;
    nimbo::TextStatus ier1;
    nimbo::TextStatus ier2;
    nimbo::TextStatus ier3;
    ST_NUMB(first, a, ier1);
    ST_NUMB(last, b, ier2);
    ST_NUMB(increment, step, ier3);
    // An increment of 0 would never end the loop below. An end of -1 is refused because that value
    // stands for the top, which cannot be stepped to.
    if (ier1 != nimbo::kNoFailure || ier2 != nimbo::kNoFailure || ier3 != nimbo::kNoFailure ||
        step == 0 || a == -1 || b == -1) {
        st = nimbo::kLvBadRange;
        return;
    }
    if (a == 0 || b == 0) {
        st = nimbo::kLvRangeThroughZero;
        return;
    }
    // The values rise whatever the order of the ends or the sign of the increment: 1000, 500 and
    // -200 give 500, 700, 900, and 1000 is not added as no step meets it. The 64-bit sums keep v
    // from overflowing when an end is near the int32_t limit.
    const int64_t hi = std::max(a, b), by = std::abs(int64_t{step});
    for (int64_t v = std::min(a, b); v <= hi; v += by) {
        if (static_cast<std::size_t>(added) == levels.size()) {
            st = nimbo::kLvMoreThanRoom;
            return;
        }
        levels[static_cast<std::size_t>(added++)] = static_cast<float>(v);
    }
}

void LV_DECD(std::string_view text, float& level, nimbo::GempakStatus& st) {
    const std::string t = upper_trimmed(text, text.size());
    st = nimbo::kNoFailure;
    if (t == "SFC") {
        level = 0.0f;
    } else if (t == "TOP") {
        level = -1.0f;
    } else {
        nimbo::TextStatus ier;
        ST_CRNM(t, level, ier);
        if (ier != nimbo::kNoFailure) st = nimbo::kLvUnreadable;
    }
}

// Too little room gives the start of the table: room for 4 yields 0, 1000, 925 and 850 with
// kLvMoreThanRoom.
void LV_MANL(std::span<float> levels, int32_t& count, nimbo::GempakStatus& st) {
    const std::size_t n = std::min(levels.size(), kMandatory.size());
    std::copy_n(kMandatory.begin(), n, levels.begin());
    count = static_cast<int32_t>(n);
    st = n < kMandatory.size() ? nimbo::kLvMoreThanRoom : nimbo::kNoFailure;
}

// Surface and top are set aside first because a plain sort would misplace them: falling order
// would put 0 behind the pressures. With coordinate 1, the levels 500, -1, 0, 1000 become 0, 1000,
// 500, -1. Coordinates other than 1 and 4 sort upwards between the two.
void LV_SORT(int32_t vcoord_number, int32_t& count, std::span<float> levels,
             nimbo::GempakStatus& st) {
    const auto n = std::min(static_cast<std::size_t>(std::max(count, 0)), levels.size());
    const std::span<float> list = levels.first(n);
    // The surface to the front, the top to the end, the rest sorted between.
    const auto surface_end =
        std::stable_partition(list.begin(), list.end(), [](float v) { return v == 0.0f; });
    const auto top_begin =
        std::stable_partition(surface_end, list.end(), [](float v) { return v != -1.0f; });
    if (vcoord_number == 1 || vcoord_number == 4)
        std::sort(surface_end, top_begin, std::greater<float>());
    else
        std::sort(surface_end, top_begin);
    count = static_cast<int32_t>(n);
    LV_DUPL(count, list, st);
}

// Drops only equal neighbours, so the list must be sorted first: 0, 500, 500, -1 shrinks to a
// count of 3, while 500, 1000, 500 stays whole. Entries past the new count are not to be used.
void LV_DUPL(int32_t& count, std::span<float> levels, nimbo::GempakStatus& st) {
    st = nimbo::kNoFailure;
    const auto n = std::min(static_cast<std::size_t>(std::max(count, 0)), levels.size());
    count = static_cast<int32_t>(std::unique(levels.begin(), levels.begin() + n) - levels.begin());
}
