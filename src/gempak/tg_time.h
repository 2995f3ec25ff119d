// Grid times: the three-integer form (date YYMMDD, time HHMM, forecast code =
// type x 100000 + hhhmm, type 0 A, 1 F, 2 G, 3 I), its text form
// "YYMMDD/HHMMF012" and the folded pair stored in grid headers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nimbo {
using Grdtim = std::array<int32_t, 3>;
} // namespace nimbo

// Type letter and forecast time (hours up to three digits, or hhhmm) to the
// forecast code; st -2 for a bad letter or more than 5 digits, -3 for a bad
// number.
void TG_IFTM(std::string_view type, std::string_view forecast, int32_t& code, int32_t& st);
// A valid time back to its initial time (forecast type F); st always 0.
void TG_VTOF(const nimbo::Grdtim& valid, nimbo::Grdtim& initial, int32_t& st);
// Text to the three integers; the letter V marks a valid time.
void TG_CTOI(std::string_view text, nimbo::Grdtim& intdtf, int32_t& st);
void TG_ITOC(const nimbo::Grdtim& intdtf, std::string& text, int32_t& st);
// Forecast code to its letter and "hhh" (or "hhhmm" when there are minutes).
void TG_CFTM(int32_t code, std::string& type, std::string& forecast, int32_t& st);
// Folded pair to three integers and back.
void TG_FTOI(const std::array<int32_t, 2>& pair, nimbo::Grdtim& intdtf, int32_t& st);
void TG_ITOF(const nimbo::Grdtim& intdtf, std::array<int32_t, 2>& pair, int32_t& st);
