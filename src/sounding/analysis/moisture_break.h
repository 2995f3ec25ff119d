// The steps of the search for the capping lid (SNDRHB): the moisture break
// with a warm layer above it, else the lowest warm layer, and the lid's
// results from what they found.
#pragma once

#include <span>

#include "sounding/analysis/lid_eml.h"
#include "sounding/analysis/lid_levels.h"

namespace nimbo {

// What the searches found: the levels of the lid's base b and of the warm
// layer's top t (0 for none), whether a warm layer lies above a moisture
// break, the base's pressure pb (400 when the lid lies at or above
// 400 hPa), and the mixed-layer flag kept from a break passed over.
struct LidSearch {
    int b = 0, t = 0, warm = 0, remembered_code = 4;
    float pb = kLidNone;
    bool remembered = false;
};

// The first level at least 30 hPa above the lowest; 0 when there is none.
int break_search_start(const LidLevels& L);

// From level i0 up, below 400 hPa, the first moisture break (relative
// humidity falling by 0.87 %/hPa or more from at least 30 %) with a warm
// layer above it whose mixed layer is neither missing nor moist in its
// lower half: PRHB and HRHB of the last break looked at, EMLFLG as the
// mixed layer's judgement left it, the lid in `s`; pb is 400 when no break
// is found.
void find_moisture_break(const LidLevels& L, std::span<const float> P, std::span<const float> T,
                         std::span<const float> Td, std::span<const float> Z, int i0, LidResults& r,
                         LidSearch& s);

// From level a up, below 400 hPa, the lowest level warmer than the one
// below it: the warm layer's top and the lid's base in `s`. 1 when found, 0
// when no level warms; the break search's `warm` when level a or the one
// below lies at or above 400 hPa.
int lowest_warm_layer(const LidLevels& L, int a, LidSearch& s);

// The base and top results of the lid the searches found (`found` 1), else,
// for a lid at 400 hPa, EMLFLG from a break passed over (4 without one).
void write_lid(const LidLevels& L, std::span<const float> P, std::span<const float> Z, int found,
               const LidSearch& s, LidResults& r);

} // namespace nimbo
