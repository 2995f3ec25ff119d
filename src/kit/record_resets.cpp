#include "kit/record_resets.h"

namespace nimbo {

namespace {

// Made on first use: the registrations run as the program starts, in no
// order between the files.
std::vector<RecordReset>& resets() {
    // The resets themselves, registered as the program starts: needs no reset.
    static std::vector<RecordReset> list;
    return list;
}

} // namespace

bool register_reset(std::string_view name, void (*reset)()) {
    resets().push_back({name, reset});
    return true;
}

const std::vector<RecordReset>& registered_resets() {
    return resets();
}

void reset_registered_records() {
    for (const RecordReset& r : resets())
        r.reset();
}

} // namespace nimbo
