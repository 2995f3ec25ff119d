// Every global record of the program back to its start-up value, as a new
// run of the program finds them: for the tests' cases and the benchmarks,
// which run many sessions in one process.
#pragma once

namespace nimbo::setup {

void reset_records();

} // namespace nimbo::setup
