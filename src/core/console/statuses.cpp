#include "core/console/statuses.h"

#include <ostream>

namespace nimbo {

std::ostream& operator<<(std::ostream& out, Status status) {
    return out << status.number();
}

} // namespace nimbo
