/*
 * Ties each stability-index name to one fixed row that tells a caller which routine to run, how
 * far the column analysis has to go and where its result is found. Lookups go by name, or by code
 * among the rows of the column analysis; both walk the same constant table from the top and hand
 * back the first row that fits, or nothing. The stopping point is read from the row that the code
 * lookup finds, so a name, its code and its stop are kept together in one place. The table is
 * constant, and no call depends on an earlier one.
 */
#include "diagnostics/convective/stability_table.h"

#include <algorithm>
#include <array>
#include <string>

namespace nimbo {

namespace {

using R = StabRoutine;
using S = ConvectStop;
using O = StabSource;

// Heights are flagged for the feet setting; R, S and L numbers as the
// analyses number their outputs.
constexpr std::array<StabEntry, 109> kTable{{
    {"LIFT", R::kLift, 0, S::kFull, O::kNone, 0, false},
    {"LNDX", R::kLift, 0, S::kFull, O::kNone, 0, false},
    {"LFTX", R::kLift, 0, S::kFull, O::kNone, 0, false},
    // The best (four-layer) lifted index: the columns' lowest 180 hPa, not
    // the lifted index of the request's layer.
    {"LFT4", R::kBestLift, 0, S::kFull, O::kNone, 0, false},
    {"LFTS", R::kLift, 0, S::kFull, O::kNone, 0, false},
    {"LIFTLY", R::kLift, 0, S::kFull, O::kNone, 0, false},
    {"LNDXLY", R::kLift, 0, S::kFull, O::kNone, 0, false},
    {"SHOW", R::kShow, 0, S::kFull, O::kNone, 0, false},
    {"SWET", R::kSwet, 0, S::kFull, O::kNone, 0, false},
    {"KINX", R::kKindx, 0, S::kFull, O::kNone, 0, false},
    {"TOTL", R::kTotl, 0, S::kFull, O::kNone, 0, false},
    {"CTOT", R::kCtotl, 0, S::kFull, O::kNone, 0, false},
    {"VTOT", R::kVtotl, 0, S::kFull, O::kNone, 0, false},
    {"BRCH", R::kBrch, 1, S::kFull, O::kNone, 0, false},
    {"DBRCH", R::kBrch, 2, S::kFull, O::kNone, 0, false},
    {"CPOS", R::kColumn, 1, S::kFull, O::kConvect, 31, false},
    {"CNEG", R::kColumn, -1, S::kFull, O::kConvect, 32, false},
    {"PLPL", R::kColumn, 2, S::kStart, O::kConvect, 1, false},
    {"TLPL", R::kColumn, 3, S::kStart, O::kConvect, 2, false},
    {"DLPL", R::kColumn, 4, S::kStart, O::kConvect, 3, false},
    {"HLPL", R::kColumn, 5, S::kStart, O::kConvect, 5, true},
    {"THLP", R::kColumn, 6, S::kStart, O::kConvect, 7, false},
    {"TELP", R::kColumn, 7, S::kStart, O::kConvect, 8, false},
    {"PLCL", R::kColumn, 8, S::kLcl, O::kConvect, 9, false},
    {"HLCL", R::kColumn, 9, S::kLcl, O::kConvect, 10, true},
    {"TLCL", R::kColumn, 10, S::kLcl, O::kConvect, 11, false},
    {"DLCL", R::kColumn, 11, S::kLcl, O::kConvect, 13, false},
    {"MLCL", R::kColumn, 12, S::kLcl, O::kConvect, 12, false},
    {"THLC", R::kColumn, 13, S::kLcl, O::kConvect, 14, false},
    {"TELC", R::kColumn, 14, S::kLcl, O::kConvect, 15, false},
    {"PCCL", R::kColumn, 15, S::kCcl, O::kConvect, 16, false},
    {"TCCL", R::kColumn, 16, S::kCcl, O::kConvect, 17, false},
    {"HCCL", R::kColumn, 17, S::kCcl, O::kConvect, 18, true},
    {"THCC", R::kColumn, 18, S::kCcl, O::kConvect, 19, false},
    {"TECC", R::kColumn, 19, S::kCcl, O::kConvect, 20, false},
    {"PLFC", R::kColumn, 20, S::kLfc, O::kConvect, 21, false},
    {"TLFC", R::kColumn, 21, S::kLfc, O::kConvect, 22, false},
    {"DLFC", R::kColumn, 22, S::kLfc, O::kConvect, 23, false},
    {"HLFC", R::kColumn, 23, S::kLfc, O::kConvect, 24, true},
    {"THLF", R::kColumn, 24, S::kLfc, O::kConvect, 25, false},
    {"TELF", R::kColumn, 25, S::kLfc, O::kConvect, 26, false},
    {"PEQL", R::kColumn, 26, S::kEl, O::kConvect, 27, false},
    {"TEQL", R::kColumn, 27, S::kEl, O::kConvect, 28, false},
    {"DEQL", R::kColumn, 28, S::kEl, O::kConvect, 29, false},
    {"HEQL", R::kColumn, 29, S::kEl, O::kConvect, 30, true},
    {"MPCL", R::kColumn, 30, S::kFull, O::kConvect, 34, false},
    {"TEMPFCNV", R::kColumn, 31, S::kFull, O::kConvect, 35, false},
    {"DCAPE", R::kColumn, 32, S::kFull, O::kConvect, 33, false},
    {"CAPE3KM", R::kColumn, 33, S::kFull, O::kConvect, 38, false},
    {"CAPE6KM", R::kColumn, 34, S::kFull, O::kConvect, 39, false},
    {"P0C", R::kColumn, 35, S::kFull, O::kConvect, 40, false},
    {"PM10C", R::kColumn, 36, S::kFull, O::kConvect, 41, false},
    {"PM20C", R::kColumn, 37, S::kFull, O::kConvect, 42, false},
    {"PM30C", R::kColumn, 38, S::kFull, O::kConvect, 43, false},
    {"HGT0C", R::kColumn, 39, S::kFull, O::kConvect, 44, true},
    {"HGTM10C", R::kColumn, 40, S::kFull, O::kConvect, 45, true},
    {"HGTM20C", R::kColumn, 41, S::kFull, O::kConvect, 46, true},
    {"HGTM30C", R::kColumn, 42, S::kFull, O::kConvect, 47, true},
    {"TDIFLCLF", R::kColumn, 76, S::kFull, O::kConvect, 36, false},
    {"TDIFCCLF", R::kColumn, 77, S::kFull, O::kConvect, 37, false},
    {"PWATER", R::kColumn, 100, S::kFull, O::kProfile, 42, false},
    {"CONVT", R::kColumn, 101, S::kFull, O::kProfile, 43, false},
    {"ENERGY", R::kColumn, 102, S::kFull, O::kProfile, 44, false},
    {"HAILSZ", R::kColumn, 103, S::kFull, O::kProfile, 45, false},
    {"DENBUOY", R::kColumn, 104, S::kFull, O::kProfile, 46, false},
    {"VVMAX", R::kColumn, 105, S::kFull, O::kProfile, 47, false},
    {"LFTDX", R::kColumn, 106, S::kFull, O::kProfile, 54, false},
    {"EHINDX", R::kColumn, 107, S::kFull, O::kProfile, 71, false},
    {"VGP", R::kColumn, 108, S::kFull, O::kProfile, 72, false},
    {"SCP", R::kColumn, 109, S::kFull, O::kProfile, 73, false},
    {"STP", R::kColumn, 110, S::kFull, O::kProfile, 75, false},
    {"DCONVT", R::kColumn, 111, S::kFull, O::kProfile, 93, false},
    {"SCP1", R::kColumn, 112, S::kFull, O::kProfile, 74, false},
    {"STP1", R::kColumn, 113, S::kFull, O::kProfile, 76, false},
    {"STP2", R::kColumn, 114, S::kFull, O::kProfile, 77, false},
    {"STP3", R::kColumn, 115, S::kFull, O::kProfile, 78, false},
    {"STP4", R::kColumn, 116, S::kFull, O::kProfile, 79, false},
    {"STP5", R::kColumn, 117, S::kFull, O::kProfile, 80, false},
    {"STP6", R::kColumn, 118, S::kFull, O::kProfile, 81, false},
    {"EILBH", R::kColumn, 119, S::kFull, O::kProfile, 94, false},
    {"EILTH", R::kColumn, 120, S::kFull, O::kProfile, 95, false},
    {"EILTHKH", R::kColumn, 121, S::kFull, O::kProfile, 96, false},
    {"EILBP", R::kColumn, 122, S::kFull, O::kProfile, 97, false},
    {"EILTP", R::kColumn, 123, S::kFull, O::kProfile, 98, false},
    {"EILTHKP", R::kColumn, 124, S::kFull, O::kProfile, 99, false},
    {"EILT", R::kColumn, 125, S::kFull, O::kProfile, 100, false},
    {"EILB", R::kColumn, 126, S::kFull, O::kProfile, 101, false},
    {"PRHB", R::kColumn, 200, S::kFull, O::kLid, 6, false},
    {"HRHB", R::kColumn, 201, S::kFull, O::kLid, 7, true},
    {"PBINV", R::kColumn, 202, S::kFull, O::kLid, 8, false},
    {"HBINV", R::kColumn, 203, S::kFull, O::kLid, 9, true},
    {"EMLFLG", R::kColumn, 204, S::kFull, O::kLid, 21, false},
    {"HEML", R::kColumn, 205, S::kFull, O::kLid, 22, false},
    {"THKEML", R::kColumn, 206, S::kFull, O::kLid, 23, false},
    {"AVGTHTEEML", R::kColumn, 207, S::kFull, O::kLid, 24, false},
    {"INVLSI", R::kColumn, 208, S::kFull, O::kLid, 25, false},
    {"LSILT", R::kColumn, 209, S::kFull, O::kLid, 26, false},
    {"LSIBT", R::kColumn, 210, S::kFull, O::kLid, 27, false},
    {"PTINV", R::kColumn, 211, S::kFull, O::kLid, 10, false},
    {"HTINV", R::kColumn, 212, S::kFull, O::kLid, 11, true},
    {"TBINV", R::kColumn, 213, S::kFull, O::kLid, 12, false},
    {"TTINV", R::kColumn, 214, S::kFull, O::kLid, 13, false},
    {"RHBINV", R::kColumn, 215, S::kFull, O::kLid, 14, false},
    {"RHTINV", R::kColumn, 216, S::kFull, O::kLid, 15, false},
    {"THTATINV", R::kColumn, 217, S::kFull, O::kLid, 16, false},
    {"THTABINV", R::kColumn, 218, S::kFull, O::kLid, 17, false},
    {"THKINV", R::kColumn, 219, S::kFull, O::kLid, 18, true},
    {"TDIFINV", R::kColumn, 220, S::kFull, O::kLid, 19, false},
    {"RHDIFINV", R::kColumn, 221, S::kFull, O::kLid, 20, false},
}};

} // namespace

// The span points at the table itself, which has static storage, so it stays valid for the whole
// run and nothing is copied. The array's length is written out as 109: a row added without raising
// it does not compile, while a length larger than the number of rows leaves value-initialised rows
// at the end, which callers and both lookups would walk as if they were entries.
std::span<const StabEntry> stability_table() {
    return kTable;
}

// Compares the whole trimmed name, case included, with LFTDX as the one exception. Whole names
// matter because some begin with others: STP1 must not end at the STP row, nor LIFTLY at LIFT.
std::optional<StabEntry> stability_entry(const C10& name) {
    const std::string n = name.trimmed();
    // A name that goes on after these five characters, such as LFTDX850, still finds the LFTDX
    // row. LFTX is not caught, as its fourth letter differs; for a name shorter than five
    // characters substr simply gives the whole name.
    const bool lftdx = n.substr(0, 5) == "LFTDX";
    // The row goes back as a copy, and its name is a view of a string literal, so the caller may
    // keep it.
    for (const StabEntry& e : kTable)
        if (lftdx ? e.name == "LFTDX" : n == e.name) return e;
    return std::nullopt;
}

// Looks at kColumn rows alone, because codes are unique among them but not in the whole table.
// Code 2 stands on DBRCH as a mode word and further down on PLPL as an index code; without the
// test on the routine, DBRCH would be met first and give kFull instead of kStart. A new column row
// needs a code no other column row has, or the lower of the two is never found.
std::optional<StabEntry> stability_code(int16_t code) {
    for (const StabEntry& e : kTable)
        if (e.routine == StabRoutine::kColumn && e.code == code) return e;
    return std::nullopt;
}

ConvectStop convect_stop(int16_t code) {
    // Code 9 finds HLCL and gives kLcl, code 26 finds PEQL and gives kEl. Code 50 stands on no
    // column row and takes the fallback.
    const auto e = stability_code(code);
    // The fallback is the longest analysis, so an unknown code costs time but does not cut off an
    // output the caller may want.
    return e ? e->stop : ConvectStop::kFull;
}

} // namespace nimbo
