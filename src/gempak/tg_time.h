// Grid times: the three-integer form (date YYMMDD, time HHMM, forecast code =
// type x 100000 + hhhmm, type 0 A, 1 F, 2 G, 3 I), its text form
// "YYMMDD/HHMMF012" and the folded pair stored in grid headers; completing a
// requested time against a file's first and last times, and the times of a
// range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/statuses.h"

namespace nimbo {
using Grdtim = std::array<int32_t, 3>;
} // namespace nimbo

// Type letter and forecast time (hours up to three digits, or hhhmm) to the
// forecast code; kTgBadForecastType for a bad letter or more than 5 digits,
// kTgBadForecastNumber for a bad number.
void TG_IFTM(std::string_view type, std::string_view forecast, int32_t& code,
             nimbo::GempakStatus& st);
// A valid time back to its initial time (forecast type F); always
// kNoFailure.
void TG_VTOF(const nimbo::Grdtim& valid, nimbo::Grdtim& initial, nimbo::GempakStatus& st);
// Text to the three integers; the letter V marks a valid time.
void TG_CTOI(std::string_view text, nimbo::Grdtim& intdtf, nimbo::GempakStatus& st);
void TG_ITOC(const nimbo::Grdtim& intdtf, std::string& text, nimbo::GempakStatus& st);
// Forecast code to its letter and "hhh" (or "hhhmm" when there are minutes).
void TG_CFTM(int32_t code, std::string& type, std::string& forecast, nimbo::GempakStatus& st);
// Folded pair to three integers and back.
void TG_FTOI(const std::array<int32_t, 2>& pair, nimbo::Grdtim& intdtf, nimbo::GempakStatus& st);
void TG_ITOF(const nimbo::Grdtim& intdtf, std::array<int32_t, 2>& pair, nimbo::GempakStatus& st);

// At most this many times are selected or generated for one range.
inline constexpr int32_t kMaxRangeTimes = 2000;

// Completes a requested time against the file's first and last times:
// "FIRST" and "LAST" as they stand; FIRST or LAST followed by a forecast part
// (LASTF012), or a forecast part alone (F012, on the last time's cycle);
// partial dates and times from the last time; no forecast part: the last
// time's. The result is in the normal text form. kTgBlankRequest for a blank
// request, else the status of the date completion or of the conversion
// (the full time blank).
void TG_FULL(std::string_view request, std::string_view first, std::string_view last,
             std::string& full, nimbo::GempakStatus& st);
// The one or two times of a request ("time" or "time:time"), each completed
// by TG_FULL; time 2 blank without ":". kTgRequestFailed for any failure.
void GR_GTIM(std::string_view request, std::string_view first, std::string_view last,
             std::string& time1, std::string& time2, nimbo::GempakStatus& st);
// The times of a list between start and stop, both included, in list order.
// Range type 1: a forecast range (same date, time and letter as the start,
// forecast code from the start's to the stop's); else a date range (same
// forecast part as the start, date and time with century between; a
// listed time that is no date is not taken). kTgBadTime where a date
// range's start or stop is no date, none taken.
void TG_RNOI(std::string_view start, std::string_view stop, int32_t range_type,
             std::span<const std::string> times, int32_t& count, std::vector<std::string>& selected,
             nimbo::GempakStatus& st);
// The times from start to stop by an increment (hours, or hhhmm): range type
// 1 steps the forecast code, else the date and time. kTgBadIncrement for an
// increment that is no forecast time or not above 0, kTgTooManyTimes when
// 2,000 times were made before the stop, the conversion's status for a bad
// start or stop.
void TG_RINC(std::string_view start, std::string_view stop, std::string_view increment,
             int32_t range_type, int32_t& count, std::vector<std::string>& times,
             nimbo::GempakStatus& st);
// YYMMDD to YYYYMMDD by the system's century rule; a bad year: unchanged.
int32_t TG_YYMD(int32_t date);
