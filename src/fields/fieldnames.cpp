/*
 * Sorts field names into families by looking them up in fixed tables, so that evaluation can
 * choose a derivation. The tests hold no state and can be called in any order. The families
 * overlap: DWPT, RELH and MIXR are both moisture and potential-vorticity names, so the order in
 * which a caller asks decides which family wins.
 */
#include "fields/fieldnames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nimbo {

namespace {

template <std::size_t N> bool listed(const std::array<std::string_view, N>& names, const C10& n) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view s) { return n == s; });
}

constexpr std::array<std::string_view, 16> kMoisture{
    "RELH", "DWPT", "VAPR", "SVPR", "MIXR",   "SMIX", "SDEF", "SPFH",
    "SSFH", "LVAP", "DPDP", "WBPT", "THTAWB", "SWPT", "DEPR", "DPTD"};

// The size is written out, so it must change with the list: an entry too many does not compile,
// while one too few leaves an empty name at the end.
constexpr std::array<std::string_view, 118> kStability{
    "LIFT",     "LNDX",     "LFT4",     "LFTS",     "LFTX",    "LIFTLY",   "LNDXLY",  "SHOW",
    "SWET",     "SWTS",     "KINX",     "TOTL",     "CTOT",    "VTOT",     "SMV3075", "SMV3075U",
    "SMV3075V", "SMV1585",  "SMV1585U", "SMV1585V", "PLPL",    "TLPL",     "DLPL",    "HLPL",
    "THLP",     "TELP",     "PLCL",     "HLCL",     "TLCL",    "DLCL",     "MLCL",    "THLC",
    "TELC",     "PCCL",     "TCCL",     "HCCL",     "THCC",    "TECC",     "PLFC",    "TLFC",
    "DLFC",     "HLFC",     "THLF",     "TELF",     "PEQL",    "TEQL",     "DEQL",    "BRCH",
    "DBRCH",    "CPOS",     "CNEG",     "CPOS1",    "CNEG1",   "HEQL",     "MPCL",    "TEMPFCNV",
    "PRHB",     "HRHB",     "PBINV",    "HBINV",    "EMLFLG",  "HEML",     "THKEML",  "AVGTHTEEML",
    "INVLSI",   "LSILT",    "LSIBT",    "PTINV",    "HTINV",   "TBINV",    "TTINV",   "RHBINV",
    "RHTINV",   "THTATINV", "THTABINV", "THKINV",   "TDIFINV", "RHDIFINV", "PWATER",  "CONVT",
    "ENERGY",   "HAILSZ",   "DENBUOY",  "VVMAX",    "LFTDX",   "EHINDX",   "VGP",     "SCP",
    "STP",      "SCP1",     "STP1",     "STP2",     "STP3",    "STP4",     "STP5",    "STP6",
    "TDIFLCLF", "TDIFCCLF", "CAPE3KM",  "CAPE6KM",  "DCAPE",   "P0C",      "PM10C",   "PM20C",
    "PM30C",    "HGT0C",    "HGTM10C",  "HGTM20C",  "HGTM30C", "EILBH",    "EILTH",   "EILTHKH",
    "EILBP",    "EILTP",    "EILT",     "EILB",     "EILTHKP", "DCONVT"};

// Names that pv_quantity answers with -1. Six of them are also in kIsentropic; DWPT, RELH and
// SPDSHR are not.
constexpr std::array<std::string_view, 9> kPvState{"HGHT", "TEMP", "PRES", "UGRD",  "VGRD",
                                                   "DWPT", "RELH", "MIXR", "SPDSHR"};

constexpr std::array<std::string_view, 7> kIsentropic{"TEMP", "PRES", "MIXR", "UGRD",
                                                      "VGRD", "PSYM", "HGHT"};

} // namespace

bool is_moisture_name(const C10& name) {
    return listed(kMoisture, name);
}

// The prefix test accepts a name with anything after LFTDX, such as LFTDX85. The other indices
// must match a whole table entry.
bool is_stability_name(const C10& name) {
    return name.view().substr(0, 5) == "LFTDX" || listed(kStability, name);
}

// The result is a code, not a flag: -1 also means the name is known, so test against 0 and not for
// a positive value.
int16_t pv_quantity(const C10& name) {
    if (name == "SPENT") return 1;
    if (name == "PVN") return 2;
    if (name == "PVU") return 3;
    return listed(kPvState, name) ? int16_t{-1} : int16_t{0};
}

bool is_isentropic_name(const C10& name) {
    return listed(kIsentropic, name);
}

} // namespace nimbo
