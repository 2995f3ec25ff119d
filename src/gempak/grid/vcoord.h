// Vertical coordinates of GEMPAK grids: numbers 0 to 8 name NONE, PRES,
// THTA, HGHT, SGMA, DPTH, HYBL, PVBL and PVAB; any other coordinate is the
// integer that holds its four characters (digits and capitals), such as
// TROP or POTV.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The number of a name (its first four characters; with a blank fourth
// character a table name may be abbreviated). st -3 and number -1 for a
// name that is neither in the table nor four digits and capitals.
void LV_CORD(std::string_view name, std::string& found, int32_t& number, int32_t& st);
// The name of a number: the table's, or the four characters of a number
// above 100; a blank name and st -3 otherwise.
void LV_CCRD(int32_t number, std::string& name, int32_t& st);
