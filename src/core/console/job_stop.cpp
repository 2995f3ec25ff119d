/*
 * Reports a user's stop once, however often a job asks. job_stopped() passes on stop_requested(),
 * and the shared flag `told` limits the messages to the first positive answer until job_begins()
 * clears it.
 */
#include "core/console/job_stop.h"

#include "core/console/textrows.h"
#include "kit/events.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"

namespace nimbo {
namespace {

constexpr std::string_view kStopped = "STOPPED";
bool told = false;
NIMBO_RECORD_RESET(job_stop_told, told = false);

} // namespace

void job_begins() {
    told = false;
    // The status bar is written only when part 2 still shows something.
    if (!status_bar_text(2).empty()) WindowOutStatusBar(2, "", 0);
}

bool job_stopped() {
    if (!stop_requested()) return false;
    if (!told) {
        told = true;
        WTVLMLN(1, " STOPPED - THE REST OF THE JOB WAS NOT RUN");
        runlog::line("STOPPED BY THE USER");
        WindowOutStatusBar(2, kStopped, static_cast<int32_t>(kStopped.size()));
    }
    return true;
}

} // namespace nimbo
