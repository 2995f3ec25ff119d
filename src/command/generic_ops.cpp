/*
 * Carries out command words on the grids at the top of a 1-based work stack. GCMDS tries the
 * listing words first, then asks needs() for the least grid count, and hands the word to apply()
 * only when the stack holds that many. Meanwhile the caller's ngrid stands in stack.count, which
 * the stack routines work from, and the new depth goes back through ngrid. The text helpers at the
 * end read the same needs() table, so a refusal and the message explaining it agree.
 */
#include "command/generic_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/draw_routes.h"
#include "command/records.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridops.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/smoothing.h"
#include "core/grid/stackops.h"
#include "core/grid/statuses.h"
#include "core/text/textconv.h"
#include "gridfile/listing.h"
#include "gridfile/statuses.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The stack as one word sees it. top() and below() are worked out from g.count at each call, so
// they name other slots once the count moves: slots 3 and 2 at count 3, slots 2 and 1 after
// --g.count.
struct Op {
    GrdStk& g;
    int32_t nx, ny;
    float* top() { return g.slot(g.count); }
    float* below() { return g.slot(g.count - 1); }
    // The window routines take 16-bit end indices, so a whole-grid window of 1 to i2() by 1 to
    // j2() holds for dimensions up to 32767.
    int16_t i2() const { return static_cast<int16_t>(nx); }
    int16_t j2() const { return static_cast<int16_t>(ny); }
};

bool any_of(const C8& w, std::initializer_list<std::string_view> words) {
    for (std::string_view s : words)
        if (w == s) return true;
    return false;
}

// The code of a word's fourth character: a digit its value, a letter 10 to
// 35, anything else 9999.
int16_t fourth_code(const C8& w) {
    C8 chars;
    std::array<int16_t, 8> values{};
    CCHSUB8(w, chars, values);
    return values[3];
}

// "SMTH", "SMOO", "SMT?" (scalar) and "VSMT", "VSMO", "VSM?" (vector).
// Result: 0 no smoothing word, else the grids it needs.
int smoothing_kind(const C8& w) {
    const std::string_view v = w.view();
    // The prefix tests accept any fourth character, so "SMT5" and "VSM5" are smoothing words too;
    // smooth() reads that character.
    if (w == "SMTH" || w == "SMOO" || v.starts_with("SMT")) return 1;
    if (w == "VSMT" || w == "VSMO" || v.starts_with("VSM")) return 2;
    return 0;
}

void smooth(Op& op, const C8& w, int kind) {
    // The fourth character sets both weight and passes. "SMT5" runs five passes at 0.25; "SMOO"
    // runs one at 0.1, because a letter's code is 10 or more and falls back to a single pass.
    const float weight = w[3] == 'O' ? 0.1f : 0.25f;
    const int16_t code = fourth_code(w);
    const int passes = code >= 2 && code <= 9 ? code : 1;
    for (int p = 0; p < passes; ++p) {
        if (kind == 2) SMOOTH1(op.below(), op.nx, op.ny, weight);
        SMOOTH1(op.top(), op.nx, op.ny, weight);
    }
}

// "GMIN", "GMAX", "GMEN", "GSDV": the top grid becomes its statistic.
bool statistic(Op& op, const C8& w) {
    int32_t nmiss = 0;
    nimbo::GridStatsStatus st;
    float amin = 0, amax = 0, amean = 0, astd = 0;
    GDSTAT(op.top(), op.nx, op.ny, GMISS, nmiss, amin, amax, amean, astd, st);
    // Returning before ACONST leaves the grid as it was. A constant field still has a minimum,
    // maximum and mean, so it fails only "GSDV".
    if (st == kTooFewValues || (st == kConstantField && w == "GSDV")) return false;
    const float value = w == "GMIN" ? amin : w == "GMAX" ? amax : w == "GMEN" ? amean : astd;
    ACONST(op.top(), op.nx, op.ny, value);
    return true;
}

// A change over the request's hours as a rate per second (1 when the
// hours are the same).
float per_second() {
    // Hours 12 and 24 give 1/43200; an HR1 later than HR2 gives a negative rate. The 0.001 second
    // test keeps equal hours from dividing by zero.
    const float dt = static_cast<float>(SPCBLK.HR2 - SPCBLK.HR1) * 3600.0f;
    return std::fabs(dt) <= 0.001f ? 1.0f : 1.0f / dt;
}

