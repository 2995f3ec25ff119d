// The grid list of a GEMPAK file in the program's names, levels and hours.
#include <array>
#include <cstdlib>
#include <utility>

#include "core/format/fortran_format.h"
#include "gempak/frontend/inventory.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/vcoord.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo::gempak {

namespace {

// GEMPAK names and the program's, both ways (the fetch reads it backwards).
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kWholeNames = {{
    {"UREL", "UGRD"},
    {"VREL", "VGRD"},
    {"TMPK", "TEMP"},
    {"DWPK", "DWPT"},
    {"DPDK", "DPDP"},
}};

// A layer's two levels in the order the file gives them, and the code the program knows it by.
struct LayerCode {
    int32_t level1, level2;
    std::string_view code;
};

// The reverse of the fetch's table: a pair listed here under a code must be the pair the fetch
// asks for under that code, or a listed grid could not be fetched.
constexpr std::array<LayerCode, 7> kPressureLayers = {{{180, 150, "B165"},
                                                       {180, 0, "B090"},
                                                       {150, 120, "B135"},
                                                       {120, 90, "B105"},
                                                       {90, 60, "B075"},
                                                       {60, 30, "B045"},
                                                       {30, 0, "B015"}}};
// S995 is absent because it is a single level, which `level_code` handles before it looks here.
constexpr std::array<LayerCode, 4> kSigmaLayers = {
    {{7200, 9400, "S830"}, {4400, 10000, "S720"}, {4400, 7200, "S580"}, {3300, 10000, "S665"}}};
// Codes are padded on the left to four characters, as in " 80M", and the fetch compares them with
// the blanks. The H codes count whole hundreds of metres: 3658 gives H036.
constexpr std::array<std::pair<int32_t, std::string_view>, 7> kHeights = {{{3658, "H036"},
                                                                           {2743, "H027"},
                                                                           {1829, "H018"},
                                                                           {100, "100M"},
                                                                           {80, " 80M"},
                                                                           {10, " 10M"},
                                                                           {2, "  2M"}}};

// Both levels must match, in this order: 180 and 150 give B165, while 150 and 180 give no code.
template <class Table> std::optional<C4> layer(const Table& t, int32_t l1, int32_t l2) {
    for (const LayerCode& c : t)
        if (c.level1 == l1 && c.level2 == l2) return C4(c.code);
    return std::nullopt;
}

// A potential-vorticity level as P, its sign and two characters. Levels
// of 100 and more in either direction count in hundreds, so that the fetch
// of "P-05" (-500) finds the level listed.
C4 pv_code(int32_t l1) {
    // The size is scaled without its sign, which is written separately: -500 becomes 5 and then
    // "P-05", and 2 stays 2 and gives "P+02". Zero takes the minus sign, "P-00".
    const int32_t magnitude = std::abs(l1);
    const int32_t a = magnitude >= 100 ? magnitude / 100 : magnitude;
    std::string code = l1 > 0 ? "P+" : "P-";
    // The code has room for two characters. Numbers up to 5 get a leading zero, larger ones are
    // set in a field of two, and those above 99 become "**", as Fortran marks a number too wide
    // for its field: 10000 / 100 = 100 gives "P+**".
    if (a <= 5)
        code += "0" + std::to_string(a);
    else
        code += a > 99 ? std::string("**") : fmt_i(a, 2);
    return C4(code);
}

} // namespace

// Padding to 12 characters first lets the tests below take the first four characters and look at
// the rest without checking the length.
C8 program_name(std::string_view gempak_name) {
    std::string name(gempak_name.substr(0, 12));
    name.resize(12, ' ');
    // These names are exchanged only when nothing but blanks follows: "TMPK" becomes "TEMP", but a
    // longer name that starts with TMPK keeps its own spelling.
    for (const auto& [gempak, program] : kWholeNames)
        if (name.substr(0, 4) == gempak && name.find_first_not_of(' ', 4) == std::string::npos)
            return C8(program);
    // Here only the first four characters change and the rest is kept, so "APCP06" becomes
    // "TPCP06".
    if (name.compare(0, 4, "APCP") == 0) name.replace(0, 4, "TPCP");
    return C8(std::string_view(name).substr(0, 8));
}

// `vcoord` must be exactly four characters, which is why GR_LIST pads it. The second level counts
// only for layers; heights, pressures and potential vorticity go by the first.
std::optional<C4> level_code(std::string_view vcoord, int32_t l1, int32_t l2) {
    if (vcoord == "HGHT") {
        for (const auto& [level, code] : kHeights)
            if (level == l1) return C4(code);
        return std::nullopt;
    }
    if (vcoord == "TROP") return C4("TROP");
    if (vcoord == "FRZH") return C4("0DEG");
    // The surface is listed as "0000". The fetch takes this code as well as " SFC" for the same
    // coordinate.
    if (vcoord == "NONE") return C4("0000");
    if (vcoord == "PDLY") return layer(kPressureLayers, l1, l2);
    if (vcoord == "SGMA") return l1 == 9950 ? C4("S995") : layer(kSigmaLayers, l1, l2);
    if (vcoord == "POTV") return pv_code(l1);
    // Set right-justified in four characters, 500 as " 500", a form the fetch reads back as a
    // number.
    if (vcoord == "PRES") return C4(fmt_i(l1, 4));
    return std::nullopt;
}

