/*
 * Waits by working out an end time on the current clock and sleeping until it. TWAIT steps from
 * one full second to the next and writes a countdown row at each. A negative count goes to TWAIT2,
 * which makes a single sleep to a full second, while MSTWAIT aims at hundredths.
 */
#include "core/pauses.h"

#include <chrono>
#include <cstdlib>

#include "core/fortran_format.h"
#include "kit/clock.h"
#include "shell/records.h"
#include "shell/textrows.h"
#include "shell/trace.h"

namespace {

using namespace std::chrono;
using TimePoint = nimbo::Clock::TimePoint;

TimePoint next_second(TimePoint t) {
    return floor<seconds>(t) + seconds(1);
}

void sleep_until(TimePoint t) {
    nimbo::Clock& c = nimbo::current_clock();
    const auto now = c.now();
    // Rounding up keeps the sleep from ending short of t, where TWAIT would count the same second
    // twice; a time already past returns at once.
    if (t > now) c.sleep(ceil<milliseconds>(t - now));
}

} // namespace

void TWAIT(int16_t n) {
    using namespace nimbo;
    if (TRCFLG) runlog::line((ListLine("**************TWAIT START ") << n).str());
    if (n < 0) {
        TWAIT2(n);
        return;
    }
    if (n >= 11 && n <= 99) return;
    Clock& c = current_clock();
    const TimePoint start = c.now();
    // Offset into the second at which the pause ends.
    const auto fraction = floor<milliseconds>(start - floor<seconds>(start)) / 10 * 10;
    TimePoint t = start;
    for (int32_t left = n; left > 0; --left) {
        sleep_until(next_second(t));
        t = c.now();
        const DateTime d = to_datetime(t);
        WTVLMLN(PNLBLK.row_counter, " PAUSING " + fmt_i(left, 2) +
                                        " SECONDS ----- THE CURRENT TIME IS " + fmt_i(d.hour, 3) +
                                        ":" + fmt_i(d.minute, 2) + ":" + fmt_i(d.second, 2));
    }
    // Started at 5.237 s with n = 2, the loop wakes at 6 and 7 and this sleep ends at 7.230, about
    // n seconds in all.
    sleep_until(floor<seconds>(c.now()) + fraction);
}

void TWAIT2(int16_t n) {
    const int m = std::abs(static_cast<int>(n));
    if (m > 10 || m == 0) return;
    nimbo::Clock& c = nimbo::current_clock();
    sleep_until(floor<seconds>(c.now()) + seconds(m));
}

void MSTWAIT(int32_t n) {
    if (n <= 0) return;
    nimbo::Clock& c = nimbo::current_clock();
    const auto now = floor<milliseconds>(c.now());
    const auto into = now.time_since_epoch() % milliseconds(10);
    sleep_until(now - into + milliseconds(10) * n);
}
