#include "command/diagnostic_words.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "command/diagnostic_dispatch.h"
#include "command/diagnostic_handlers.h"
#include "core/console/run_outcome.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "maps/records.h"

namespace nimbo {

namespace {

// Whether a routine differentiates its fields along the grid.
bool differentiates(DiagRoutine r) {
    switch (r) {
    case DiagRoutine::kIpv:
    case DiagRoutine::kPv:
    case DiagRoutine::kIsal:
    case DiagRoutine::kInad:
    case DiagRoutine::kJcbn:
    case DiagRoutine::kFrntAdvct:
    case DiagRoutine::kFrntWave:
    case DiagRoutine::kFrntSpeed:
    case DiagRoutine::kFrntZone:
    case DiagRoutine::kFrtg:
    case DiagRoutine::kQfVector:
    case DiagRoutine::kVForce:
    case DiagRoutine::kVectorStream:
    case DiagRoutine::kStrm:
    case DiagRoutine::kRotFrntg:
    case DiagRoutine::kScalarFrntg:
    case DiagRoutine::kTurb:
    case DiagRoutine::kErpv:
    case DiagRoutine::kGeos:
    case DiagRoutine::kWgeo:
    case DiagRoutine::kAdvect:
    case DiagRoutine::kKinematics:
    case DiagRoutine::kDfcp:
    case DiagRoutine::kDfrm:
    case DiagRoutine::kVtcyTrough:
    case DiagRoutine::kTrvc:
    case DiagRoutine::kGrad:
    case DiagRoutine::kDsdxy:
    case DiagRoutine::kDvdxy:
    case DiagRoutine::kTwnd:
    case DiagRoutine::kFrontsAloft:
    case DiagRoutine::kSlantwise:
        return true;
    default:
        return false;
    }
}

// A pole row's points are one (its spacing is under a metre): nothing lies
// across it to differentiate, so every derivative word leaves it missing
// in slots `first` to the top, and the title or the dump says so.
void blank_pole_rows(GrdStk& s, int first) {
    std::vector<float> dmap;
    if (first > s.count || !map_spacing(s, dmap)) return;
    const auto nx = static_cast<std::size_t>(std::max(s.nx, 0));
    for (int32_t j = 0; j < s.ny; ++j) {
        const auto row = dmap.begin() + static_cast<std::ptrdiff_t>(j * nx);
        if (!std::all_of(row, row + static_cast<std::ptrdiff_t>(nx),
                         [](float d) { return d < 1.0f; }))
            continue;
        for (int k = std::max(first, 1); k <= s.count; ++k)
            std::fill_n(s.slot(k) + j * nx, nx, GMISS);
        WINBLK.pole_rows_missing = true;
    }
}

} // namespace

std::string section_word_outside(const C10& word) {
    if (section_words_apply()) return {};
    const DiagLookup section = find_diagnostic(word, ExecutorKind::kCommand, true);
    if (!section.row || !section.row->section || section.row->match != DiagMatch::kWords) return {};
    return word.trimmed() +
           " IS A WORD OF CROSS SECTIONS - SET ONE UP ON THE LINE BEFORE "
           "(\"XSCT 40 100 35 80\", THEN \"" +
           word.trimmed() + " WIND\")";
}

bool section_words_apply() {
    return MODBLK.tsect || MODBLK.xsect_length > 1.0e-25f;
}

DiagOutcome diagnostic_word(DiagnosticCall& call, const C10& word) {
    const DiagLookup found = find_diagnostic(word, call.kind, section_words_apply());
    if (!found.row) return DiagOutcome::kNotMine;
    GrdStk& s = call.stack;
    if (s.count < found.row->needs) {
        // The section-relative words say so in a box; the others write no
        // message, as an operator short of operands does: the run names it.
        if (found.row->section) {
            DiagWord x{call, word, std::string_view(word.data(), word.len_trim()), found, s};
            return section_relative(x);
        }
        outcome::reason(word.trimmed() + " NEEDS " + std::to_string(found.row->needs) +
                        " GRID(S) ON THE STACK; IT HAS " + std::to_string(s.count) +
                        " - THE FIELDS IT WORKS ON STAND TO ITS RIGHT" +
                        (found.row->needs == 2 && word != "JCBN"
                             ? ", A WIND AS IN \"" + word.trimmed() + " WIND 500\""
                             : std::string()));
        return DiagOutcome::kFailed;
    }
    DiagWord x{call, word, std::string_view(word.data(), word.len_trim()), found, s};
    const std::size_t reasons_before = outcome::reason_mark();
    const std::size_t ingredients_before = outcome::ingredient_mark();
    const int first_result = s.count - found.row->needs + 1;
    const DiagOutcome out = run_diagnostic(x);
    if (out == DiagOutcome::kDone && differentiates(found.row->routine))
        blank_pole_rows(s, std::max(first_result, 1));
    // ERPV goes on whatever its status; the others take the failure path.
    if (out == DiagOutcome::kFailed && !found.row->status) return DiagOutcome::kDone;
    if (out != DiagOutcome::kFailed) return out;
    // The reason names the word the user typed: an ingredient's own failure
    // ("TEMP NOT FOUND ...") is told as the word's.
    const std::string head = word.trimmed() + " COULD NOT BE FORMED AT LEVEL " +
                             SPCBLK.LVL.left_justified().trimmed() + " HOUR " +
                             std::to_string(SPCBLK.IFHR);
    const std::vector<std::string> said = outcome::reasons();
    if (said.size() == reasons_before)
        outcome::reason(head + outcome::missing_ingredients(ingredients_before));
    else if (std::none_of(said.begin() + static_cast<std::ptrdiff_t>(reasons_before), said.end(),
                          [&](const std::string& r) { return r.starts_with(word.trimmed()); }))
        outcome::gather_reasons(reasons_before, head);
    return out;
}

} // namespace nimbo