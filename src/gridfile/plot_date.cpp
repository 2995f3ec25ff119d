/*
 * Builds the date text of picture titles from the run time held in FILBLK. FMTDAT hands its work
 * to title_date, which has GTPLTTIM add the forecast hour to the run time, asks DAYNAMID for the
 * weekday in mode 0 alone, and joins words from a table split on first use. Failures have no
 * status: the caller gets "DATE FORMAT ERROR" or an empty string as the text.
 */
#include "gridfile/plot_date.h"

#include <array>
#include <span>
#include <string_view>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/text/datetime.h"
#include "core/text/textconv.h"
#include "gridfile/records.h"
#include "kit/trace.h"

void GTPLTTIM(int32_t forecast_hour, int32_t& year, int32_t& month, int32_t& day, int32_t& hour) {
    year = nimbo::FILBLK.run_year;
    month = nimbo::FILBLK.run_month;
    day = nimbo::FILBLK.run_day;
    // Summed in 64 bits so that a large forecast hour cannot overflow. Run hour 18 plus 12 gives
    // 30: hour 6, one day on.
    const int64_t c = nimbo::FILBLK.run_hour + (forecast_hour < 0 ? 0 : int64_t{forecast_hour});
    hour = static_cast<int32_t>(c % 24);
    nimbo::step_days(year, month, day, c / 24);
}

void DAYNAMID(int32_t year, int32_t month, int32_t day, int32_t& weekday) {
    // Set first, so that both early returns leave 0, which title_date takes as failure.
    weekday = 0;
    if (year < 1901) {
        WTVLMLN(0, " CANNOT FIND DAY NAME.  EARLIEST,CURRENT YEAR= " + nimbo::fmt_i(1901, 5) +
                       nimbo::fmt_i(year, 5));
        TWAIT(-3);
        return;
    }
    if (month < 1 || month > 12) return;
    // Weekday of 1 January: Tuesday (3) in 1901, one on for each year and
    // two for each leap year since.
    const auto leaps_to = [](int64_t y) { return y / 4 - y / 100 + y / 400; };
    const int64_t shift = (year - 1901) + leaps_to(year - 1) - leaps_to(1900);
    const int32_t january1 = static_cast<int32_t>((2 + shift) % 7) + 1;
    int32_t s = day;
    for (int32_t m = 1; m < month; ++m)
        s += nimbo::days_in_month(year, m);
    // h runs from 1 to 13, so h - 1 must be folded into 1 to 7, with 0 becoming 7. For 15 January
    // 2023, january1 is 1 and s is 15: h is 2 and the weekday 1, Sunday.
    const int32_t h = s % 7 + january1;
    weekday = h - 1;
    if (h >= 9) weekday -= 7;
    if (h - 1 == 0) weekday = 7;
}

namespace {

// The word tables of the title date, split once.
struct DateWords {
    std::array<char, 30> words{};  // ANALYSIS, H GUESS, UTC (10 each)
    std::array<char, 36> months{}; // JAN .. DEC (3 each)
    std::array<char, 21> days{};   // SUN .. SAT (3 each)
    bool ok = false;

    DateWords() {
        // Starts as not '0', so a split that leaves its flag alone counts as failed.
        char st[4] = {'1', '1', '1', '1'};
        constexpr std::string_view w = "ANALYSIS,H GUESS,UTC";
        constexpr std::string_view m1 = "JAN,FEB,MAR,APR,MAY,JUN";
        constexpr std::string_view m2 = "JUL,AUG,SEP,OCT,NOV,DEC";
        constexpr std::string_view d = "SUN,MON,TUE,WED,THU,FRI,SAT";
        PARSE1(w, static_cast<int32_t>(w.size()), 3, 10, words, st[0]);
        PARSE1(m1, static_cast<int32_t>(m1.size()), 6, 3, std::span(months).first(18), st[1]);
        PARSE1(m2, static_cast<int32_t>(m2.size()), 6, 3, std::span(months).subspan(18), st[2]);
        PARSE1(d, static_cast<int32_t>(d.size()), 7, 3, days, st[3]);
        ok = st[0] == '0' && st[1] == '0' && st[2] == '0' && st[3] == '0';
    }
    std::string word(int k) const {
        std::string s(words.data() + 10 * k, 10);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Takes 1 to 12 unchecked; title_date tests the month beforehand.
    std::string month(int32_t m) const { return std::string(months.data() + 3 * (m - 1), 3); }
    std::string day(int32_t d) const { return std::string(days.data() + 3 * (d - 1), 3); }
};

std::string title_date(int16_t mode, int16_t forecast_hour) {
    static const DateWords table;
    if (!table.ok) return "DATE FORMAT ERROR";
    int32_t year = 0, month = 0, day = 0, hour = 0;
    GTPLTTIM(forecast_hour, year, month, day, hour);
    // Tested before the month, so year 0, FILBLK's default, gives an empty text and not the error.
    if (year < 1) return "";
    if (month < 1 || month > 12) return "DATE FORMAT ERROR";
    const std::string hh = nimbo::fmt_i(hour, 2, 2);
    std::string prefix;
    if (mode == 0) {
        int32_t weekday = 0;
        DAYNAMID(year, month, day, weekday);
        if (weekday < 1) return "DATE FORMAT ERROR";
        // GTPLTTIM counts negative hours as zero, so these forms show the run's own time: -1 reads
        // ANALYSIS, -3 reads 3H GUESS.
        if (forecast_hour == -1)
            prefix = table.word(0) + " " + hh + " " + table.word(2);
        else if (forecast_hour < 0)
            prefix =
                nimbo::fmt_i(-forecast_hour, 1) + table.word(1) + " " + hh + " " + table.word(2);
        else
            prefix = hh + " " + table.word(2) + " " + table.day(weekday);
    } else if (mode == 2) {
        prefix = hh + " " + table.word(2);
    }
    const std::string date =
        nimbo::fmt_i(day, 2) + " " + table.month(month) + " " + nimbo::fmt_i(year, 4);
    return prefix.empty() ? date : prefix + " " + date;
}

} // namespace

void FMTDAT(int16_t mode, int16_t forecast_hour, std::string& text) {
    nimbo::trace("fmtdat start ");
    text = title_date(mode, forecast_hour);
    nimbo::trace("fmtdat end 1 ");
}
