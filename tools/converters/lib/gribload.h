// ecCodes, loaded and checked once by the converter before any message
// (eccodes_fault), and set up when a message first needs it: a conversion
// whose messages our own decoders read whole never calls it (its set-up
// costs a short conversion more than its decoding), and converts where
// ecCodes cannot be used. The converters link no ecCodes: each of its
// functions that they call is ours, and hands the call on to ecCodes' own
// (a process that calls one where ecCodes cannot be used ends with exit
// status kEccodesUnusable and the reason on stderr).
#pragma once

#include <string>

namespace nimbo::converters {

// The exit status of a process that calls a function of ecCodes where it
// cannot be used.
inline constexpr int kEccodesUnusable = 2;

// Loads ecCodes where it is not yet, and checks it: every function the
// converters call is there, and it is of the version they were built
// against. Why it cannot be used, naming the library's path; else empty.
// The processes forked after it have it loaded.
std::string eccodes_fault();
// The processes forked from now on leave the reason to this one: one that
// calls a function of ecCodes where it cannot be used ends with
// kEccodesUnusable and says nothing.
void leave_eccodes_fault_to_parent();
// Whether this process has called a function of ecCodes.
bool eccodes_used();

// ecCodes' own definition folders (its path, ":" between folders), as it
// would give them: without setting it up where no variable of the
// environment names others than those it was built with.
std::string eccodes_definition_path();

} // namespace nimbo::converters
