// The template modules of the utility set: slot orders over the one table of
// template widths.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gempak/grib2/templates.h"
#include "gempak/grib2/utilities.h"
#include "kit/runlog.h"

using nimbo::grib2::TemplateRow;

namespace {

// A slot: a template of the table (by number), a placeholder of number 0
// with an entry count and no widths, or an empty slot.
struct Slot {
    std::optional<int32_t> number;
    int32_t placeholder_count = -1; // >= 0: a placeholder
};

constexpr int32_t kGridSlots[26] = {0,   1,    2,    3,    10, 20,  30,    40,   41,
                                    42,  43,   50,   51,   52, 53,  90,    100,  110,
                                    120, 1000, 1100, 1200, 31, 204, 32768, 32769};

std::array<Slot, 50> pds_slots() {
    static constexpr int32_t kNumbers[39] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,   15,   20,   30,   31,  32,
        40, 41, 42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 91, 254, 1000, 1001, 1002, 1100, 1101};
    static constexpr int32_t kPlaceholders[8] = {33, 34, 53, 54, 57, 60, 61, 35};
    std::array<Slot, 50> s{};
    for (int i = 0; i < 39; ++i)
        s[static_cast<std::size_t>(i)].number = kNumbers[i];
    for (int i = 0; i < 8; ++i)
        s[static_cast<std::size_t>(39 + i)] = {0, kPlaceholders[i]};
    return s;
}

struct Module {
    int32_t kind;
    std::vector<Slot> slots;
    const char* who;
    const char* what;
};

const Module& grid_module() {
    static const Module m = [] {
        Module g{3, {}, "getgridtemplate", "Grid"};
        for (int32_t n : kGridSlots)
            g.slots.push_back({n, -1});
        return g;
    }();
    return m;
}

const Module& pds_module() {
    static const Module m = [] {
        const auto s = pds_slots();
        return Module{4, {s.begin(), s.end()}, "getpdstemplate", "PDS"};
    }();
    return m;
}

int32_t index_of(const Module& m, int32_t number) {
    for (std::size_t i = 0; i < m.slots.size(); ++i)
        if (m.slots[i].number == number) return static_cast<int32_t>(i) + 1;
    return -1;
}

// The table row behind a slot (none for placeholders and empty slots).
const TemplateRow* row_of(const Module& m, int32_t slot) {
    const Slot& s = m.slots[static_cast<std::size_t>(slot - 1)];
    if (!s.number || s.placeholder_count >= 0) return nullptr;
    const int32_t i = g2_tplidx(m.kind, *s.number);
    return i < 0 ? nullptr : &nimbo::grib2::template_table(m.kind)[static_cast<std::size_t>(i)];
}

// The table row of a template number the module holds (none otherwise).
const TemplateRow* row_of_number(const Module& m, int32_t number) {
    const int32_t slot = index_of(m, number);
    return slot < 0 ? nullptr : row_of(m, slot);
}

int32_t length_of(const Module& m, int32_t number) {
    const int32_t slot = index_of(m, number);
    if (slot < 0) return 0;
    const Slot& s = m.slots[static_cast<std::size_t>(slot - 1)];
    if (s.placeholder_count >= 0) return s.placeholder_count;
    const TemplateRow* r = row_of(m, slot);
    return r ? static_cast<int32_t>(r->widths.size()) : 0;
}

void get(const Module& m, int32_t number, int32_t& count, std::vector<int32_t>& widths,
         bool& extension, nimbo::Grib2Status& status) {
    const int32_t slot = index_of(m, number);
    if (slot < 0) {
        nimbo::runlog::line(std::string(m.who) + ": " + m.what + " Template " +
                            std::to_string(number) + " not defined.");
        count = 0;
        extension = false;
        status = nimbo::kG2NotInModule;
        return;
    }
    const TemplateRow* r = row_of(m, slot);
    count = length_of(m, number);
    if (r)
        widths.assign(r->widths.begin(), r->widths.end());
    else
        widths.clear();
    extension = r && r->extension;
    status = nimbo::kNoFailure;
}

