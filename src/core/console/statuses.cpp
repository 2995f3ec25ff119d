#include "core/console/statuses.h"

#include <ostream>

namespace nimbo {

void write_status_number(std::ostream& out, int32_t number) {
    out << number;
}

} // namespace nimbo
