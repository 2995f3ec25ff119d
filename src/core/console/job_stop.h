// A job the user stops: a command line, a macro or an animation asks at
// every command line, group or frame whether the user asked it to stop
// (kit/events.h); the first time it sees the ask it says so, in a text row
// and as "STOPPED" in part 2 of the status bar, and ends there, leaving
// what it drew.
#pragma once

namespace nimbo {

// A new job begins: the stop of the last one is no longer shown.
void job_begins();
// True when the user asked the job to stop; said once a job.
bool job_stopped();

} // namespace nimbo
