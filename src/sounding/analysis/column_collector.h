// The grid column collector: for every point of the display grid, the
// vertical profile of the open file's levels at the current forecast hour,
// for the stability and shear grids to analyse column by column.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/console/statuses.h"
#include "gridfile/levelorder.h"
#include "sounding/statuses.h"

namespace nimbo {

// Values per level of a collected column array.
inline constexpr int32_t kColumnSlots = 10;
// The slots of a level: pressure (hPa), height (m), temperature and dew
// point (C), wind components (m/s); 7 to 9 are not written, 10 is scratch.
enum ColumnSlot : int32_t { kColPres = 1, kColHght, kColTemp, kColDwpt, kColUgrd, kColVgrd };

// The memory of column stores. A grid's columns are collected anew for
// every word drawn (each level, hour and parcel), and fresh memory costs a
// page fault every 4 KiB, nearly as much as the collection's reads: the
// store a collection leaves is kept for the next one. Below 512 KiB the
// heap keeps it; from 512 KiB (a grid of 1,300 points at ten levels, the
// store of a band of rows) one store is kept apart, its pages as the last
// collection wrote them, on whole huge pages, so that the first collection
// of a run pays a page fault every 2 MiB: where memory is slow to map (a
// virtual machine's small-page fault took 25 to 40 us, a huge page's under
// 1 ms), 128 small pages cost more than a huge page whole.
void* column_store_allocate(std::size_t bytes);
void column_store_free(void* p, std::size_t bytes) noexcept;
// Gives the kept store back to the system: the next collection starts on
// fresh memory, as the first of a process does.
void release_kept_column_store() noexcept;

// An allocator whose elements are left as allocated where no value is
// given: a grid's column store is written level by level as it is
// collected, never filled beforehand (that pass cost as much as the
// collection; the slots a collection leaves unwritten are never read).
template <class T> struct UninitializedAllocator {
    using value_type = T;
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(column_store_allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { column_store_free(p, n * sizeof(T)); }
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const UninitializedAllocator<U>&) const noexcept {
        return true;
    }
};
using ColumnStore = std::vector<float, UninitializedAllocator<float>>;

// The slots of a level a store of the thermodynamic slots alone holds:
// pressure, height, temperature and dew point.
inline constexpr int32_t kThermoSlots = kColDwpt;

// The first value of slot s (1..slots) of level k (1..N): the array holds,
// for each level bottom first, its `slots` slots of nx by ny values, i
// fastest.
inline float* column_slot(std::span<float> column, int32_t nx, int32_t ny, int32_t k, int32_t s,
                          int32_t slots = kColumnSlots) {
    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    return column.data() + (static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(slots) +
                            static_cast<std::size_t>(s - 1)) *
                               points;
}

// The value of slot s of level k at point `point` (0-based) of a column
// array of `points` points a level slot, `slots` slots a level.
inline float column_value(std::span<const float> column, std::size_t points, int32_t k, int32_t s,
                          std::size_t point, int32_t slots = kColumnSlots) {
    return column[(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(slots) +
                   static_cast<std::size_t>(s - 1)) *
                      points +
                  point];
}

} // namespace nimbo

// Collects the columns into `column` (sized to nx * ny * 10 * n values):
// n levels, ordered into `codes` bottom first: mode 1 the surface, the
// boundary layers by depth and the pressure levels; any other mode the
// pressure levels only. `zsfc` receives the surface height (9.9E31 where
// there is none). Near-surface levels supply what the surface lacks, gaps
// of one or two levels are interpolated, a longer gap leaves temperature
// and wind missing with a dew point 30 below the temperature, and missing
// heights are built hypsometrically, each at the points that need it: a
// layer above the ground (B015 ...) from the level next below it in
// pressure, so that height rises as pressure falls. Slots 1 to 4 of the n
// levels are written, 5 and 6 (the wind) only with `winds`; the others are
// left as they were.
// PCLBLK's estimated switch, surface-height switch and column level list are
// set. ierr: kNoFailure done; kColumnLevelsUnreadable the level list cannot
// be opened or read; kColumnTooFewLevels fewer than 5 levels (nothing
// collected). SPCBLK's level and hour are as they were.
namespace nimbo {

// The columns of a band of rows of the display grid, as GETPARCEL
// collects them for the band alone: `points` points from point `first` of
// the grid (whole rows, i fastest), `nlev` levels of codes `codes`, each
// level of `slots` slots (kThermoSlots where the winds are not collected),
// the store's grids after the levels the fetches' scratch. `last`: the band
// ends the grid.
struct ColumnBand {
    ColumnStore column;
    int32_t nlev = 0;
    int32_t slots = kColumnSlots;
    LevelColumn codes{};
    std::vector<float> zsfc;
    std::size_t first = 0, points = 0;
    bool last = false;
};

// Whether the display grid's columns (nx by ny, the whole window) can be
// collected a band of rows at a time: a file whose reader reads a window's
// rows alone.
bool collect_by_bands(int32_t nx, int32_t ny);

// GETPARCEL over the display grid a band of rows at a time, each band
// handed to `analyse` once collected, its levels without the wind's slots
// where `winds` is false (the analyses that read none meet less fresh
// memory, and more rows fit a band): as few bands as a store of
// `band_bytes` at the list's levels allows (a row a band at least), the
// rows shared out evenly among them (all but the last as large), so that
// the store is no larger than that count of bands needs. The bands share
// one store, written and read while its memory is warm: the whole grid's
// store of a large grid is hundreds of MB, and a process meets each new
// page of it at a cost (as much as the analysis itself where memory is
// slow to map), while each band reads every field again at a cost of its
// own. The level list is read once; PCLBLK ends as one collection of the
// whole grid leaves it. ierr as GETPARCEL's; no band is analysed after one
// that fails.
ColumnStatus collect_column_bands(int32_t nx, int32_t ny, int16_t mode, bool winds,
                                  std::size_t band_bytes,
                                  const std::function<void(const ColumnBand&)>& analyse);

} // namespace nimbo

void GETPARCEL(nimbo::ColumnStore& column, int32_t& n, nimbo::LevelColumn& codes,
               std::vector<float>& zsfc, int32_t nx, int32_t ny, int16_t mode,
               nimbo::ColumnStatus& ierr, bool winds = true);
