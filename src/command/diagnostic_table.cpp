/*
 * Recognises diagnostic words and tells the executors which routine, mode and stack effect belong
 * to each. The member lists give the words of a family, and the rows of kTable tie each list or
 * key to a routine and its stack needs. find_diagnostic tries the rows in order, first by family
 * and then by member, and returns pointers into these constant tables, which stay valid for the
 * whole run. Two smaller queries at the end answer whether a word belongs to a particular group.
 */
#include "command/diagnostic_table.h"

#include <algorithm>
#include <array>

namespace nimbo {

namespace {

using M = DiagMember;
using R = DiagRoutine;
using F = DiagForm;
// Short names for the scopes, used by the few members that one of the two executors does not take.
constexpr DiagScope kCmd = DiagScope::kCommandOnly;
constexpr DiagScope kMask = DiagScope::kMaskOnly;

// A member is its word, then its mode, then the number of grids it leaves beyond the first, then
// its scope. Trailing parts are left out where the defaults serve.
constexpr M kIpv[] = {{"IPVO"}, {"IPVA"}, {"IPVU"}};
constexpr M kPv[] = {{"PVTA"}, {"PVTE"}, {"PVTS"}, {"PVAA"}, {"PVEA"}, {"PVSA"}};
constexpr M kIsal[] = {{"ISAL"}};
constexpr M kInad[] = {{"INAD"}};
constexpr M kJcbn[] = {{"JCBN"}};
// For the mask executor neither word is in scope. The row matches whole words, so the search goes
// on to the later rows and ends with an empty lookup.
constexpr M kFnadvt[] = {{"FNADVTA", 1, 0, kCmd}, {"FNADVTW", 2, 0, kCmd}};
constexpr M kFntw[] = {{"FNTW"}};
constexpr M kFnsp[] = {{"FNSP", 0, 1}};
constexpr M kFnzn[] = {{"FNZN"}};
// The 1 after the mode of CFDV is its extra grid: in raised_call a stack of 3 grids goes to 4
// before the routine runs and to 5 after it succeeds. The U and V words leave a single grid.
constexpr M kCfdv[] = {{"CFDV", 1, 1}, {"CFDVU", 2}, {"CFDVV", 3}};
constexpr M kFrtg[] = {{"FRTG"}};
// The row takes a word by its second to fourth letters, so FVCT and QVCTS enter here, while PSIVCT
// and SHRVCT03, with VCT further along, do not. PVCT is for the mask executor; in a command it
// passes the family step, finds no member in scope and ends the search empty.
constexpr M kVct[] = {{"FVCT", 1},    {"QVCT", 2},    {"FVCTS", 3},          {"QVCTS", 4},
                      {"FVCTN", 5},   {"QVCTN", 6},   {"FVCTU", 7},          {"FVCTV", 8},
                      {"QVCTU", 9},   {"QVCTV", 10},  {"FVCTSU", 11},        {"FVCTSV", 12},
                      {"QVCTSU", 13}, {"QVCTSV", 14}, {"FVCTNU", 15},        {"FVCTNV", 16},
                      {"QVCTNU", 17}, {"QVCTNV", 18}, {"PVCT", 19, 0, kMask}};
constexpr M kVforce[] = {{"VFORCE"}};
// The mode is what tells these words apart once the row is found, so a number here must agree with
// the routine that receives it. Their row needs two grids on the stack already, the wind that the
// result replaces.
constexpr M kHelmholtz[] = {{"VELPOT", 1},
                            {"STRMFNC", 2},
                            {"VELPOTHW", 3},
                            {"STRMFNCHW", 4},
                            {"UNDI", 5},
                            {"VNDI", 6},
                            {"UIRR", 7},
                            {"VIRR", 8},
                            {"UHAR", 9},
                            {"VHAR", 10},
                            {"UHVP", 11},
                            {"VHVP", 12},
                            {"USUMVP", 13},
                            {"VSUMVP", 14},
                            {"USUMSF", 15},
                            {"VSUMSF", 16},
                            {"UDIFF", 17},
                            {"VDIFF", 18},
                            {"UDIFFVP", 19},
                            {"VDIFFVP", 20},
                            {"UDIFFSF", 21},
                            {"VDIFFSF", 22},
                            {"UDD", 23},
                            {"VDD", 24},
                            {"UROT", 25},
                            {"VROT", 26},
                            {"WINDNDI", 27},
                            {"WINDIRR", 28},
                            {"WINDHAR", 29},
                            {"WINDINV", 30},
                            {"WINDINS", 31, 0, kCmd},
                            {"WINDDIFF", 32},
                            {"WINDDIFFV", 33},
                            {"WINDDIFFS", 34},
                            {"WINDDD", 35},
                            {"WINDROT", 36}};
constexpr M kVchi[] = {{"VCHI", 1},  {"PSIVCT", 2}, {"PSIU", 3},   {"PSIV", 4},   {"PSIXD", 5},
                       {"PSIYD", 6}, {"PSIXDX", 7}, {"PSIXDY", 8}, {"PSIYDX", 9}, {"PSIYDY", 10}};
constexpr M kGstrm[] = {{"GSTRM"}};
// The row takes the whole RFG prefix, so a word such as RFGX is claimed here and then refused,
// without a look at later rows. The EFG and TURB families work the same way.
constexpr M kRfg[] = {{"RFGN", 1}, {"RFGD", 2}, {"RFGT", 3}, {"RFGV", 4}};
constexpr M kEfg[] = {{"EFGN", 1}, {"EFGD", 2}, {"EFGT", 3}, {"EFGG", 4}};
constexpr M kTurb[] = {{"TURBH", 1}, {"TURBV", 2}, {"TURBT", 3}};
constexpr M kErpv[] = {{"ERPV"}};
// plan_layer_word reads this list too, so a word added here is also accepted there.
constexpr M kBvf[] = {{"BVFS", 1}, {"BVFQ", 2}, {"BVFP", 3}};
constexpr M kPsym[] = {{"PSYM"}};
constexpr M kGeos[] = {{"GEOS"}};
constexpr M kWgeo[] = {{"WGEO"}};
constexpr M kDdff[] = {{"DDFF"}};
constexpr M kDrct[] = {{"DRCT"}, {"DDDD"}};
// The getshear routine takes the word itself and has no flag argument, so these members need no
// mode.
constexpr M kShearOne[] = {{"UAVG"}, {"VAVG"}, {"USHR"}, {"VSHR"}, {"RMSU"}, {"RMSV"},
                           {"RMSP"}, {"RMDR"}, {"LMSU"}, {"LMSV"}, {"LMSP"}, {"LMDR"},
                           {"SHER"}, {"SHEL"}, {"SHOR"}, {"SHOL"}, {"TCSH"}, {"BLKS"}};
constexpr M kBrsh[] = {{"DBRSH", 2}, {"BRSH", 1}};
// These words give a pair, hence the one extra grid; the single-grid shear words are in the lists
// around this one.
constexpr M kShearPair[] = {{"WAVG", 0, 1}, {"RMSS", 0, 1}, {"LMSS", 0, 1},
                            {"TSHR", 0, 1}, {"SRWR", 0, 1}, {"SRWL", 0, 1}};
constexpr M kShearVectorPart[] = {{"SMV3075U"},   {"SMV3075V"},  {"SMV1585U"},  {"SMV1585V"},
                                  {"SHRVCT03U"},  {"SHRVCT03V"}, {"SHRVCT36U"}, {"SHRVCT36V"},
                                  {"SHRVCT612U"}, {"SHRVCT612V"}};
constexpr M kShearVector[] = {{"SMV3075", 0, 1},
                              {"SMV1585", 0, 1},
                              {"SHRVCT03", 0, 1},
                              {"SHRVCT36", 0, 1},
                              {"SHRVCT612", 0, 1}};
constexpr M kWind[] = {{"WIND"}};
constexpr M kFlux[] = {{"FLUX"}};
constexpr M kAdvt[] = {{"ADVT"}};
constexpr M kKinematics[] = {{"DVRG"}, {"STDF"}, {"RVRT"}, {"SHDF"}, {"CNVG"}};
// DFCP leaves a vector in place of the pair, so its row keeps the count; DFRM leaves one grid, so
// its row lowers the count by one.
constexpr M kDfcp[] = {{"DFCP", 10}};
constexpr M kDfrm[] = {{"DFRM", 9}};
constexpr M kVtcy[] = {{"SHRRVRT", 1},  {"SHRAVRT", 2}, {"CRVRVRT", 3}, {"CRVAVRT", 4},
                       {"TROFAXIS", 5}, {"JETAXIS", 6}, {"JETANGLE", 7}};
constexpr M kMcs[] = {{"MCSPROB"}, {"MAXSHR"}};
constexpr M kTrvc[] = {{"TRVC"}};
constexpr M kGrad[] = {{"GRAD"}};
// Mode 1 is the x derivative and mode 2 the y one. These words need one grid on the stack, while
// DVDX and DVDY need the two components.
constexpr M kDsdxy[] = {{"DSDX", 1}, {"DSDY", 2}};
constexpr M kDvdxy[] = {{"DVDX", 1}, {"DVDY", 2}};
// THTE and EPOT share mode 1, so they are two names for the same calculation.
constexpr M kThetae[] = {{"THTE", 1}, {"EPOT", 1}, {"THTS", 2},
                         {"THTM", 3}, {"THTW", 4}, {"THTEWB", 5}};
// Mode 1 makes stab invert its result, with zeros replaced before the division.
constexpr M kStab[] = {{"STAB"}, {"IMAS", 1}};
constexpr M kVtmk[] = {{"VTMK"}};
constexpr M kTthe[] = {{"TTHE"}};
// The surface handler tests for PMSL, LFTB and PSFC by name, so renaming one of them here would
// silently lose its special treatment. CPC0 also fits the later CPC row, but this row comes first,
// and both lead to the same routine.
constexpr M kSurface[] = {{"PWAT"}, {"PMSL"}, {"LFTB"}, {"CZRN"},
                          {"CPEL"}, {"CRAN"}, {"CPC0"}, {"PSFC"}};
constexpr M kThck[] = {{"THCK"}};
constexpr M kTwnd[] = {{"TWND"}};
constexpr M kFrontsAloft[] = {{"CFA"}, {"WFA"}};
constexpr M kSlantwise[] = {{"SCAPE"}, {"SCIN"}, {"SCAPEP"}, {"SCPTP"}};
constexpr M kCsi[] = {{"CSI"}, {"PSI"}};
constexpr M kMaul[] = {{"MAUL"}, {"WKMAUL"}};
constexpr M kLids[] = {{"LIDS"},       {"LIDSDT"},     {"LIDSLOW"},    {"LIDSDTLOW"},
                       {"LIDSHIGH"},   {"LIDSDTHIGH"}, {"SWBPTMAX"},   {"SWBPTMAXLO"},
                       {"SWBPTMAXHI"}, {"LIDVALUE"},   {"LIDVALUELO"}, {"LIDVALUEHI"}};
// section_relative tells the section words apart by name and by the row's routine; it does not
// read the modes given here.
constexpr M kSectionRel[] = {{"XREL", 1}, {"EREL", 2}};
constexpr M kTangent[] = {{"TANG", 1}, {"VTNG", 2}};
constexpr M kNormal[] = {{"NORM", 1}, {"VNRM", 2}};
// No modes are needed, because map_word passes the word itself on as the name of the map field.
constexpr M kMapField[] = {{"EDIR"}, {"ALAT"}, {"ALON"}, {"MSG0"}, {"MSG1"},
                           {"FFFF"}, {"DMAP"}, {"GRDX"}, {"GRDY"}};
constexpr M kDist[] = {{"DIST"}};

// Rows that match whole words leave their key empty, since family_takes does not read it for them.
constexpr DiagMatch W = DiagMatch::kWords;

// Fields: match, key, members, routine, form, needs, raise, after, section, status.
constexpr std::array kTable = {
    DiagRow{W, "", kIpv, R::kIpv, F::kS, 0, true},
    DiagRow{W, "", kPv, R::kPv, F::kS, 0, true},
    DiagRow{W, "", kIsal, R::kIsal, F::kS, 0, true},
    DiagRow{W, "", kInad, R::kInad, F::kS, 0, true},
    DiagRow{W, "", kJcbn, R::kJcbn, F::kS, 2, false, 0, false, false},
    DiagRow{W, "", kFnadvt, R::kFrntAdvct, F::kN, 0, true},
    DiagRow{W, "", kFntw, R::kFrntWave, F::kN, 0, true},
    DiagRow{W, "", kFnsp, R::kFrntSpeed, F::kN, 0, true},
    DiagRow{W, "", kFnzn, R::kFrntZone, F::kN, 0, true},
    DiagRow{W, "", kCfdv, R::kCorfidi, F::kN, 0, true},
    DiagRow{W, "", kFrtg, R::kFrtg, F::kP, 2, false, -1},
    DiagRow{DiagMatch::kInfix, "VCT", kVct, R::kQfVector, F::kN, 0, true},
    DiagRow{W, "", kVforce, R::kVForce, F::kP, 2, false, -1},
    // The wind on the stack in, a grid or a wind out in its place.
    DiagRow{W, "", kHelmholtz, R::kHelmholtz, F::kS, 2},
    // The products need no wind; they go above the stack.
    DiagRow{W, "", kVchi, R::kVectorStream, F::kS, 0, true},
    DiagRow{W, "", kGstrm, R::kStrm, F::kS, 0, true},
    // The wind pair in, one grid out in its place.
    DiagRow{DiagMatch::kPrefix, "RFG", kRfg, R::kRotFrntg, F::kP, 2, false, -1},
    DiagRow{DiagMatch::kPrefix, "EFG", kEfg, R::kScalarFrntg, F::kP, 2, false, -1},
    DiagRow{DiagMatch::kPrefix, "TURB", kTurb, R::kTurb, F::kP, 2, false, -1},
    DiagRow{W, "", kErpv, R::kErpv, F::kS, 0, true, 0, false, false},
    DiagRow{W, "", kBvf, R::kBvf, F::kS, 0, true},
    DiagRow{W, "", kPsym, R::kPsym, F::kS, 0, true},
    DiagRow{W, "", kGeos, R::kGeos, F::kO},
    DiagRow{W, "", kWgeo, R::kWgeo, F::kO, 1},
    DiagRow{W, "", kDdff, R::kDdff, F::kO, 2, false, -1},
    DiagRow{W, "", kDrct, R::kDrct, F::kO, 2, false, -1},
    DiagRow{W, "", kShearOne, R::kShear, F::kN, 0, true},
    DiagRow{W, "", kBrsh, R::kShear, F::kN, 0, true},
    DiagRow{W, "", kShearPair, R::kShear, F::kN, 0, true},
    DiagRow{W, "", kShearVectorPart, R::kShear, F::kN, 0, true},
    DiagRow{W, "", kShearVector, R::kShear, F::kN, 0, true},
    DiagRow{W, "", kWind, R::kWind, F::kS},
    DiagRow{W, "", kFlux, R::kFlux, F::kS, 3},
    DiagRow{W, "", kAdvt, R::kAdvect, F::kS, 3},
    DiagRow{W, "", kKinematics, R::kKinematics, F::kS, 2},
    DiagRow{W, "", kDfcp, R::kDfcp, F::kO, 2},
    DiagRow{W, "", kDfrm, R::kDfrm, F::kO, 2, false, -1},
    DiagRow{W, "", kVtcy, R::kVtcyTrough, F::kP, 2, false, -1},
    DiagRow{W, "", kMcs, R::kMcs, F::kN, 0, true},
    DiagRow{W, "", kTrvc, R::kTrvc, F::kS},
    DiagRow{W, "", kGrad, R::kGrad, F::kS, 1},
    DiagRow{W, "", kDsdxy, R::kDsdxy, F::kO, 1},
    DiagRow{W, "", kDvdxy, R::kDvdxy, F::kO, 2},
    DiagRow{W, "", kThetae, R::kThetae, F::kS, 0, true},
    DiagRow{W, "", kStab, R::kStab, F::kO},
    DiagRow{W, "", kVtmk, R::kVtmk, F::kO},
    DiagRow{W, "", kTthe, R::kTthe, F::kO},
    DiagRow{W, "", kSurface, R::kSurface, F::kO},
    DiagRow{DiagMatch::kAnyWith, "TPC", {}, R::kSurface, F::kO},
    DiagRow{DiagMatch::kAnyWith, "CPC", {}, R::kSurface, F::kO},
    DiagRow{DiagMatch::kAnyWith, "LPC", {}, R::kSurface, F::kO},
    DiagRow{W, "", kThck, R::kThck, F::kO},
    DiagRow{W, "", kTwnd, R::kTwnd, F::kO},
    DiagRow{W, "", kFrontsAloft, R::kFrontsAloft, F::kN, 0, true},
    DiagRow{W, "", kSlantwise, R::kSlantwise, F::kN, 0, true},
    DiagRow{W, "", kCsi, R::kCsi, F::kN, 0, true},
    DiagRow{W, "", kMaul, R::kMaul, F::kN, 0, true},
    DiagRow{W, "", kLids, R::kLids, F::kN, 0, true},
    DiagRow{W, "", kSectionRel, R::kSectionRel, F::kO, 2, false, 0, true},
    DiagRow{W, "", kTangent, R::kTangent, F::kO, 2, false, 0, true},
    DiagRow{DiagMatch::kAnyWith, "VCR", {}, R::kTangent, F::kO, 2, false, 0, true},
    DiagRow{DiagMatch::kAnyWith, "OCR", {}, R::kTangent, F::kO, 2, false, 0, true},
    DiagRow{W, "", kNormal, R::kNormal, F::kO, 2, false, 0, true},
    DiagRow{W, "", kMapField, R::kMapField, F::kO},
    DiagRow{W, "", kDist, R::kDist, F::kO},
};

// With kBoth out of the way, the comparison holds when both sides agree: a command-only member in
// a command gives true == true, a mask-only member in a mask false == false. A mixed case gives
// unequal sides and is refused.
bool in_scope(DiagScope scope, ExecutorKind kind) {
    return scope == DiagScope::kBoth ||
           (scope == DiagScope::kCommandOnly) == (kind == ExecutorKind::kCommand);
}

// The first step of a family's recognition.
bool family_takes(const DiagRow& row, std::string_view w) {
    // kPrefix and kAnyWith pass the same test here. They part in find_diagnostic, where a prefix
    // word must still be a listed member and the other is accepted with any ending.
    switch (row.match) {
    case DiagMatch::kPrefix:
    case DiagMatch::kAnyWith:
        return w.starts_with(row.key);
    case DiagMatch::kInfix:
        // The length is tested first, because substr(1, 3) throws on an empty word.
        return w.size() >= 4 && w.substr(1, 3) == row.key;
    case DiagMatch::kWords:
        // The whole word must be equal, so WIND does not take WINDNDI.
        for (const DiagMember& m : row.members)
            if (m.word == w) return true;
        return false;
    }
    // Reached only for a match value outside the cases above; the word is then not taken.
    return false;
}

} // namespace

// The span looks at the constant table itself, so it may be kept and nothing has to be freed.
std::span<const DiagRow> diagnostic_table() {
    return kTable;
}

// The first row that accepts the word wins, so a new row with a broad key belongs below any row
// that should answer first.
DiagLookup find_diagnostic(const C10& word, ExecutorKind kind, bool section_words) {
    // The listed words have no padding, so the trailing blanks of the fixed-length word are cut
    // before comparing.
    const std::string_view w(word.data(), word.len_trim());
    for (const DiagRow& row : kTable) {
        // Without section_words the rows of the section-relative words are passed over, and XREL
        // or TANG ends with an empty lookup.
        if (row.section && !section_words) continue;
        if (!family_takes(row, w)) continue;
        // "OCR" words are not turned by the mask executor.
        if (row.match == DiagMatch::kAnyWith && row.key == "OCR" && kind == ExecutorKind::kMask)
            continue;
        // These rows have no member list, so the member is null and the mode 0. Code that reads
        // the member must test it first, as raised_call does.
        if (row.match == DiagMatch::kAnyWith) return {&row, nullptr, 0};
        // Second step: the member fixes the mode; a word that passed the
        // first step without being a member goes on down the chain.
        for (const DiagMember& m : row.members)
            if (m.word == w && in_scope(m.scope, kind)) return {&row, &m, m.mode};
        // A prefix or infix row whose members do not fit ends the search here with an empty
        // lookup. After a whole-word row, which gets this far when its member is out of scope, the
        // loop continues.
        if (row.match != DiagMatch::kWords) return {};
    }
    return {};
}

// The list stands apart from kIpv and kPv, so a word added to those is not taken here by itself;
// IPVU, for one, gives false.
bool layer_result_word(std::string_view word) {
    static constexpr std::array<std::string_view, 8> kWords = {"IPVO", "IPVA", "PVTA", "PVTE",
                                                               "PVTS", "PVAA", "PVEA", "PVSA"};
    // For a word of blanks alone, find_last_not_of gives npos, and adding 1 wraps it to 0, so the
    // word becomes empty and matches nothing. For PVTA with trailing blanks the last letter is at
    // 3, and 4 characters are kept.
    word = word.substr(0, word.find_last_not_of(' ') + 1);
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// Trailing blanks are cut as in layer_result_word, but the words come straight from the table's
// own list.
bool plan_layer_word(std::string_view word) {
    word = word.substr(0, word.find_last_not_of(' ') + 1);
    return std::any_of(std::begin(kBvf), std::end(kBvf),
                       [&](const M& m) { return word == m.word; });
}

} // namespace nimbo
