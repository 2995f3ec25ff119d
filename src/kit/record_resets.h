// How every global record, and every other piece of state a run keeps from
// one line to the next (the status bar, the kept pictures, the routing
// tables ...), goes back to its start-up value. Each registers its own reset
// beside its definition, so that no list of them has to be kept anywhere:
//
//   NIMBO_RECORD(SpcBlk, SPCBLK);            // defined, reset to SpcBlk{}
//   NIMBO_RECORD(C20, BGIMAGE, "PLAN.BMP");  // defined, reset to C20{"PLAN.BMP"}
//   NIMBO_RECORD_RESET(GRDSTK, GRDSTK.release());
//
// The registration runs while the program starts and reads no record. A
// record is registered wherever its definition is linked, which is wherever
// it is used. The tests' cases and the benchmarks, which run many sessions
// in one process, put every registered one back between them.
//
// State that needs no reset says so, and why, in the comment on its
// declaration ("needs no reset"): what is set once as the program starts
// (the fonts, the program folder), what a call fills before it reads it,
// what is kept only under the inputs it was made from, a function's work
// space; a comment over a row of declarations names each of them
// (`name`). tests/shell/records_test.cpp holds every static of src/ to one
// or the other, each by its own name: a reset answers for the state its
// statement names, or a routine of the same source that the statement
// calls (directly or through others) names, as the function that holds a
// static names it where it hands it back.
#pragma once

#include <string_view>
#include <vector>

namespace nimbo {

struct RecordReset {
    std::string_view name; // the record's name ("SPCBLK"), or the state's
    void (*reset)();
};

// Adds a reset; true, for a static initialiser to hold.
bool register_reset(std::string_view name, void (*reset)());

// The resets registered, in the order they were.
const std::vector<RecordReset>& registered_resets();

// Runs every registered reset: each record back to its start-up value.
void reset_registered_records();

} // namespace nimbo

// Registers the statement after NAME as NAME's reset.
#define NIMBO_RECORD_RESET(NAME, ...)                                                              \
    [[maybe_unused]] static const bool nimbo_reset_of_##NAME =                                     \
        ::nimbo::register_reset(#NAME, [] { __VA_ARGS__; })

// Defines the record NAME of TYPE, initialised with the arguments after
// NAME (none: TYPE{}), and registers its reset to that same value.
#define NIMBO_RECORD(TYPE, NAME, ...)                                                              \
    TYPE NAME{__VA_ARGS__};                                                                        \
    NIMBO_RECORD_RESET(NAME, NAME = TYPE{__VA_ARGS__})
