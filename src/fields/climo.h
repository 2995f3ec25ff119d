// Climatology fields: the long-term mean of a field for the calendar month
// and time of day of the open data file's run, read from the files below
// CLIMO\ and put on the open file's grid.
//
// The climatology lies on one global 2.5-degree latitude/longitude grid of
// 144 x 73 points: a directory CLIMO\GRIDRCTYCLIMO.DAT (264-byte records,
// the table layout of the working directory with one hour, 29 levels and
// 22 parameters from record 99) and one PAK181 data file per month, time
// of day and averaging period (3508-byte records, 306 slots per record
// group, 3 records per grid), named MMMppppHH-nn.CLM002: month, period
// "0185" (selector 1) or "0155" (selector 2), time-of-day bin, "-30" or
// "-60". Both are only read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"

// The arguments of GETIT1; nx, ny are the extents of the open file's grid
// (custom grid active) or of the window. Level codes are looked up exactly
// as passed in. Status kNoFailure; kFieldNotFound not in the climatology
// directory; kFieldUnreadable a file that cannot be opened or read.
void GETIT1CLIMO(const nimbo::C8& param, std::span<float> grid, int32_t nx, int32_t ny,
                 const nimbo::C4& level, int16_t hour, nimbo::FieldStatus& status);

namespace nimbo {
class DirectFile;
}

// The grid pointer of (hour, level, parameter) in the climatology directory
// (hour always 0). kNoFailure; kListEmpty when the directory cannot be read; else
// the failing look-up's status as for GETITG.
void GETITGCLIMO(int16_t hour, const nimbo::C4& level, const nimbo::C8& param, int32_t& pointer,
                 nimbo::FileListStatus& status);

// Unpacks the 144 x 73 grid at `pointer` of the open climatology data file
// into grid (nx x ny). `row` is only traced. kNoFailure, kFieldUnreadable
// when the grid's records cannot be read.
void GETIT1CLIMODAT(nimbo::DirectFile& data, const nimbo::C8& param, std::span<float> grid,
                    int32_t nx, int32_t ny, int32_t row, const nimbo::C4& level, int32_t pointer,
                    nimbo::FieldStatus& status);

namespace nimbo {

// The climatology grid description.
Kgds climo_kgds();

// Time-of-day bin of a valid hour: the nearest synoptic hour, "00", "06",
// "12" or "18" (a tie goes to the earlier one).
std::string climo_hour_bin(int32_t valid_hour);

// The data file name for a month (1-12), selector and bin; the period and
// suffix are blank for a selector other than 1 or 2.
std::string climo_file_name(int32_t month, int32_t selector, const std::string& bin);

} // namespace nimbo