// Words that add slots: refused on a full stack.
bool room_for(const GrdStk& g, int more) {
    // `more` is the number of slots to add. Ask before touching slot count + 1 or raising the
    // count.
    if (g.count + more <= GrdStk::kMaxCount && g.has_room(g.count + more)) return true;
    C78 message("TOO MANY GRIDS");
    WTVLMMSG(message, "", 0, 0);
    return false;
}

// The listing words. True when the word was one.
bool listing(const C8& w, OperatorStatus& status) {
    if (w == "LFIL" || w == "FILS") {
        draw_routes().lstfil();
    } else if (w == "LIST" || w == "L" || w == "   L") {
        // LSTFLG is shared state, raised just for the MGRDLST call and lowered again whatever
        // status comes back.
        LSTFLG = true;
        nimbo::ListingStatus st;
        MGRDLST(st);
        // The listing is what the word asks for; its rewriting of the
        // lists changes nothing for the group.
        ignore_status(st);
        LSTFLG = false;
    } else {
        return false;
    }
    status = kListingDone;
    return true;
}

// A quotient has no value where its divisor is 0: the points where the
// divisor slots (the grids the quotient replaces) hold 0, made missing
// after the division, and said.
class DivisorZeros {
  public:
    // Must be built before the division: the quotient overwrites the divisor slots, and the zeros
    // could not be found afterwards. Slots are kept by absolute number, so missing() reaches the
    // same ones even if the count has dropped.
    DivisorZeros(const GrdStk& g, std::initializer_list<int> slots) {
        for (const int k : slots) {
            const float* d = g.slot(k);
            auto& zeros = zeros_.emplace_back(k, std::vector<std::size_t>());
            // A divisor within 1e-25 of zero counts as 0. Points already missing are passed over
            // and do not enter the count reported.
            for (std::size_t p = 0; p < g.points(); ++p)
                if (!is_missing(d[p]) && std::fabs(d[p]) <= 1.0e-25f) zeros.second.push_back(p);
        }
    }
    void missing(GrdStk& g, const C8& word) const {
        std::size_t count = 0;
        for (const auto& [k, points] : zeros_) {
            float* q = g.slot(k);
            for (const std::size_t p : points)
                q[p] = GMISS;
            // The larger count is told, not the sum: 5 zeros in one component and 8 in the other
            // are reported as 8 points, though each slot is blanked at its own points.
            count = std::max(count, points.size());
        }
        if (count == 0) return;
        const std::string told =
            word.trimmed() + " DIVIDES BY ZERO AT " +
            (count == g.points() ? std::string("EVERY POINT") : std::to_string(count) + " POINTS") +
            " - THE QUOTIENT IS MISSING THERE";
        runlog::line(told);
        outcome::notice(told);
    }

  private:
    std::vector<std::pair<int, std::vector<std::size_t>>> zeros_;
};

// Operators by the grids they need. Result: -1 not an operator, else the
// least count.
int needs(const C8& w) {
    // A word listed here needs its own branch in apply(), whose last else treats whatever is left
    // as a rate conversion. "ZERO" needs no grid, which is why -1 and not 0 marks a word that is
    // no operator.
    if (w == "ZERO") return 0;
    if (any_of(w, {"GMIN", "GMAX", "GMEN", "GSDV", "ZPOS", "ZNEG", "INV1", "QUAD", "SINE",
                   "COSN", "TNGT", "ATAN", "ALOG", "LG10", "ABSV", "ASIN", "ACOS", "EXPP",
                   "EX10", "INVS", "SQRT", "SCPY", "HRLY", "PRHR", "DALY", "PRDY"}))
        return 1;
    // The smoothing kind doubles as the grid count, 1 for a scalar and 2 for a vector; 0 goes on
    // to the lists below.
    if (const int k = smoothing_kind(w)) return k;
    if (any_of(w, {"SMAX", "SMIN", "MAGN", "UCMP", "XCMP", "VCMP", "YCMP", "SSWP", "VCPY", "SSUM",
                   "SAVR", "SDIF", "STND", "SMLT", "SDVD"}))
        return 2;
    if (any_of(w, {"VSWP", "VSUM", "VAVR", "VDIF", "VTND", "VMLT", "VDVD", "DOTP", "CRSP"}))
        return 4;
    return -1;
}

