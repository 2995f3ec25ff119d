// Potential vorticity of the pressure layer between the request's layer
// bottom and top words, in PVU (1E-6 K m2 / kg s), and its advection by
// the layer-mean wind. With T and B the layer's top and bottom level,
// dp = pB - pT (hPa) and the bars layer means,
//
//   PV = 9806160 / (100 dp) [(thT - thB) eta + (uT - uB) dthbar/dy
//                                            - (vT - vB) dthbar/dx]
//
// that is -g (eta dth/dp - dv/dp dth/dx + du/dp dth/dy) x 1E6 with the
// pressure in Pa, eta = f + dv/dx - du/dy of (ubar, vbar). The advection
// -Vbar.grad(PV) is formed at the interior points,
//
//   0.5 [ubar (PV(i-1,j) - PV(i+1,j)) + vbar (PV(i,j-1) - PV(i,j+1))] / DMAP,
//
// and the frame keeps PV (so does every point when NX or NY is below 3).
// Every derivative is DDX or DDY over the map spacing "DMAP"; a point that
// reads a missing input, itself or through a difference, is 9.9E31.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The temperature a layer word reads and the form of its result.
enum class PvTemperature { kTheta, kThetaE, kSaturatedThetaE };
struct PvWord {
    PvTemperature temperature = PvTemperature::kTheta;
    bool advection = false;
};
// "PVTA", "PVTE", "PVTS" (potential vorticity of theta, theta-e,
// saturated theta-e) and "PVAA", "PVEA", "PVSA" (their advection); false
// for any other word.
bool pv_word(std::string_view word, PvWord& out);

// The ingredients of one layer, NX by NY planes.
struct PvLayer {
    int32_t nx = 0, ny = 0;
    float dp = 0.0f; // pB - pT, hPa (not 0)
    const float *theta_top = nullptr, *theta_bottom = nullptr;
    const float *u_top = nullptr, *v_top = nullptr, *u_bottom = nullptr, *v_bottom = nullptr;
    const float* f = nullptr;    // Coriolis parameter (1/s)
    const float* dmap = nullptr; // m between neighbouring points
};

// The potential vorticity of the layer, or its advection, into `out`.
void isobaric_pv(const PvLayer& layer, bool advection, float* out);

} // namespace nimbo

// The stack words of the table above, into slot NGRID of the stack (the
// caller has raised the count; nothing else of the stack changes). Reads
// the temperature ("THTA", or THETAE mode 1 or 2), "UGRD" and "VGRD" at
// the layer top word, then at the layer bottom word, and "FFFF" and
// "DMAP". WRKNAM's result word is 0 while it runs and 1 after; the
// request's words are back as they were. IERR: kNoFailure; kPvNoPressureLayer (a
// line in the log) for another word, a layer word that is not a pressure
// code or a layer without depth; kNoSuchSlot when slot NGRID does not exist; else
// the status of the first fetch that failed. On a failure the slot holds
// 9.9E31.
void CALCPV(nimbo::GrdStk& grid, int16_t ngrid, std::string_view word,
            nimbo::DiagnosticStatus& ierr);
