/*
 * Pauses that end on a tick of the clock rather than after a full interval: both routines round
 * the present time down, add the wait and leave the rest to sleep_until().
 */
#include "core/console/pauses.h"

#include <chrono>
#include <cstdlib>

using namespace std::chrono;

namespace nimbo {

void sleep_until(Clock::TimePoint t) {
    Clock& c = current_clock();
    const auto now = c.now();
    // Rounding up keeps the requested sleep from ending short of t.
    if (t > now) c.sleep(ceil<milliseconds>(t - now));
}

} // namespace nimbo

void TWAIT2(int16_t n) {
    const int m = std::abs(static_cast<int>(n));
    if (m > 10 || m == 0) return;
    nimbo::Clock& c = nimbo::current_clock();
    // At 10.4 s, n = 3 gives a target of 13.0 s, a pause of 2.6 s.
    nimbo::sleep_until(floor<seconds>(c.now()) + seconds(m));
}

void MSTWAIT(int32_t n) {
    if (n <= 0) return;
    nimbo::Clock& c = nimbo::current_clock();
    const auto now = floor<milliseconds>(c.now());
    const auto into = now.time_since_epoch() % milliseconds(10);
    // At 1.234 s, `into` is 4 ms, so n = 2 aims at 1.250 s, 16 ms away.
    nimbo::sleep_until(now - into + milliseconds(10) * n);
}
