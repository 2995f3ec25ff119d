// Forms that must not compile: a bare number stored in, compared with or
// handed as a status, whatever the variable's name. The suite compiles this
// file once for each form (NIMBO_BARE_STATUS=1, 2 ...) and expects each
// compile to fail; without the macro it holds only the sound forms, which
// compile.
#include <cstdint>

#include "core/console/statuses.h"

using nimbo::Status;

namespace {

constexpr Status kNotFound = Status::from_number(301);

void fetch(Status& status) {
    status = kNotFound;
}

[[maybe_unused]] bool sound_forms() {
    Status kind;
    fetch(kind);
    const Status read = Status::from_number(999); // a number from a file
    return kind == kNotFound && kind > nimbo::kNoFailure && read.number() == 999;
}

#if NIMBO_BARE_STATUS == 1
[[maybe_unused]] void assigned() {
    Status kind;
    kind = 999;
}
#elif NIMBO_BARE_STATUS == 2
[[maybe_unused]] Status initialised() {
    Status s = 301;
    return s;
}
#elif NIMBO_BARE_STATUS == 3
[[maybe_unused]] bool compared(Status outcome) {
    return outcome == 301;
}
#elif NIMBO_BARE_STATUS == 4
[[maybe_unused]] bool ordered(Status status) {
    return status > 0;
}
#elif NIMBO_BARE_STATUS == 5
[[maybe_unused]] void handed() {
    int32_t st = 0;
    fetch(st);
}
#elif NIMBO_BARE_STATUS == 6
[[maybe_unused]] int32_t stored() {
    const int32_t code = kNotFound;
    return code;
}
#elif NIMBO_BARE_STATUS == 7
[[maybe_unused]] Status braced() {
    return Status{3};
}
#elif NIMBO_BARE_STATUS == 8
[[maybe_unused]] Status returned() {
    return 99;
}
#endif

} // namespace