// Carries out an operator that has the grids it needs. False when it could
// not be carried out.
bool apply(Op& op, const C8& w) {
    GrdStk& g = op.g;
    const int32_t nx = op.nx, ny = op.ny;
    StackStatus st;
    if (w == "ZERO") {
        if (!room_for(g, 1)) return false;
        // The count goes up first, so that op.top() names the new slot and the zeros do not
        // overwrite the old top.
        ++g.count;
        ACONST(op.top(), nx, ny, 0.0f);
    } else if (w == "GMIN" || w == "GMAX" || w == "GMEN" || w == "GSDV") {
        return statistic(op, w);
    } else if (w == "ZPOS" || w == "ZNEG") {
        ZEROPM(op.top(), nx, ny, 1, op.i2(), 1, op.j2(), w == "ZPOS" ? 1 : -1);
    } else if (const int kind = smoothing_kind(w)) {
        smooth(op, w, kind);
    } else if (w == "SMAX" || w == "SMIN") {
        MAXMIN(op.below(), op.top(), nx, ny, 1, op.i2(), 1, op.j2(), w == "SMAX" ? 1 : -1);
        // Once the count drops, the former lower slot is the top and so the result the caller
        // sees.
        --g.count;
    } else if (w == "INV1") {
        // GMATH is given its function as a word padded to 8 characters; "INV1" borrows "INVS" and
        // then adjusts the result in two GRPLAC steps.
        GMATH(op.top(), op.top(), "INVS    ", nx, ny, 1, op.i2(), 1, op.j2());
        GRPLAC(op.top(), nx, ny, 1, op.i2(), 1, op.j2(), 1.0f, 1);
        GRPLAC(op.top(), nx, ny, 1, op.i2(), 1, op.j2(), -1.0f, -1);
    } else if (w == "QUAD") {
        // A lone grid has no slot beneath it, so QUAD is then given slot 1 itself.
        QUAD(g, g.count >= 2 ? g.count - 1 : g.count);
    } else if (w == "MAGN") {
        GMGNTD(op.below(), op.top(), op.below(), nx, ny, 1, op.i2(), 1, op.j2());
        --g.count;
    } else if (any_of(w, {"SINE", "COSN", "TNGT", "ATAN", "ALOG", "LG10", "ABSV", "ASIN", "ACOS",
                          "EXPP", "EX10", "INVS", "SQRT"})) {
        GMATH(op.top(), op.top(), w.view(), nx, ny, 1, op.i2(), 1, op.j2());
    } else if (any_of(w, {"UCMP", "XCMP", "VCMP", "YCMP"})) {
        UVCOMP(g, w == "UCMP" || w == "XCMP" ? 1 : 2);
    } else if (w == "SCPY") {
        if (!room_for(g, 1)) return false;
        // Copied before the count goes up, while op.top() still names the source.
        SGRCPY(op.top(), g.slot(g.count + 1), nx, ny);
        ++g.count;
    } else if (w == "SSWP") {
        SGRSWP(op.below(), op.top(), nx, ny);
    } else if (w == "VCPY") {
        if (!room_for(g, 2)) return false;
        // With count 2, slots 1 and 2 are copied to 3 and 4 and the count becomes 4. Room for both
        // was asked at once, so a vector is never half copied.
        VGRCPY(op.below(), op.top(), g.slot(g.count + 1), g.slot(g.count + 2), nx, ny);
        g.count = static_cast<int16_t>(g.count + 2);
    } else if (w == "VSWP") {
        // Exchanges whole pairs: at count 4, slots 1 and 2 with slots 3 and 4.
        VGRSWP(g.slot(g.count - 3), g.slot(g.count - 2), op.below(), op.top(), nx, ny);
    } else if (w == "VSUM" || w == "VAVR" || w == "VDIF" || w == "VTND") {
        VSUMDF(g, w == "VDIF" || w == "VTND" ? -1 : 1, st);
        // An average is half the sum, a tendency the difference times the rate. below() and top()
        // are looked up after VSUMDF, so the scaling meets the pair then on top.
        const float k = w == "VAVR" ? 0.5f : w == "VTND" ? per_second() : 1.0f;
        if (k != 1.0f) {
            GMULTC(op.below(), op.below(), k, nx, ny, 1, nx, 1, ny);
            GMULTC(op.top(), op.top(), k, nx, ny, 1, nx, 1, ny);
        }
    } else if (w == "SSUM" || w == "SAVR" || w == "SDIF" || w == "STND") {
        SSUMDF(g, w == "SDIF" || w == "STND" ? -1 : 1, st);
        const float k = w == "SAVR" ? 0.5f : w == "STND" ? per_second() : 1.0f;
        if (k != 1.0f) GMULTC(op.top(), op.top(), k, nx, ny, 1, nx, 1, ny);
    } else if (w == "VMLT") {
        VMLTDV(g, 1, st);
    } else if (w == "VDVD") {
        // At count 4 the divisor pair is in slots 1 and 2, under the pair it divides.
        const DivisorZeros zeros(g, {g.count - 3, g.count - 2});
        VMLTDV(g, -1, st);
        zeros.missing(g, w);
    } else if (w == "SMLT") {
        SMLTDV(g, 1, st);
    } else if (w == "SDVD") {
        const DivisorZeros zeros(g, {g.count - 1});
        SMLTDV(g, -1, st);
        zeros.missing(g, w);
    } else if (w == "DOTP") {
        VDOTPR(g, 1, op.i2(), 1, op.j2(), st);
    } else if (w == "CRSP") {
        VCRSPR(g, 1, op.i2(), 1, op.j2(), st);
    } else { // "HRLY", "PRHR", "DALY", "PRDY"
        // Turns a per-second rate into an hourly or daily amount: 0.001 becomes 3.6 or 86.4.
        const float k = w == "HRLY" || w == "PRHR" ? 3600.0f : 86400.0f;
        GMULTC(op.top(), op.top(), k, nx, ny, 1, nx, 1, ny);
        if (g.count > 1) GMULTC(g.slot(1), g.slot(1), k, nx, ny, 1, nx, 1, ny);
    }
    // The vector and scalar operators fail only on too few grids, which
    // needs() has ruled out.
    ignore_status(st);
    return true;
}

} // namespace

