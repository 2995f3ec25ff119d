// Vertical coordinates of GEMPAK grids: numbers 0 to 8 name NONE, PRES,
// THTA, HGHT, SGMA, DPTH, HYBL, PVBL and PVAB; any other coordinate is the
// integer that holds its four characters (digits and capitals), such as
// TROP or POTV.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gempak/statuses.h"

// The number of a name (its first four characters; with a blank fourth
// character a table name may be abbreviated). kLvUnknownCoordinate and
// number -1 for a name that is neither in the table nor four digits and
// capitals.
void LV_CORD(std::string_view name, std::string& found, int32_t& number, nimbo::GempakStatus& st);
// The name of a number: the table's, or the four characters of a number
// above 100; a blank name and kLvUnknownCoordinate otherwise.
void LV_CCRD(int32_t number, std::string& name, nimbo::GempakStatus& st);
