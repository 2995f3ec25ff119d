// The capping lid of a sounding column: the moisture break with the warm
// layer above it (base and top), the elevated mixed layer over the lid, and
// the lid strength index. Profiles bottom first: pressure (hPa),
// temperature and dew point (C), height (m above sea level); results not
// found are 9.9E31.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/lid_levels.h" // SNDTWB

// The results of the lid analysis, in the order the column routine takes
// them (the comment gives the grid code each is shown under).
struct LidResults {
    float PRHB;       // 200 upper level of the moisture break (hPa)
    float HRHB;       // 201 its height (m)
    float PBINV;      // 202 base of the lid (hPa), 400 when none below 400 hPa
    float HBINV;      // 203
    float PTINV;      // 211 top of the warm layer (hPa)
    float HTINV;      // 212
    float TBINV;      // 213 (C)
    float TTINV;      // 214
    float RHBINV;     // 215 (%)
    float RHTINV;     // 216
    float THTATINV;   // 217 potential temperature of the base (K)
    float THTABINV;   // 218 of the top (K)
    float THKINV;     // 219 (m)
    float TDIFINV;    // 220 (K)
    float RHDIFINV;   // 221 (%)
    int32_t EMLFLG;   // 204 0/1 an EML, 2 none, 3 moist lower half, 4 base at 400
    float HEML;       // 205 top of the elevated mixed layer (hPa)
    float THKEML;     // 206 its depth (hPa)
    float AVGTHTEEML; // 207 its mean potential temperature (C)
    float INVLSI;     // 208 lid strength index (K)
    float LSILT;      // 209 lid term
    float LSIBT;      // 210 buoyancy term
};

// The elevated mixed layer above the level lying exactly at `base`: flag 0
// or 1 with its top HEML, depth `ref` - HEML and mean potential temperature
// (C) when one is found (0 when the top is moister than `rh_limit` %), else
// flag 2 (HEML = THKEML = 0 and the base's potential temperature, or all
// three 9.9E31 when no level lies at `base`).
void SNDEML(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
            float base, float ref, float rh_limit, int32_t N, int32_t& flag, float& HEML,
            float& THKEML, float& AVGTHTEEML);

// Moisture break, warm layer and the lid's base and top: fills the base and
// top results, PRHB and HRHB, and EMLFLG where the search sets it. Nothing
// but the presets unless the profile spans 500 to 300 hPa.
// Its steps are in moisture_break.h.
void SNDRHB(int32_t N, std::span<const float> P, std::span<const float> T,
            std::span<const float> Td, std::span<const float> Z, LidResults& r);

// Lid strength index. Rewrites the surface warming layer of T and Td
// (the levels below the warmest of the lowest 30 hPa) dry-adiabatically.
void SNDLSI(int32_t N, std::span<const float> P, std::span<float> T, std::span<float> Td,
            int32_t EMLFLG, float PRHB, float PBINV, float& INVLSI, float& LSILT, float& LSIBT);

// The whole lid analysis of one column: every result preset (EMLFLG 4, the
// rest 9.9E31), then the break and lid, the strength index and the mixed
// layer above the base. T and Td come back as the strength index left them.
// A column with a missing pressure, temperature or dew point keeps the
// presets.
void CALCLIDEML(std::span<const float> P, std::span<float> T, std::span<float> Td,
                std::span<const float> Z, int32_t N, LidResults& r);
