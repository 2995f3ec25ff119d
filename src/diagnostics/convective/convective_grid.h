// Convective grids from the collected columns of the display grid: each
// point's column rebuilt as a sounding from the ground up and analysed for
// the quantity an index code selects.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/analysis/sndprof.h"

namespace nimbo {

// Knots per m/s of the columns' soundings.
inline constexpr float kSoundingKnots = 1.9425f;

// One point's sounding as the analyses take it: pressure (hPa), height (m),
// temperature and dew point (C), wind direction (degrees) and speed (knots),
// -9999 where missing; `current` is the level (1..n) whose code is the
// request's level, 0 when none is.
struct ColumnSounding {
    SndProf prof;
    int32_t current = 0;
    int32_t usable = 0; // levels with a pressure and a temperature
};

// The sounding of point `point` (0-based, i fastest) of the collected
// columns (`nlev` levels of `slots` values per point, as the collector lays
// them out; `codes` their level codes): the first level with a pressure,
// then per whole hPa below it the first level of that pressure, in
// falling pressure. Values above 1.0E25 are missing; temperatures above 180
// are kelvin; winds become direction and speed in knots (with `winds`
// false they are left missing, and the columns need hold no wind slots).
void column_sounding(std::span<const float> column, int32_t nlev, std::size_t points,
                     std::size_t point, std::span<const C4> codes, const C4& level,
                     ColumnSounding& out, bool winds = true, int32_t slots = kColumnSlots);

// The sounding into SNDBLK, as the sounding parameter library reads it.
void store_sounding(const SndProf& s);

// CAPE over the shear term, held to 0..200 (200.1 above, and for a zero
// shear term); 0 without CAPE (-1: no free convection); 9.9E31 when either
// is missing.
float bulk_richardson(float cape, float shear);

// The best lifted index of every column (best_lifted_index: the parcels of
// its lowest 180 hPa lifted to 500 hPa) into `grid`, NX by NY; 9.9E31
// where a column has none.
void best_lifted_index_grid(float* grid, std::span<const float> column, int32_t nlev, int32_t nx,
                            int32_t ny);

// The grid of an index code, as CALCCAPE makes it, from columns collected
// a band of rows at a time: each band's columns analysed as they come, one
// progress dialog over every point of the grid, SNDBLK left as the whole
// grid's analysis leaves it.
class ColumnGrid {
  public:
    // A grid of `points` points; the request's level and the index code.
    ColumnGrid(std::size_t points, const C4& level, int16_t code);
    ~ColumnGrid();
    ColumnGrid(const ColumnGrid&) = delete;
    ColumnGrid& operator=(const ColumnGrid&) = delete;

    // The next band's `points` columns (`nlev` levels of `slots` slots,
    // laid out as the collector lays out a grid of that many points) into
    // grid[0, points). A word that reads the winds needs every slot.
    void analyse(float* grid, std::span<const float> column, int32_t nlev, std::size_t points,
                 int32_t slots = kColumnSlots);

  private:
    struct Run;
    std::unique_ptr<Run> run_;
};

} // namespace nimbo

// The grid (NX by NY, i fastest) of index code `code` from the collected
// columns and the surface heights (not read): each column as a sounding,
// stored into SNDBLK (which keeps the last one) and analysed by the
// one-column, the profile or the lid analysis. Shows the progress dialog
// over the kept picture. A column of fewer than two levels with a pressure
// and a temperature gives 9.9E31; so does any value that is not a number.
// `ierr` is not changed.
void CALCCAPE(float* grid, std::span<const float> column, int32_t nlev, std::span<const float> zsfc,
              int32_t nx, int32_t ny, const nimbo::C4& level, float aux, int16_t code,
              nimbo::DiagnosticStatus& ierr);
// The bulk Richardson number: the CAPE of the columns (as code 1 gives it)
// over the shear term of 0-6000 m (IFLG 1, "BRCH") or 0-9000 m (2,
// "DBRCH"), which SHRBLK is preset to; IERR the shear term's status.
void CALCBRCH(float* grid, std::span<const float> column, int32_t nlev, std::span<const float> zsfc,
              int32_t nx, int32_t ny, const nimbo::C4& level, float aux, int16_t iflg,
              nimbo::DiagnosticStatus& ierr);
