// Moist absolutely unstable layers ("MAUL", "WKMAUL"): the pressure (hPa)
// at the base of the lowest run of levels, 100 hPa deep, through which the
// equivalent potential temperature falls with height while the air is
// humid.
//
// The levels k = 2 .. n-1 of the column (bottom first) are examined going
// up while P(k) >= 400 hPa; a level below the ground (P(k) above the
// surface pressure) is passed over. Its rate is 1000 (thetae(k+1) -
// thetae(k-1)) / (z(k+1) - z(k-1)) K/km. Where the rate is at or below the
// word's threshold (-3 K/km for "MAUL", -0.001 K/km for "WKMAUL") the run
// deepens by 25 whatever the spacing of the levels; otherwise, or where an
// input is missing, it starts again. Once the run is 100 deep, the first
// level at which the mean relative humidity of its four most recent levels
// is 50 % or more records the base P(k-3).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The base into slot NSLOT (the caller has raised the count), 9.9E31 at a
// point without one; another word computes nothing and leaves 9.9E31.
// Fetches "PRES" at " SFC" and, at every level, "HGHT", THETAE mode 1 and
// "RELH"; logs "CALCMAUL: LEVEL = " with each level. WRKNAM's result word
// is 0 while it runs and 1 after; the request's words are back as they
// were. IRET kNoFailure; kLevelListUnreadable when the level list cannot be
// read; the status of a fetch that failed at every level; kNoSuchSlot when
// the slot does not exist.
void CALCMAUL(nimbo::GrdStk& grid, int16_t nslot, std::string_view word,
              nimbo::DiagnosticStatus& iret);

namespace nimbo {

// One point's run towards a base, for one threshold.
class MaulRun {
  public:
    explicit MaulRun(float threshold) : threshold_(threshold) {}
    // The level's rate and humidity (a missing input as rate NaN); true
    // when the base is found at this level.
    bool step(float rate, float humidity);
    void reset() { depth_ = 0, count_ = 0; }

  private:
    float threshold_;
    int32_t depth_ = 0, count_ = 0;
    float recent_[4] = {};
};

} // namespace nimbo
