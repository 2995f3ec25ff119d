// Grid-to-grid interpolation: a scalar field or a wind (u, v) pair moved
// from one grid to another, each grid given by its KGDS description. Only
// the bilinear method (IP 0) exists.
//
// The chain: INTGRIB (identical grids are copied) -> INTGRIB1 (the GRIB word
// while the output grid is Lambert) -> IPOLATES / IPOLATEV (method switch)
// -> POLATES0 / POLATEV0, with POLFIXS / POLFIXV for the poles of
// latitude/longitude output grids and MOVECT for turning wind vectors.
//
// Bitmaps hold one byte per point (0 false, else true); a bitmap switch of
// 0 means "no bitmap". Fields of several fields (IPOLATES, IPOLATEV) lie one
// after the other: field k at offset k * size.
//
// Statuses: 0 success, -1 grids identical and the field copied, 1 method
// other than bilinear, 2 no output point on the input grid, 3 no output
// point, 32 bad coverage option, 101 a grid with no points. Output points
// that fail the coverage test get 9.9E31 in every component and switch 1.
//
// Winds: grid-relative components are ug = rc*ue - rs*ve, vg = rs*ue +
// rc*ve with the navigation's rotation terms (rc, rs), on input and output.
//
// Missing input: a scalar neighbour enters the average only when the bitmap
// allows it and its value is above -9999; a wind neighbour when the bitmap
// allows it.
//
// Output descriptions with a negative projection (a list of points instead
// of a grid) are not supported: they have no output point (kNoOutputPoints).
//
// Where each output point lies on the input grid (neighbour indices,
// weights and, for winds, the turning terms) depends only on the pair of
// descriptions; it is computed once per pair and kept for later calls.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/nav/records.h"

namespace nimbo {
// A scalar input at or below this is no value to the interpolation.
inline constexpr float kInterpolationMissing = -9999.0f;
} // namespace nimbo

// Options: 20 words; the bilinear method reads word 1, the minimum coverage
// in percent (-1 and 0 mean 50). IV 0 scalar (only u is used), 1 vector.
// `no` receives the output point count.
void INTGRIB(int32_t iv, int32_t ip, std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi,
             int32_t mi, int32_t ibi, std::span<const uint8_t> li, std::span<const float> ui,
             std::span<const float> vi, const nimbo::Kgds& kgdso, int32_t mo, int32_t& no,
             int32_t& ibo, std::span<uint8_t> lo, std::span<float> uo, std::span<float> vo,
             nimbo::InterpolationStatus& iret);

// s_in, s_out: 1 when the field lengths equal the grids' point counts;
// n_out: output points; n_rot: rotation points (n_out for a vector, else 1);
// the positions themselves stay with the cached pair of grids.
void INTGRIB1(int32_t s_in, int32_t s_out, int32_t n_out, int32_t n_rot, int32_t iv, int32_t ip,
              std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi, int32_t mi, int32_t ibi,
              std::span<const uint8_t> li, std::span<const float> ui, std::span<const float> vi,
              const nimbo::Kgds& kgdso, int32_t mo, int32_t& no, int32_t& ibo,
              std::span<uint8_t> lo, std::span<float> uo, std::span<float> vo,
              nimbo::InterpolationStatus& iret);

// km fields; ibi and ibo hold one switch per field. rlat, rlon receive the
// output points' positions.
void IPOLATES(int32_t ip, std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi,
              const nimbo::Kgds& kgdso, int32_t mi, int32_t mo, int32_t km,
              std::span<const int32_t> ibi, std::span<const uint8_t> li, std::span<const float> gi,
              int32_t& no, std::span<float> rlat, std::span<float> rlon, std::span<int32_t> ibo,
              std::span<uint8_t> lo, std::span<float> go, nimbo::InterpolationStatus& iret);
void POLATES0(std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi, const nimbo::Kgds& kgdso,
              int32_t mi, int32_t mo, int32_t km, std::span<const int32_t> ibi,
              std::span<const uint8_t> li, std::span<const float> gi, int32_t& no,
              std::span<float> rlat, std::span<float> rlon, std::span<int32_t> ibo,
              std::span<uint8_t> lo, std::span<float> go, nimbo::InterpolationStatus& iret);

// crot, srot receive the output grid's rotation terms.
void IPOLATEV(int32_t ip, std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi,
              const nimbo::Kgds& kgdso, int32_t mi, int32_t mo, int32_t km,
              std::span<const int32_t> ibi, std::span<const uint8_t> li, std::span<const float> ui,
              std::span<const float> vi, int32_t& no, std::span<float> rlat, std::span<float> rlon,
              std::span<float> crot, std::span<float> srot, std::span<int32_t> ibo,
              std::span<uint8_t> lo, std::span<float> uo, std::span<float> vo,
              nimbo::InterpolationStatus& iret);
void POLATEV0(std::span<const int32_t> ipopt, const nimbo::Kgds& kgdsi, const nimbo::Kgds& kgdso,
              int32_t mi, int32_t mo, int32_t km, std::span<const int32_t> ibi,
              std::span<const uint8_t> li, std::span<const float> ui, std::span<const float> vi,
              int32_t& no, std::span<float> rlat, std::span<float> rlon, std::span<float> crot,
              std::span<float> srot, std::span<int32_t> ibo, std::span<uint8_t> lo,
              std::span<float> uo, std::span<float> vo, nimbo::InterpolationStatus& iret);

// Pole averaging of the first `no` points of each of km fields (size mo).
void POLFIXS(int32_t no, int32_t mo, int32_t km, std::span<const float> rlat,
             std::span<const float> rlon, std::span<const int32_t> ib, std::span<uint8_t> lo,
             std::span<float> go);
void POLFIXV(int32_t no, int32_t mo, int32_t km, std::span<const float> rlat,
             std::span<const float> rlon, std::span<const int32_t> ib, std::span<uint8_t> lo,
             std::span<float> uo, std::span<float> vo);

// Rotation (c, s) of a vector carried along the great circle from
// (flat, flon) to (tlat, tlon), degrees.
void MOVECT(float flat, float flon, float tlat, float tlon, float& c, float& s);

namespace nimbo {
// Forgets every cached interpolation pair.
void intgrib_clear_cache();
} // namespace nimbo
