// Wind-shear and storm-motion grids from the wind profile of every grid
// point, and the shear term of the bulk Richardson number.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"

// The grid of the command word NAME over the shear layer (SHRBLK's preset
// layer, the word's own, or the request's layer words BTM and TOP) into
// grid NSLOT of GRID (NX by NY values a grid), a vector into NSLOT and
// NSLOT+1:
//   UAVG VAVG WAVG    pressure-weighted layer-mean wind
//   USHR VSHR TSHR    wind at the top of the layer less the wind at its
//                     bottom (m/s)
//   BLKS              the magnitude of that difference
//   SHRVCT03/36/612   |du|, |dv| over 0-3, 3-6, 6-12 km (a last U or V:
//                     that component only)
//   TCSH              cumulative shear
//   RMSU RMSV RMSS    right-mover motion (m/s); RMSP speed (knots), RMDR
//                     direction; LM... the left mover
//   SHER SHEL         storm-relative helicity (m2/s2) from the ground up to
//                     the layer top's whole kilometres (8 km for a top of 0,
//                     3 km for a pressure layer, refused as "LAYER IS EMPTY"
//                     below 1 km) with the right / left mover;
//   SHOR SHOL         the sum of its positive terms
//   SRWR SRWL         plain mean wind of the layer less the right / left mover
//   BRSH DBRSH        the bulk Richardson shear term
// Each point's column runs from the ground up: the surface level (its wind
// the 10 m wind where the file has no surface wind) and the levels above
// it; levels under the surface pressure never enter. Height layers are
// metres above the ground. Words beginning RM, LM, SR or BL take 0-6000 m
// when no layer is preset; the supercell motions always take their own
// lowest 6 km: the pressure-weighted mean wind 7.5 m/s to the side of the
// shear between its lowest and its top 500 m. The motions, the helicities and the wind difference
// across a height layer are the sounding parameter library's on the point's sounding (so that the
// grid and the sounding of one column agree; SNDBLK is as it was afterwards); the other words are
// formed from the layer's levels. Pressure layers come from the file's pressure levels, isentropic
// layers (two "I" words) from the surfaces every 5 K between them. Points whose profile gives no
// value are 9.9E31. IRET: kNoFailure; kColumnLevelsUnreadable the level list cannot be read,
// kColumnTooFewLevels too few levels (nothing stored); kShearRefused:
// the SMV words and unknown words ("NOT AVAILABLE"), layer words that are no numbers ("BAD
// LAYER"), storm-motion words on an isentropic layer (a message box).
// WRKNAM's result word is 0 while it runs and 1 after; SPCBLK's request
// words are as they were.
void GETSHEAR(const nimbo::C10& name, float* grid, int16_t nslot, const nimbo::C4& btm,
              const nimbo::C4& top, int32_t nx, int32_t ny, nimbo::DiagnosticStatus& iret);

// The shear term of the bulk Richardson number into grid NSLOT of GRID:
// half the squared difference between the pressure-weighted mean wind over
// SHRBLK's height layer (above the ground: the column's lowest level, or
// `zsfc` where it has no height) and over its lowest 500 m, m2/s2. FLAG 1
// ("BRSH") or 2 ("DBRSH"); any other flag stores nothing. The columns are
// the collector's (`nlev` levels, PCLBLK's level list), each taken from the
// ground up.
void CALCBRSH(float* grid, std::span<const float> column, int32_t nlev, std::span<const float> zsfc,
              int16_t nslot, int32_t nx, int32_t ny, int32_t flag);
