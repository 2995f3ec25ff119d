/*
 * Passes a failure's code to RDERR unchanged and words the run-log warning from it, where only -1
 * adds the end-of-file note.
 */
#include "planview/label_io.h"

#include <string>

#include "core/io/posfil.h"
#include "kit/runlog.h"

namespace nimbo {

void label_failure(std::string_view routine, std::string_view file, int16_t code) {
    RDERR(routine, file, code);
    runlog::line("WARNING: " + std::string(routine) + ": CANNOT READ OR WRITE " +
                 std::string(file) + (code == -1 ? " (END OF FILE)" : ""));
}

} // namespace nimbo
