// Command words whose code is still being written: each does nothing and
// says so in the log.
#include "command/print_options.h"
#include "core/console/not_yet.h"

void SETPOPT(const nimbo::C10&, int32_t) {
    nimbo::not_yet_available("SETPOPT");
}
