/*
 * Sorts a command word to one of five calculation routines, lets that routine write its grid or
 * pair above the top of the stack, and then raises the count. The count moves only after a
 * success, so a failure leaves the stack at its old height. The layer and the hour come from the
 * shared request block, not from the caller.
 */
#include "command/convective_words.h"

#include <string_view>

#include "command/records.h"
#include "diagnostics/convective/lids.h"
#include "diagnostics/convective/maul.h"
#include "diagnostics/convective/mcs_probability.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/slantwise_cape.h"

namespace nimbo {

namespace {

bool one_of(std::string_view w, std::initializer_list<std::string_view> list) {
    for (std::string_view s : list)
        if (w == s) return true;
    return false;
}

enum class Routine { kNone, kMaul, kLids, kMcs, kSlantwise, kShear };

// The routine of a word and the grids it pushes.
Routine routine_of(std::string_view w, int& grids) {
    grids = 1;
    if (one_of(w, {"MAUL", "WKMAUL"})) return Routine::kMaul;
    if (one_of(w, {"LIDS", "LIDSDT", "LIDSLOW", "LIDSDTLOW", "LIDSHIGH", "LIDSDTHIGH", "SWBPTMAX",
                   "SWBPTMAXLO", "SWBPTMAXHI", "LIDVALUE", "LIDVALUELO", "LIDVALUEHI"}))
        return Routine::kLids;
    if (one_of(w, {"MCSPROB", "MAXSHR"})) return Routine::kMcs;
    if (one_of(w, {"SCAPE", "SCIN", "SCAPEP", "SCPTP"})) return Routine::kSlantwise;
    if (one_of(w, {"UAVG",      "VAVG",      "USHR",      "VSHR",      "RMSU",       "RMSV",
                   "RMSP",      "RMDR",      "LMSU",      "LMSV",      "LMSP",       "LMDR",
                   "SHER",      "SHEL",      "SHOR",      "SHOL",      "TCSH",       "BLKS",
                   "DBRSH",     "BRSH",      "SMV3075U",  "SMV3075V",  "SMV1585U",   "SMV1585V",
                   "SHRVCT03U", "SHRVCT03V", "SHRVCT36U", "SHRVCT36V", "SHRVCT612U", "SHRVCT612V"}))
        return Routine::kShear;
    // The words below give a pair, so the number is changed before they are tested. An unknown
    // word leaves 2 here as well, but the caller returns before using it.
    grids = 2;
    if (one_of(w, {"WAVG", "RMSS", "LMSS", "TSHR", "SRWR", "SRWL", "SMV3075", "SMV1585", "SHRVCT03",
                   "SHRVCT36", "SHRVCT612"}))
        return Routine::kShear;
    return Routine::kNone;
}

} // namespace

int convective_word(GrdStk& s, const C10& w) {
    const std::string_view word(w.data(), w.len_trim());
    int grids = 1;
    const Routine r = routine_of(word, grids);
    if (r == Routine::kNone) return 0;
    // Slots are numbered from 1, so the first free one is count + 1.
    const auto slot = static_cast<int16_t>(s.count + 1);
    // Room is checked for the whole result before anything is written: a pair is refused when the
    // count is kMaxCount - 1.
    if (s.count + grids > GrdStk::kMaxCount || !s.has_room(s.count + grids)) return -1;
    int32_t st = 0;
    switch (r) {
    case Routine::kMaul:
        CALCMAUL(s, slot, word, st);
        break;
    case Routine::kLids:
        CALCLIDS(s, slot, word, st);
        break;
    case Routine::kMcs:
        CALCMCSMATPROB(s, slot, word, st);
        break;
    case Routine::kSlantwise: {
        int16_t hour = SPCBLK.IFHR;
        CALCSLANTWISECAPE(s, slot, s.nx, s.ny, word, 0, hour, st);
        break;
    }
    // Only the shear words get here, as kNone has already returned.
    default:
        // The bulk Richardson shear words take the layer from the ground to
        // 6 km (9 km for the deep form).
        if (word == "BRSH" || word == "DBRSH") SHRBLK = {1, 0, word == "BRSH" ? 6000 : 9000};
        GETSHEAR(w, s.grids.data(), slot, SPCBLK.LVL1, SPCBLK.LVL2, s.nx, s.ny, st);
        break;
    }
    if (st != 0) return -1;
    s.count = static_cast<int16_t>(s.count + grids);
    return 1;
}

} // namespace nimbo
