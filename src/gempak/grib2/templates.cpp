/*
 * Holds the GRIB2 template widths as compact text rows and works out how long a template becomes
 * once its count entries are read. The text is parsed once, on first use, into tables that live
 * until the program ends; lookups find a row by template number and copy it into a description the
 * caller owns. g2_tplext takes such a description with the values read so far and appends the
 * widths of the repeated groups, all drawn from one octet budget. Its count positions are indices
 * into the width rows, so a row and its case must change together.
 */
#include "gempak/grib2/templates.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/runlog.h"

namespace nimbo::grib2 {
namespace {

struct TextRow {
    int32_t number;
    bool extension;
    // Decimal widths parted by blanks; the octet count is the absolute value, so -4 takes four
    // octets. The text must end in a digit, because on a trailing blank the loop in parse would
    // stop advancing.
    const char* widths;
};

// Octets per entry of every template the system knows, in table order.
constexpr TextRow kGrid[] = {
    {0, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1"},
    {1, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 4"},
    {2, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 -4"},
    {3, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 4 -4 4 -4"},
    {10, false, "1 1 4 1 4 1 4 4 4 -4 4 1 -4 -4 4 1 4 4 4"},
    {20, false, "1 1 4 1 4 1 4 4 4 -4 4 1 -4 4 4 4 1 1"},
    {30, false, "1 1 4 1 4 1 4 4 4 -4 4 1 -4 4 4 4 1 1 -4 -4 -4 4"},
    {31, false, "1 1 4 1 4 1 4 4 4 -4 4 1 -4 4 4 4 1 1 -4 -4 -4 4"},
    {40, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1"},
    {41, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 4"},
    {42, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 -4"},
    {43, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 -4 4 4 -4 4 -4"},
    {50, false, "4 4 4 1 1"},
    {51, false, "4 4 4 1 1 -4 4 4"},
    {52, false, "4 4 4 1 1 -4 4 -4"},
    {53, false, "4 4 4 1 1 -4 4 4 -4 4 -4"},
    {90, false, "1 1 4 1 4 1 4 4 4 -4 4 1 4 4 4 4 1 4 4 4 4"},
    {100, false, "1 1 2 1 -4 4 4 1 1 1 4"},
    {110, false, "1 1 4 1 4 1 4 4 4 -4 4 1 4 4 1 1"},
    {120, true, "4 4 -4 4 4 4 1"},
    {204, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1"},
    {32768, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1"},
    {32769, false, "1 1 4 1 4 1 4 4 4 4 4 -4 4 1 -4 4 4 4 1 4 4"},
    {1000, true, "1 1 4 1 4 1 4 4 4 4 -4 4 1 4 4 1 2 1 1 2"},
    {1100, false, "1 1 4 1 4 1 4 4 4 4 -4 4 1 -4 4 1 4 1 -4 1 1 -4 2 1 1 1 1 1"},
    {1200, true, "4 1 -4 1 1 -4 2 1 1 1 1 1 2 1 1 2"},
};

// Rows need not be in number order, as 4.32 after 4.1101 shows: the search goes by number, and the
// position it finds is used on this same table.
constexpr TextRow kProduct[] = {
    {0, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4"},
    {1, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1"},
    {2, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1"},
    {3, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 1 1 1 1 -4 -4 4 4 1 -1 4 -1 4"},
    {4, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 1 1 1 1 -4 4 4 1 -1 4 -1 4"},
    {5, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 -1 -4 -1 -4"},
    {6, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1"},
    {7, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4"},
    {8, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {9, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 -1 -4 -1 -4 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {10, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {11, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {12, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {13, true,
     "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 1 1 1 1 -4 -4 4 4 1 -1 4 -1 4 2 1 1 1 1 1 1 4 1 1 "
     "1 4 1 4"},
    {14, true,
     "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 1 1 1 1 -4 4 4 1 -1 4 -1 4 2 1 1 1 1 1 1 4 1 1 1 "
     "4 1 4"},
    {15, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1"},
    {20, false, "1 1 1 1 1 -4 4 2 4 2 1 1 1 1 1 2 1 3 2"},
    {30, true, "1 1 1 1 1"},
    {31, true, "1 1 1 1 1"},
    {40, false, "1 1 2 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4"},
    {41, false, "1 1 2 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1"},
    {42, true, "1 1 2 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {43, true, "1 1 2 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {254, false, "1 1 4"},
    {1000, false, "1 1 1 1 1 2 1 1 4"},
    {1001, false, "1 1 1 1 1 2 1 1 4 4 1 1 1 4 1 4"},
    {1002, false, "1 1 1 1 1 2 1 1 4 1 1 1 4 4 2"},
    {1100, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4"},
    {1101, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 4 1 1 1 4 1 4"},
    {32, true, "1 1 1 1 1 2 1 1 2 1"},
    {44, false, "1 1 2 1 -1 -4 -1 -4 1 1 1 2 1 1 2 1 -1 -4 1 -1 -4"},
    {45, false, "1 1 2 1 -1 -4 -1 -4 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1"},
    {46, true, "1 1 2 1 -1 -4 -1 -4 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {47, true,
     "1 1 1 2 1 -1 -4 -1 -4 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 1 2 1 1 1 1 1 1 4 1 1 1 4 1 4"},
    {48, false, "1 1 2 1 -1 -4 -1 -4 1 -1 -4 -1 -4 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4"},
    {50, false, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1 1 4 4 4 4"},
    {52, false, "1 1 1 1 1 1 1 1 2 1 1 4 1 -1 -4"},
    {51, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1"},
    {91, true, "1 1 1 1 1 2 1 1 4 1 -1 -4 1 -1 -4 1"},
};

constexpr TextRow kDataRep[] = {
    {0, false, "4 -2 -2 1 1"},
    {2, false, "4 -2 -2 1 1 1 1 4 4 4 1 1 4 1 4 1"},
    {3, false, "4 -2 -2 1 1 1 1 4 4 4 1 1 4 1 4 1 1 1"},
    {4, false, "1"},
    {50, false, "4 -2 -2 1 4"},
    {51, false, "4 -2 -2 1 -4 2 2 2 4 1"},
    {40, false, "4 -2 -2 1 1 1 1"},
    {41, false, "4 -2 -2 1 1"},
    {40000, false, "4 -2 -2 1 1 1 1"},
    {40010, false, "4 -2 -2 1 1"},
};

// The rows hold spans into the buffers of widths, so the two belong together: a copy of a Table
// would have rows that still point into the original's buffers.
struct Table {
    std::vector<std::vector<int32_t>> widths;
    std::vector<TemplateRow> rows;
};

template <std::size_t N> Table parse(const TextRow (&text)[N]) {
    Table t;
    t.widths.reserve(N);
    for (const TextRow& r : text) {
        std::vector<int32_t> w;
        // strtol skips the blank before a number and leaves end just past its last digit, so "1
        // -4" gives 1, then -4, then reaches the terminator.
        for (const char* p = r.widths; *p;) {
            char* end = nullptr;
            w.push_back(static_cast<int32_t>(std::strtol(p, &end, 10)));
            p = end;
        }
        t.widths.push_back(std::move(w));
    }
    // A second pass, so that the spans are taken from finished lists; rows[i] and widths[i] both
    // come from text[i].
    for (std::size_t i = 0; i < N; ++i)
        t.rows.push_back({text[i].number, text[i].extension, t.widths[i]});
    // The return builds the vectors in place or moves them; either way the inner buffers stay
    // where they are and the spans remain valid.
    return t;
}

} // namespace

std::span<const TemplateRow> template_table(int32_t kind) {
    // All three are built on the first call, whatever its kind, and the language keeps two threads
    // from doing so at once. Being static, they keep the returned spans and their widths valid.
    static const Table grid = parse(kGrid), product = parse(kProduct), data = parse(kDataRep);
    switch (kind) {
    case 3:
        return grid.rows;
    case 4:
        return product.rows;
    case 5:
        return data.rows;
    default:
        // An unknown kind gives no rows, which g2_tplidx turns into -1 and find_template into an
        // empty result.
        return {};
    }
}

} // namespace nimbo::grib2

// A linear scan. The result is zero-based and fits the span of the same kind: in kind 3, number 10
// is at 4.
int32_t g2_tplidx(int32_t kind, int32_t number) {
    const auto rows = nimbo::grib2::template_table(kind);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].number == number) return static_cast<int32_t>(i);
    return -1;
}

std::optional<G2Template> nimbo::grib2::find_template(int32_t kind, int32_t number) {
    const int32_t i = g2_tplidx(kind, number);
    if (i < 0) return std::nullopt;
    // The reference outlives the temporary span, since the row itself sits in a static table.
    const auto& row = template_table(kind)[static_cast<std::size_t>(i)];
    G2Template t;
    t.kind = kind;
    t.number = number;
    // The widths are copied, so a caller may change its description without touching the table.
    t.widths.assign(row.widths.begin(), row.widths.end());
    t.extension = row.extension;
    return t;
}

namespace {

// The logging form of find_template: getpdstemplate(99), for instance, writes "getpdstemplate: PDS
// Template 4.99 not defined." and then returns none.
std::optional<G2Template> lookup(int32_t kind, int32_t number, const char* who, const char* what) {
    auto t = nimbo::grib2::find_template(kind, number);
    if (!t)
        nimbo::runlog::line(std::string(who) + ": " + what + " Template " + std::to_string(kind) +
                            "." + std::to_string(number) + " not defined.");
    return t;
}

// Appends `count` repetitions of `group` when they fit the budget.
bool repeat(std::vector<int32_t>& out, int64_t count, std::span<const int32_t> group,
            int64_t& budget) {
    // A count of zero or less adds nothing and is no failure. The time-range cases pass count - 1,
    // which is 0 for one range and -1 for none.
    if (count <= 0) return true;
    int64_t octets = 0;
    for (int32_t w : group)
        octets += std::abs(w);
    // Dividing instead of multiplying keeps a huge count from overflowing. With groups of 12
    // octets and a budget of 30, 30 / 12 = 2, so a count of 3 is refused before memory is
    // reserved.
    if (octets > 0 && count > budget / octets) return false;
    // The caller's budget shrinks, so a second group in the same template gets what the first has
    // left.
    budget -= count * octets;
    out.reserve(out.size() + static_cast<std::size_t>(count) * group.size());
    for (int64_t k = 0; k < count; ++k)
        out.insert(out.end(), group.begin(), group.end());
    return true;
}

} // namespace

std::optional<G2Template> getgridtemplate(int32_t number) {
    return lookup(3, number, "getgridtemplate", "GDT");
}
std::optional<G2Template> getpdstemplate(int32_t number) {
    return lookup(4, number, "getpdstemplate", "PDS");
}
std::optional<G2Template> getdrstemplate(int32_t number) {
    return lookup(5, number, "getdrstemplate", "DRS");
}

// Works on a copy, so base stays as it was. max_octets comes by value and serves as the running
// budget that the calls of repeat reduce.
std::optional<G2Template> g2_tplext(const G2Template& base, std::span<const int32_t> values,
                                    int64_t max_octets) {
    G2Template t = base;
    t.ext_widths.clear();
    // A template of fixed length comes back as a plain copy with no extension, which is a success
    // and not none. Number 1 of kind 5 passes without the flag, as it has its own case below.
    if (!t.extension && !(t.kind == 5 && t.number == 1)) return t;
    // list(k): value k read so far (unsigned where it counts); width(k) its width.
    const auto list = [&](std::size_t k) -> int64_t {
        // A value not yet read counts as 0 and so adds no group. The cast through uint32_t makes
        // -1 into 4294967295, which a budget of 1000 octets refuses.
        return k < values.size() ? static_cast<int64_t>(static_cast<uint32_t>(values[k])) : 0;
    };
    const auto widths = [&](std::size_t from, std::size_t to) {
        // Both ends are included: widths(23, 28) gives six entries. The view stays good while
        // groups are appended, because they go to ext_widths and not to the vector viewed here.
        return std::span<const int32_t>(t.widths).subspan(from, to - from + 1);
    };
    // The time-range blocks of the statistical templates: one block is in
    // the base template, (count - 1) more follow it.
    const auto ranges = [&](std::size_t n, std::size_t first) {
        // The widths come from the caller and may be shorter than the table's row; a block that
        // would run past them fails the whole call.
        if (first + 5 >= t.widths.size()) return false;
        return repeat(t.ext_widths, list(n) - 1, widths(first, first + 5), max_octets);
    };
    static constexpr int32_t kOne[] = {1}, kFour[] = {4}, kPair[] = {2, -2};
    static constexpr int32_t kBand30[] = {2, 2, 1, 1, 4}, kBand31[] = {2, 2, 2, 1, 4};
    static constexpr int32_t kCategory[] = {1, 1, -1, -4, -1, -4};
    bool ok = true;
    const int32_t n = t.number;
    switch (t.kind) {
    case 3:
        // Entry 1 counts groups of two 2-octet entries: 360 of them take 1440 octets.
        if (n == 120) ok = repeat(t.ext_widths, list(1), kPair, max_octets);
        if (n == 1000) ok = repeat(t.ext_widths, list(19), kFour, max_octets);
        if (n == 1200) ok = repeat(t.ext_widths, list(15), kFour, max_octets);
        break;
    case 4:
        // Positions count from 0 in the base row. In 4.8 entry 21 holds the number of ranges and
        // entries 23 to 28 the first block, of 1 + 1 + 1 + 4 + 1 + 4 = 12 octets; a count of 3
        // therefore appends two more blocks, 24 octets. Entry 22 lies between them and is not
        // repeated.
        switch (n) {
        case 3:
            ok = repeat(t.ext_widths, list(26), kOne, max_octets);
            break;
        case 4:
            ok = repeat(t.ext_widths, list(25), kOne, max_octets);
            break;
        case 8:
            ok = ranges(21, 23);
            break;
        case 9:
            ok = ranges(28, 30);
            break;
        case 10:
            ok = ranges(22, 24);
            break;
        case 11:
            ok = ranges(24, 26);
            break;
        case 12:
            ok = ranges(23, 25);
            break;
        case 13:
            // The further time ranges go into ext_widths ahead of the one-octet list. If they do
            // not fit, the list is not tried.
            ok = ranges(37, 39) && repeat(t.ext_widths, list(26), kOne, max_octets);
            break;
        case 14:
            ok = ranges(36, 38) && repeat(t.ext_widths, list(25), kOne, max_octets);
            break;
        case 30:
            ok = repeat(t.ext_widths, list(4), kBand30, max_octets);
            break;
        case 31:
            ok = repeat(t.ext_widths, list(4), kBand31, max_octets);
            break;
        case 32:
            ok = repeat(t.ext_widths, list(9), kBand31, max_octets);
            break;
        case 42:
            ok = ranges(22, 24);
            break;
        case 43:
            ok = ranges(25, 27);
            break;
        case 46:
            ok = ranges(27, 29);
            break;
        case 47:
            ok = ranges(30, 32);
            break;
        case 51:
            ok = repeat(t.ext_widths, list(15), kCategory, max_octets);
            break;
        default:
            break; // 4.91: read by its base entries only
        }
        break;
    case 5:
        // The two counts are added in 64 bits, where two values below 2^32 cannot overflow.
        if (n == 1) ok = repeat(t.ext_widths, list(10) + list(12), kFour, max_octets);
        break;
    default:
        break;
    }
    // The partly lengthened copy is dropped, so no half-built extension gets out.
    if (!ok) return std::nullopt;
    return t;
}
