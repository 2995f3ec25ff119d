// A text dump of one slot of the working directory: the slot record, the
// hour, level and parameter tables and every pointer block. The developer
// tool prints it and the tests compare it with golden texts.
#pragma once

#include <cstdint>
#include <string>

namespace nimbo::pgdwriter {

std::string dump_directory(int32_t slot);

} // namespace nimbo::pgdwriter