void GCMDS(GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid, const C10& word,
           OperatorStatus& status) {
    trace("gcmds start ################");
    const C8 w(word.view().substr(0, 8));
    // Stays the answer when the word is neither a listing nor an operator, which keeps "not one of
    // these" apart from kOperatorFailed.
    status = kNoFailure;
    if (!listing(w, status)) {
        const int least = needs(w);
        if (least >= 0) {
            // stack.count may differ from ngrid on entry, so it is kept and put back on failure;
            // on success both end at the new depth.
            const int16_t saved = stack.count;
            stack.count = ngrid;
            Op op{stack, nx, ny};
            // The count is tested first, so apply() never reaches under slot 1: "MAGN" with one
            // grid fails before it touches the stack.
            const bool done = ngrid >= least && apply(op, w);
            status = done ? kOperatorDone : kOperatorFailed;
            if (done) ngrid = stack.count;
            stack.count = done ? ngrid : saved;
        }
    }
    trace("gcmds end");
}

std::string nimbo::operator_takes(const C10& word) {
    const C8 w(word.view().substr(0, 8));
    const int least = needs(w);
    // Covers both -1, no operator, and the 0 of "ZERO".
    if (least < 1) return {};
    // A pair of scalar fields, or a wind's two components.
    const bool two_fields =
        any_of(w, {"SMAX", "SMIN", "SSWP", "SSUM", "SAVR", "SDIF", "STND", "SMLT", "SDVD"});
    const std::string name = word.trimmed();
    return least == 1   ? "A FIELD ON ITS RIGHT, AS IN \"" + name + " TEMP 850\""
           : two_fields ? "TWO FIELDS ON ITS RIGHT, AS IN \"" + name + " TEMP 850 TEMP 500\""
           : least == 2 ? "A WIND ON ITS RIGHT, AS IN \"" + name + " WIND 850\""
                        : "TWO WINDS ON ITS RIGHT, AS IN \"" + name + " WIND 850 WIND 500\"";
}

bool nimbo::makes_one_grid_of_several(const C10& word) {
    // Words that take several grids but leave two, such as "SSWP" and "VSUM", stay out.
    return any_of(C8(word.view().substr(0, 8)),
                  {"SMAX", "SMIN", "MAGN", "UCMP", "XCMP", "VCMP", "YCMP", "SSUM", "SAVR", "SDIF",
                   "STND", "SMLT", "SDVD", "DOTP", "CRSP"});
}

std::string nimbo::operator_needs(const C10& word, int held) {
    const C8 w(word.view().substr(0, 8));
    const int least = needs(w);
    // The -1 of a word that is no operator also ends here. "SDIF" with one grid held goes on and
    // ends in "THE STACK HOLDS ONE GRID".
    if (least <= held) return {};
    return word.trimmed() + " NEEDS " + operator_takes(word) + " - THE STACK HOLDS " +
           (held <= 0   ? std::string("NONE")
            : held == 1 ? "ONE GRID"
                        : std::to_string(held) + " GRIDS");
}
