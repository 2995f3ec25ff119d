// Dates and times: the TI_ family (text and integer forms, completing a
// partial time, adding and subtracting minutes and days), days in a month
// and day-of-year dates. The title dates of the open file are
// gridfile/plot_date.h's.
//
// The five-integer form is year, month, day, hour, minute. Text forms are
// YYMMDD/HHMM and YYYYMMDD/HHMM. The statuses are core/console/statuses.h's
// dates and times: a bad form of a text, a bad year, month, day, hour or
// minute, a negative minute count.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/console/statuses.h"

namespace nimbo {

// year, month, day, hour, minute
using Dttim = std::array<int32_t, 5>;

// The century rule for two-digit years, a window sliding with today's date:
// a two-digit year means the year of the hundred years that end ten years
// from now (in 2026: 00-36 are 2000-2036, 37-99 are 1937-1999). Years
// outside 0-99 pass unchanged.
int32_t widen_year(int32_t yy);

bool is_leap_year(int32_t year);
// Days of the month, 0 for a month outside 1-12.
int32_t days_in_month(int32_t year, int32_t month);
// Moves a valid date on (days > 0) or back (days < 0) by whole days; an
// invalid date stays as it is.
void step_days(int32_t& year, int32_t& month, int32_t& day, int64_t days);

} // namespace nimbo

// Days in the month; 0 with kBadMonth for a month outside 1-12.
// The program does not call it: its tests do.
void TI_DAYM(int32_t year, int32_t month, int32_t& days, nimbo::TimeStatus& st);
// Two-digit years through the century rule; 1000 and above pass; negative
// years and 100-999 give kBadYear and the year unchanged.
void TI_YY24(int32_t year, int32_t& year_out, nimbo::TimeStatus& st);
// YYMMDD to YYYYMMDD (the input back with kBadYear for a bad year).
void TI_YYMD(int32_t date, int32_t& date_out, nimbo::TimeStatus& st);
// Day of the year of (year, month, day).
// The program does not call it: its tests do.
void TI_ITOJ(const std::array<int32_t, 3>& date, int32_t& year, int32_t& day_of_year,
             nimbo::TimeStatus& st);
void TI_CTOI(std::string_view text, nimbo::Dttim& idtarr, nimbo::TimeStatus& st);
void TI_ITOC(const nimbo::Dttim& idtarr, std::string& text, nimbo::TimeStatus& st);
void TI_IDTM(std::string_view text, int32_t& date, int32_t& time, nimbo::TimeStatus& st);
void TI_CDTM(int32_t date, int32_t time, std::string& text, nimbo::TimeStatus& st);
void TI_CCNT(std::string_view text, std::string& century, nimbo::TimeStatus& st);
void TI_DTM4(std::string_view text, std::string& text_out, nimbo::TimeStatus& st);
// User input to the 15-character form YYMMDD/HHMM (date 6, "/", time 8) with
// blanks where parts are missing; "LAST" passes unchanged.
void TI_FORM(std::string_view text, std::string& text_out, nimbo::TimeStatus& st);
// Completes the input from a reference time.
void TI_STAN(std::string_view text, std::string_view reference, std::string& text_out,
             nimbo::TimeStatus& st);
void TI_ADDM(const nimbo::Dttim& idtarr, int32_t minutes, nimbo::Dttim& out, nimbo::TimeStatus& st);
void TI_SUBM(const nimbo::Dttim& idtarr, int32_t minutes, nimbo::Dttim& out, nimbo::TimeStatus& st);
void TI_ADDD(const nimbo::Dttim& idtarr, nimbo::Dttim& out, nimbo::TimeStatus& st);
void TI_SUBD(const nimbo::Dttim& idtarr, nimbo::Dttim& out, nimbo::TimeStatus& st);

// The program does not call it: its tests do.
void IDAYMON(int32_t year, int32_t month, int32_t& days);
// YYDDD to day, month and two-digit year.
// The program does not call it: its tests do.
void YDDMY(int32_t yyddd, int32_t& day, int32_t& month, int32_t& year);
