// The characteristic levels of a lifted parcel on a profile column: the
// lifting condensation level, the level of free convection, the
// equilibrium level and the convective condensation level.
#pragma once

#include <cstdint>

#include "sounding/analysis/sndprof.h"

// LCL of the parcel (tp, tdp C at pp hPa), where its dry adiabat reaches the
// condensation temperature of the depression polynomial (as the parcel
// energies take it): pressure, rise (m) of the dry ascent, temperature; its dew point is the LCL
// temperature, `sign` -1 when that is below 0 C (ice), else 1, and the mixing ratio (g/kg) of
// saturation there. T and TD are not read. -9999 when the start is missing.
void TPZLCL(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, float tp,
            float tdp, float pp, int32_t& sign, float& PL, float& DZ, float& TL, float& TDL,
            float& ML);
// LFC: in 1-hPa steps above the LCL, the first pressure where the saturated
// parcel through (PL, TL) is at least as warm as the environment (virtual
// temperatures, of both, with PCLBLK's switch on). Pressure, temperature and
// dew point of the environment there; 9.9E31 when none.
void FREECL(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, float PL, float TL,
            float unused, float& PLFC, float& TLFC, float& TDLFC, int32_t code);
// EL: the first pressure above the LFC where the same parcel is no warmer
// than the environment; -9999 when none.
// The program does not call it: its tests do.
void EQLEV(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, float PL, float TL,
           float PLFC, float TLFC, float& PEL, float& TEL, float& TDEL);
// CCL of the parcel starting at pp: where its mixing-ratio line meets the
// environment at the highest crossing below 300 hPa, refined by bisection to
// 0.05 K. Pressure, the mixing-ratio line's temperature there (C, from
// MIXRATIO_TEMP) and the height above the first level; -9.9E31 when there
// is none.
void CCLPAR(float pp, nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T, nimbo::ProfSpan TD,
            int32_t N, float& PCCL, float& TCCL, float& HCCL);
// Temperature (K) of the mixing-ratio line w (kg/kg) at p.
void MIXRATIO_TEMP(float p, float w, float& T);
