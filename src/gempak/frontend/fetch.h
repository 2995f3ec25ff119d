// One stored field of the open GEMPAK file, asked for in the program's own
// names, level codes and forecast hours.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "gempak/grid/tables.h"
#include "gempak/statuses.h"

namespace nimbo::gempak {

// A request in the grid fetch front end's words.
struct FetchRequest {
    std::string parameter;  // GEMPAK's name (10 characters)
    std::string time;       // YYMMDD/HH00Fhhh
    std::string level_text; // a pressure level, left-justified
    std::string vcoord;     // NONE, PRES, PDLY, SGMA, POTV, HGHT, TROP or FRZH
    gd::GridLevels levels{0, -1};
    int32_t level_flag = 0; // 0: the level text; 1 or 2: the level pair
    bool known = true;      // the level code has a GEMPAK level
};

// The request for a parameter at a level code and forecast hour of the run
// (year with or without century, month, day, hour).
FetchRequest fetch_request(const C8& param, const C4& level, int16_t hour, int32_t run_year,
                           int32_t run_month, int32_t run_day, int32_t run_hour);

} // namespace nimbo::gempak

// Fetches the field of the open GEMPAK file (FILBLK's path and run date)
// into `grid`, the file's NX by NY points. Missing points come back as
// 9.9E31. kNoFailure, else the front end's failure (kFetchNoLevel for a level
// code the file cannot hold); the grid is then not to be used. `ld` and
// `nrows` only reach the trace.
void GETITGEMPK(const nimbo::C8& param, std::span<float> grid, int32_t ld, int32_t nrows,
                const nimbo::C4& level, int16_t hour, nimbo::GempakStatus& iret);
