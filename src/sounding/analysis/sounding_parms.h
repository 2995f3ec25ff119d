// The analysis of one profile: stability indices, moisture, winds, storm
// motions, helicities, composites and the effective inflow layer, into
// numbered slots for the sounding panels, the profile export and the
// convective grids.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

namespace nimbo {

// The slots by number. 1-8 are the code and the profile (passed apart),
// 9-41 the caller's parcel, 42-101 the results (82 is the -8D layer bounds,
// held in a span of its own).
enum SndSlot : int {
    kSlotCode = 1,
    kSlotPres,
    kSlotTemp,
    kSlotDwpt,
    kSlotDrct,
    kSlotSped,
    kSlotHght,
    kSlotN,
    kPLPL = 9,
    kTLPL,
    kDLPL,
    kSlot12,
    kHLPL,
    kSlot14,
    kTHLP,
    kTELP,
    kPLCL,
    kHLCL,
    kTLCL,
    kMLCL,
    kDLCL,
    kTHLC,
    kTELC,
    kPCCL,
    kTCCL,
    kHCCL,
    kTHCC,
    kTECC,
    kPLFC,
    kTLFC,
    kDLFC,
    kHLFC,
    kTHLF,
    kTELF,
    kPEQL,
    kTEQL,
    kDEQL,
    kHEQL,
    kCPOS,
    kCNEG,
    kMPCL,
    kPWATER = 42,
    kCONVT,
    kENERGY,
    kHAILSZ,
    kDENBUOY,
    kVVMAX,
    kSHOW,
    kTOTL,
    kCTOT,
    kVTOT,
    kSWET,
    kKINX,
    kLFTDX,
    kMeanDir,
    kMeanSpd,
    kThw03Dir,
    kThw03Spd,
    kThw36Dir,
    kThw36Spd,
    kThw612Dir,
    kThw612Spd,
    kShear12,
    kBulkMag,
    kRightDir,
    kRightSpd,
    kLeftDir,
    kLeftSpd,
    kCapeShear,
    kSlot70,
    kEHINDX,
    kVGP,
    kSCP,
    kSCP1,
    kSTP,
    kSTP1,
    kSTP2,
    kSTP3,
    kSTP4,
    kSTP5,
    kSTP6,
    kDValueBounds,
    kBulkDir,
    kBulkSpd,
    kHelRight,
    kHelLeft,
    kHelRight2,
    kHelLeft2,
    kCorfidiDir,
    kCorfidiSpd,
    kFrzPres,
    kFrzHght,
    kDCONVT,
    kEILBH,
    kEILTH,
    kEILTHKH,
    kEILBP,
    kEILTP,
    kEILTHKP,
    kEILT,
    kEILB,
    kSndSlots // one past the last slot
};
static_assert(kEILB == 101);

using SndSlots = std::array<float, kSndSlots>; // indexed by slot number; 0 unused

} // namespace nimbo

// Fills the results of `slots` for the profile (N levels, the same profile
// SNDBLK holds) and the parcel in slots 9-41. `bounds` is the room of slot
// 82 (the views pass 200 values, the grids one); nothing beyond it is
// written. Slots 82, 91, 92, 100 and 101 keep the caller's values unless
// their step writes them.
void SOUNDINGPARMS(int16_t code, nimbo::ProfSpan PRES, nimbo::ProfSpan TEMP, nimbo::ProfSpan DWPT,
                   nimbo::ProfSpan DRCT, nimbo::ProfSpan SPED, nimbo::ProfSpan HGHT, int32_t N,
                   nimbo::SndSlots& slots, std::span<float> bounds);
