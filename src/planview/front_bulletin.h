// Front bulletins: the form of a bulletin file and the readers that fill
// FRNBLK with the fronts, troughs, highs and lows of the bulletin valid at
// a time.
#pragma once

#include <cstdint>
#include <istream>
#include <string_view>

// True when the file's positions are in tenths of a degree: the third word
// of the line after the first VALID, when that line holds HIGHS, is seven
// characters long. The file is rewound.
void CHECKFRNTFILE(std::istream& unit, bool& high_resolution);
// Reads the bulletin valid at the hour, month and day into FRNBLK, whole
// degree positions (READFNTHR: tenths). A bulletin begins with VALID and a
// time token MMDDHH, or a token, the day and the month's three letters (any
// hour); it ends at the next VALID or the file's end. True once a front,
// high or low was stored.
bool READFNT(std::istream& unit, int32_t hour, int32_t month, int32_t day);
bool READFNTHR(std::istream& unit, int32_t hour, int32_t month, int32_t day);
// Number of points of front `number` (1 to 20) of a kind named COLD, WARM,
// OCLD, STNR or TROF, up to the first latitude of -9999, at most 100; 0 for
// any other name.
// The program does not call it: its tests do.
int32_t IXFORM(std::string_view kind, int32_t number);
