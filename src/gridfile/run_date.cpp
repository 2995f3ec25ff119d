// Whether a header's run date is a date, alone in its file and of the
// standard library's calendar: the converters check the run dates they
// write with it and take nothing else of the builders or the date routines
// (whose steps reach the message row, the clock and the window).
#include <chrono>

#include "gridfile/buildsteps.h"

namespace nimbo {

bool is_run_date(int32_t year, int32_t month, int32_t day, int32_t hour) {
    using namespace std::chrono;
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           hour >= 0 && hour <= 23 &&
           year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                          std::chrono::day(static_cast<unsigned>(day)))
               .ok();
}

} // namespace nimbo
