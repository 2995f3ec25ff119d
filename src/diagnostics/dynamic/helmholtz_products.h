// The 36 products of the wind partition (helmholtz.h) and the stack word
// that leaves one of them in place of the wind.
//
// From the potentials come four wind parts, each averaged from its
// staggered points to the grid points: non-divergent (ND, from the
// streamfunction), irrotational (IR, from the velocity potential),
// harmonic from the harmonic streamfunction (HA) and harmonic from the
// harmonic velocity potential (HV). The products, by flag:
//
//   1 VELPOT   velocity potential        2 STRMFNC  streamfunction
//   3 VELPOTHW harmonic velocity pot.    4 STRMFNCHW harmonic streamfunction
//   (each the mean of the four values around the grid point)
//   5/6   UNDI/VNDI     ND               7/8   UIRR/VIRR     IR
//   9/10  UHAR/VHAR     HA               11/12 UHVP/VHVP     HV
//   13/14 USUMVP/VSUMVP ND+IR+HV         15/16 USUMSF/VSUMSF ND+IR+HA
//   17/18 UDIFF/VDIFF   wind-ND-IR       19/20 UDIFFVP/VDIFFVP ND+IR+HV-wind
//   21/22 UDIFFSF/VDIFFSF ND+IR+HA-wind  23/24 UDD/VDD       IR-wind
//   25/26 UROT/VROT     HV+ND
//   27 WINDNDI (5,6)  28 WINDIRR (7,8)  29 WINDHAR (9,10)  30 WINDINV (13,14)
//   31 WINDINS (15,16)  32 WINDDIFF (17,18)  33 WINDDIFFV (19,20)
//   34 WINDDIFFS (21,22)  35 WINDDD (23,24)  36 WINDROT (25,26)
// Flags 27 to 36 are wind pairs, the others single grids. The frame of
// every product is 9.9E31.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/grid/gridstack.h"
#include "diagnostics/dynamic/helmholtz.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The command words in flag order (flag = index + 1), matched as whole words.
inline constexpr std::array<std::string_view, 36> kHelmholtzWords = {
    "VELPOT",    "STRMFNC",   "VELPOTHW", "STRMFNCHW", "UNDI",    "VNDI",    "UIRR",    "VIRR",
    "UHAR",      "VHAR",      "UHVP",     "VHVP",      "USUMVP",  "VSUMVP",  "USUMSF",  "VSUMSF",
    "UDIFF",     "VDIFF",     "UDIFFVP",  "VDIFFVP",   "UDIFFSF", "VDIFFSF", "UDD",     "VDD",
    "UROT",      "VROT",      "WINDNDI",  "WINDIRR",   "WINDHAR", "WINDINV", "WINDINS", "WINDDIFF",
    "WINDDIFFV", "WINDDIFFS", "WINDDD",   "WINDROT"};

// The flag of a command word (0 when it is none of the 36).
int16_t helmholtz_flag(std::string_view word);
// True for the wind-pair products (27..36).
bool helmholtz_is_pair(int16_t flag);
// The potentials (HelmholtzPotential bits) the product needs; 0 outside 1..36.
unsigned helmholtz_needs(int16_t flag);

// Forms the product: the grid (a pair's u) in `first`, a pair's v in
// `second`, each NX by NY. `u` and `v` are the partitioned wind. Returns the
// number of grids formed: 1, 2, or 0 for a flag outside 1..36.
int helmholtz_product(const HelmholtzPartition& p, const float* u, const float* v, int16_t flag,
                      std::vector<float>& first, std::vector<float>& second);

// Replaces the wind in slots N-1 (u) and N (v) of the stack by the product:
// a single grid goes into slot N-1, slot N becomes 9.9E31 and the count
// N-1; a pair goes into slots N-1 and N and the count stays N; a flag
// outside 1..36 leaves 9.9E31 in both slots and the count N-1. Slots below
// N-1 are not touched. The wind must be complete, the grid at least 4 by 4
// and the count at least 2. Returns the partition made for the product.
HelmholtzPartition helmholtz_on_stack(GrdStk& stack, int16_t flag, CentreSpacing s);

} // namespace nimbo

// The stack word of the 36 products, on the display grid: the wind in slots
// N-1 and N becomes the product as helmholtz_on_stack says, at the spacings
// of the map fields. DiagnosticStatus kNoFailure; kNoSuchSlot with fewer than two grids stacked
// (nothing changes); otherwise both slots become 9.9E31, the count is what
// the product would leave, a log line gives the reason and the status is
// kWindHasMissingPoints ("STRMFNC/VELPOT: WIND HAS MISSING POINTS") when a
// wind value is 1.0E25 or more in size or not a number, kGridTooSmall
// ("STRMFNC/VELPOT: GRID TOO SMALL") when NX or NY is below 4,
// kNoGridSpacing ("STRMFNC/VELPOT: NO GRID SPACING") when the map fields
// give no spacing.
void CALCSTRMFUNC_VELPOT(nimbo::GrdStk& stack, int16_t iflag, nimbo::DiagnosticStatus& status);
