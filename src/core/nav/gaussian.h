// Gaussian latitudes and the small linear-algebra set behind the equally
// spaced latitude options. The Gaussian grid navigation itself is GDSWIZ04
// (core/gdswiz.h).
#pragma once

#include <cstdint>
#include <span>

// Latitude sines (north to south) and weights of n latitudes. Kind 4:
// Gaussian; kind 0: equally spaced, poles included; kind 256: equally spaced,
// poles excluded. The spans hold n values.
void SPLAT(int32_t kind, int32_t n, std::span<float> slat, std::span<float> wlat);

// The Gaussian computation of SPLAT alone.
// The program does not call it: its tests do.
void GAUSSLAT(int32_t n, std::span<float> slat, std::span<float> wlat);

// Inverts the n x n column-major matrix a (leading dimension lda) in place.
// indx receives the pivot record (n values), d the parity.
void MINV(std::span<float> a, int32_t n, int32_t lda, std::span<int32_t> indx, float& d);
// LU decomposition with scaled partial pivoting (column-major, in place).
void LUDCMP(std::span<float> a, int32_t n, int32_t lda, std::span<int32_t> indx, float& d);
// Solves with the decomposition; b (n values) is replaced by the solution.
void LUBKSB(std::span<const float> a, int32_t n, int32_t lda, std::span<const int32_t> indx,
            std::span<float> b);