// Undoes `program_name` by the same table, so that a name taken from the list asks for the grid it
// came from: "TEMP" gives "TMPK", "TPCP06" gives "APCP06". Other names pass unchanged.
C8 gempak_name(const C8& program_name_) {
    C8 name = program_name_;
    const std::string_view head = name.view().substr(0, 4);
    const bool whole = name.view().find_first_not_of(' ', 4) == std::string_view::npos;
    for (const auto& [gempak, program] : kWholeNames)
        if (whole && head == program) return C8(gempak);
    if (head == "TPCP") std::copy_n("APCP", 4, name.data());
    return name;
}

} // namespace nimbo::gempak

namespace {

// Characters [first, first + n) of a text (1-based), blank beyond its end.
std::string chars(const std::string& s, std::size_t first, std::size_t n) {
    // The start is tested first because `substr` throws when it lies beyond the end; such a
    // request gives blanks instead.
    std::string out = first - 1 < s.size() ? s.substr(first - 1, n) : std::string();
    out.resize(n, ' ');
    return out;
}

// Base 10 is stated so that leading zeros do no harm: "006" is 6. Blanks give 0, and so does a
// value that does not fit 16 bits.
int16_t number(const std::string& digits) {
    char* end = nullptr;
    const long v = std::strtol(digits.c_str(), &end, 10);
    return static_cast<int16_t>(v >= -32768 && v <= 32767 ? v : 0);
}

} // namespace

// Walks the grid numbers from 1 until the file has no such grid, since the count is not known
// here. Entries from an earlier walk are dropped, but index 0 is kept for the directory's header.
void GR_LIST(int32_t iacss, nimbo::gempak::Inventory& inv, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GR_LIST", iret);
    iret = nimbo::kNoFailure;
    inv.entries.resize(1);
    bool heading = false;
    int32_t ignum = 1;
    for (;; ++ignum) {
        nimbo::gd::GridTimes times;
        nimbo::gd::GridLevels levels{};
        int32_t ivcord = 0;
        nimbo::GempakStatus ier;
        std::string parm;
        GD_GIDN(iacss, ignum, times, levels, ivcord, parm, ier);
        if (ier == nimbo::kGdNoSuchGrid) break;
        // A number without a time is passed over but still counted, as later numbers may hold
        // grids.
        if (ier == nimbo::kGdGridWithoutTime) continue;
        // Any other failure would repeat for every number: the list ends.
        if (ier != nimbo::kNoFailure) {
            iret = ier;
            break;
        }
        std::string vcoord;
        LV_CCRD(ivcord, vcoord, ier);
        const std::string time1 = chars(times[0], 1, 18), time2 = chars(times[1], 1, 16);
        // Stored under the grid's number, not its place in the inventory; the two drift apart once
        // a grid is skipped.
        DGTBLK.grid_times[ignum] = {time1, time2};
        if (!heading) {
            nimbo::runlog::line("  NUM" + std::string(7, ' ') + "TIME1" + std::string(14, ' ') +
                                "TIME2" + std::string(11, ' ') + "LEVL1 LEVL2" +
                                std::string(2, ' ') + "VCORD PARM");
            heading = true;
        }
        // Comes before the level code is looked up, so grids that the inventory leaves out are
        // handed to the front end too.
        DG_UPSG(times, levels, ivcord, iacss, parm, ignum, ier);
        nimbo::ignore_status(ier); // writing a numbered entry cannot fail
        std::string name = parm;
        name.resize(12, ' ');
        std::string v4 = vcoord;
        v4.resize(4, ' ');
        nimbo::runlog::line(nimbo::fmt_i(ignum, 5) + "     " + time1 + time2 + "  " +
                            nimbo::fmt_i(levels[0], 6) + "  " + nimbo::fmt_i(levels[1], 6) + "  " +
                            v4 + " " + name);
        // Fixed places in the time: "240305/1200F006" gives year 24, month 3, day 5 and, past the
        // slash, hour 12. Each grid with a time overwrites the values, even one whose level has no
        // code.
        inv.year = number(chars(time1, 1, 2));
        inv.month = number(chars(time1, 3, 2));
        inv.day = number(chars(time1, 5, 2));
        inv.hour = number(chars(time1, 8, 2));
        const std::optional<nimbo::C4> code = nimbo::gempak::level_code(v4, levels[0], levels[1]);
        if (!code) continue;
        // The forecast hour stands in characters 13 to 15. A time without a forecast part has
        // blanks there and is listed as hour 0, which the fetch matches to the bare analysis time
        // again.
        inv.entries.push_back(
            {nimbo::gempak::program_name(parm), *code, number(chars(time1, 13, 3))});
    }
    // The number that ended the walk, one past the last grid number passed: with grids 1 to 3 it
    // is 4.
    inv.grid_numbers = ignum;
}