void extend(const Module& m, int32_t number, std::span<const int32_t> values, int32_t& count,
            std::vector<int32_t>& widths) {
    G2Template t;
    t.kind = m.kind;
    t.number = number;
    t.widths = widths;
    t.extension = true;
    const auto ext = g2_tplext(t, values, INT64_MAX);
    if (!ext) return;
    widths.insert(widths.end(), ext->ext_widths.begin(), ext->ext_widths.end());
    count += static_cast<int32_t>(ext->ext_widths.size());
}

// The product templates the table does not hold (four of them sit in the
// module as placeholders of number 0): each read up to the count its list
// hangs on, the list and the entries after it forming the extension, as the
// WMO layouts give them. Templates with a time-range block carry one in
// their base and repeat it as the table's statistical templates do, except
// 4.34, whose count of ranges follows its band list: one range is read.
std::optional<std::vector<int32_t>> unlisted_extension(int32_t number,
                                                       std::span<const int32_t> list) {
    static const std::vector<int32_t> kBand{2, 2, 2, 1, 4}, kEnsemble{1, 1, 1},
        kGenerating{1, 1, 1}, kForecast{2, 1, 1, 4}, kSurfaces{1, -1, -4, 1, -1, -4},
        kStatistics{2, 1, 1, 1, 1, 1, 1, 4}, kRange{1, 1, 1, 4, 1, 4};
    const auto count = [&list](std::size_t k) {
        return k < list.size() ? std::max(list[k], 0) : 0;
    };
    std::vector<int32_t> ext;
    const auto add = [&ext](const std::vector<int32_t>& block, int32_t times = 1) {
        for (int32_t t = 0; t < times; ++t)
            ext.insert(ext.end(), block.begin(), block.end());
    };
    switch (number) {
    case 33: // base: parameter, process, forecast time, band count (10)
    case 34:
        add(kBand, count(9));
        add(kEnsemble);
        if (number == 34) {
            add(kStatistics);
            add(kRange);
        }
        return ext;
    case 35: // base: parameter, process, observation process, quality, band count (6)
        add(kBand, count(5));
        return ext;
    case 53: // base: parameter, partition table, partition count (4)
    case 54:
        add({2}, count(3));
        add({2});
        add(kGenerating);
        add(kForecast);
        add(kSurfaces);
        if (number == 54) add(kEnsemble);
        return ext;
    case 57: // base: parameter, constituent, mode count and number, function, parameter count (7)
        add({-1, 4}, count(6));
        add(kGenerating);
        add(kForecast);
        add(kSurfaces);
        return ext;
    case 60: // one fixed layout: nothing follows the base
        return ext;
    case 61: // base through the first time range (38); the range count is list(30)
        add(kRange, count(30) - 1);
        return ext;
    default:
        return std::nullopt;
    }
}

} // namespace

int32_t GETGRIDINDEX(int32_t number) {
    return index_of(grid_module(), number);
}
void GETGRIDTEMPLATE(int32_t number, int32_t& count, std::vector<int32_t>& widths, bool& extension,
                     nimbo::Grib2Status& status) {
    get(grid_module(), number, count, widths, extension, status);
}
void EXTGRIDTEMPLATE(int32_t number, std::span<const int32_t> values, int32_t& count,
                     std::vector<int32_t>& widths) {
    extend(grid_module(), number, values, count, widths);
}
int32_t GETGDTLEN(int32_t number) {
    return length_of(grid_module(), number);
}

int32_t GETPDSINDEX(int32_t number) {
    return index_of(pds_module(), number);
}
void GETPDSTEMPLATE(int32_t number, int32_t& count, std::vector<int32_t>& widths, bool& extension,
                    nimbo::Grib2Status& status) {
    get(pds_module(), number, count, widths, extension, status);
}
void EXTPDSTEMPLATE(int32_t number, std::span<const int32_t> values, int32_t& count,
                    std::vector<int32_t>& widths) {
    if (row_of_number(pds_module(), number)) {
        extend(pds_module(), number, values, count, widths);
        return;
    }
    if (const auto ext = unlisted_extension(number, values)) {
        widths.insert(widths.end(), ext->begin(), ext->end());
        count += static_cast<int32_t>(ext->size());
    }
}
int32_t GETPDTLEN(int32_t number) {
    return length_of(pds_module(), number);
}

void GF_FREE(GB2FLD& field) {
    field = GB2FLD{};
}
