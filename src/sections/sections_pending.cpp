// Section routines whose code is still being written: the time-section
// set-up defines no section (status 2, back to the plan view), each says so in the log.
#include "core/console/not_yet.h"
#include "sections/section_setup.h"

using namespace nimbo;

void TIMSCTNSETUP(std::span<C10>, std::span<char>, int32_t, std::span<const C10>,
                  std::span<const char>, GrdStk&, int32_t&, int32_t&, SctSiz&, int32_t& status) {
    not_yet_available("TIMSCTNSETUP");
    status = 2;
}
