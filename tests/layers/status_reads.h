// The scan that finds a status set and never read: a local variable of a
// status type that a routine sets (through its status argument, an
// assignment or its initial value) and that nothing reads afterwards, and
// an ignore_status whose reason is not written beside it. It reads the
// text as written, in order: a status set at a loop's end and read at its
// top again would count as unread (the program has none).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace nimbo::testing::tree {

// What the scan knows of the program: the status types (every alias of
// StatusOf), and for each type the routines that take one to set (a
// parameter of the type by reference, not const).
struct StatusKnowledge {
    std::set<std::string> types;
    std::map<std::string, std::set<std::string>> setters;
};

// The code of a source as the scan reads it: comments out, quoted texts
// emptied, the lines kept.
std::string scanned_code(const std::string& text);

// Adds what `code` (as scanned_code leaves it) declares: the status types,
// and, once every type is known, the routines that set a status through a
// parameter.
void learn_status_types(const std::string& code, StatusKnowledge& known);
void learn_status_setters(const std::string& code, StatusKnowledge& known);

// The local status variables of `code` that are never read ("LINE:NAME",
// LINE where it is declared; "(never set)" added where nothing sets it),
// and those set again after their last read ("LINE:NAME (set last)", LINE
// where that is).
std::vector<std::string> unread_statuses(const std::string& code, const StatusKnowledge& known);

// The lines of `text` (the source as written, comments in) where a status
// is set aside with no reason beside it: a comment on the same line, or a
// comment line right above.
std::vector<int> unexplained_ignores(const std::string& text);

} // namespace nimbo::testing::tree
