#include "core/console/statuses.h"

#include <mutex>
#include <ostream>
#include <utility>

namespace nimbo {

namespace {

// The statuses no table listed (`misses`, `misses_lock`): needs no reset,
// as whoever reads them takes them (each test at its end).
std::mutex misses_lock;
std::string misses;

} // namespace

void write_status_number(std::ostream& out, int32_t number) {
    out << number;
}

void detail::note_hand_on_miss(const char* name, int32_t number) {
    const std::lock_guard hold(misses_lock);
    misses += std::string(name) + " " + std::to_string(number) + "\n";
}

std::string take_hand_on_misses() {
    const std::lock_guard hold(misses_lock);
    return std::exchange(misses, {});
}

} // namespace nimbo
