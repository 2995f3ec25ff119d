// The plan view's records. The label state that the text conversions read
// (LBLCOM: hemisphere letters and selector table) lives with the records
// of the grid on display in core/nav/records.h.
#pragma once

#include <array>
#include <cstdint>

#include "command/records.h" // STIDU_LIST
#include "core/format/fixed_text.h"
#include "core/nav/records.h" // LBLCOM

namespace nimbo {

// The first field label record of the previous picture (hour 1, hour 2,
// level 1, level 2 as packed characters, file number) and whether one is
// held: an overlay whose first record is the same writes no positional
// labels.
using PrvRec = std::array<int32_t, 5>;
extern PrvRec PRVREC;
extern bool PRVSET;

// The fronts, troughs, highs and lows of one front bulletin. Kinds in the
// order cold, warm, occluded, stationary, trough; point i of front k of a
// kind is element (k - 1) + 20 (i - 1) of its tables (the line tables of
// GLINE). Longitudes positive west.
struct FrnBlk {
    static constexpr int32_t kKinds = 5, kFronts = 20, kPoints = 100, kCentres = 50;
    static constexpr float kNoPoint = -9999.0f; // a latitude that ends a front's points
    std::array<int32_t, kKinds> fronts{};
    std::array<std::array<int16_t, kFronts>, kKinds> points{};
    std::array<std::array<float, kFronts * kPoints>, kKinds> lat{}, lon{};
    int32_t highs = 0, lows = 0;
    std::array<float, kCentres> high_pressure{}, low_pressure{};
    std::array<float, kCentres> high_lat{}, high_lon{}, low_lat{}, low_lon{};
};
extern FrnBlk FRNBLK;

// The front bulletin's token reader: the line being split, its tokens, the
// next one and the number left, and the end of the file.
struct FrnTok {
    static constexpr int32_t kLine = 90, kTokens = 64;
    std::array<FixedText<12>, kTokens> tokens;
    int32_t next = 0, left = 0;
    bool eof = false;
};
extern FrnTok FRNTOK;

} // namespace nimbo
