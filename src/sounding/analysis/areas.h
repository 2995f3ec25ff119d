// The positive and negative areas of a lifted parcel: CAPE above the LFC,
// CIN between the parcel's start and the LFC, and the maximum parcel level,
// each a height integral of the relative buoyancy of potential temperature
// over its layer refined to at least 25 sub-layers.
#pragma once

#include <cstdint>

#include "sounding/analysis/sndprof.h"

// CAPE and CIN (J/kg) and the height of the maximum parcel level of the
// parcel started at (PLPL, TLPL, HLPL m above sea level), condensing at
// (PLCL, TLCL) HLCL metres above its start, free from the LFC (PLFC, TLFC,
// HLFC) to the EL (PEQL, TEQL, HEQL). No LFC (PLFC <= 0): CAPE -1, CIN 1,
// MPL not written. CAPE -1 when below 1 J/kg, CIN -1 when above -1, +1
// when the start is within 2 hPa of the LFC; MPL 9.9E31 when not found.
void ENERGY(float PLPL, float TLPL, float HLPL, float PLCL, float TLCL, float HLCL, float PLFC,
            float PEQL, float TLFC, float TEQL, float HLFC, float HEQL, float unused,
            nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan Z, int32_t N, float& CAPE,
            float& CIN, float& MPL);

namespace nimbo {

// The results of ENERGY a caller needs: those left out are not formed (nor
// written); the maximum parcel level brings the CAPE with it.
struct EnergyParts {
    bool cape = true, cin = true, mpl = true;
};

// ENERGY for the parts asked for; each part as ENERGY gives it.
void energy_parts(float PLPL, float TLPL, float HLPL, float PLCL, float TLCL, float HLCL,
                  float PLFC, float PEQL, float TLFC, float TEQL, float HLFC, float HEQL,
                  ProfSpan P, ProfSpan T, ProfSpan Z, int32_t N, float& CAPE, float& CIN,
                  float& MPL, EnergyParts parts);

} // namespace nimbo
// The positive area of the work layer (the LFC and the levels above it)
// for the saturated adiabat thetas (C).
void POSAREA(float PLFC, float PEQL, float TLFC, float TEQL, float HLFC, float HEQL, float thetas,
             nimbo::ProfSpan WP, nimbo::ProfSpan WZ, nimbo::ProfSpan WT, int32_t count,
             float& CAPE);
// The negative area of the work layer (the start, the levels above it with
// the LCL among them, below the LFC) closed by the LFC: dry with the start's
// potential temperature theta0 (C) up to the LCL, saturated on thetas above.
void NEGAREA(float PLCL, float unused1, float unused2, float PLFC, float HLFC, float TLFC,
             float theta0, float thetas, nimbo::ProfSpan WP, nimbo::ProfSpan WZ, nimbo::ProfSpan WT,
             float unused3, int32_t count, float& CIN);
// Height of the maximum parcel level: where the CAPE is spent by the
// negative buoyancy above the EL; 9.9E31 when it is not.
float EMPL(nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T, int32_t N, float thetas,
           float PEQL, float TEQL, float HEQL, float CAPE);
