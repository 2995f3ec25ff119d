// Stored-grid files: the top grid (STOSnn) or the top wind pair (STOVnn,
// u then v) of the work-grid stack parked in a numbered file of the program
// folder and fetched back later, in this run or a later one.
//
// Each grid is one record of NX*NY single-precision values in transposed
// order (row index fastest), framed by its byte count before and after.
// The grid size is not stored: reading assumes the size of the moment, and
// a record of any other length is refused.
//
// `grids` is the base of the work-grid stack (slot k starts at element
// (k-1)*NX*NY); the routines leave the stack count to the executor.
// Status kNoFailure, kStoredGridBadSlot (a bad kind, number or slot),
// kStoredGridNotWritten, or kStoredGridMissing (missing, empty or short). A failed read writes a
// message line and leaves the stack as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

void WRITESTORAGEFILE(std::span<float> grids, int32_t nx, int32_t ny, int16_t n, int16_t kind,
                      int32_t num, nimbo::StoredGridStatus& status);
void READSTORAGEFILE(std::span<float> grids, int32_t nx, int32_t ny, int16_t n, int16_t kind,
                     int32_t num, nimbo::StoredGridStatus& status);

namespace nimbo {
// "STOS05", "STOV12": kind 1 scalar, 2 vector; empty for another kind or a
// number outside 0..99.
std::string stored_grid_name(int16_t kind, int32_t num);
} // namespace nimbo
