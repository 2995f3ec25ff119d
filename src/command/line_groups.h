// The overlay groups of one pass of a line: cut at "&", each replaced by
// its aliases, looked at by the file words and run through the executor
// (or the stand-in a test puts in its place), from the last group to the
// first.
#pragma once

#include <cstdint>
#include <functional>

#include "command/group.h"
#include "command/words.h"
#include "core/grid/gridstack.h"

namespace nimbo {

using GroupExecutor = std::function<void(GroupCall&)>;
// Puts another executor in place of DOIT (tests); an empty one restores DOIT.
void set_group_executor(GroupExecutor executor);

// Runs one group through DOIT, or through the executor put in its place.
void run_group(GroupCall& call);

// How a pass or a group walk ends: on to the pause and the next pass, the
// line's end with or without the prompt, or a new start with the part of
// the typed line before its mask word.
enum class LineEnd { Next, WithPrompt, WithoutPrompt, Restart };

// The overlay groups of the line, from the last group to the first; each
// group, its words after the aliases, goes to `runner` where one is given
// (an ensemble line's member loop) in place of run_group.
LineEnd run_groups(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny, LineWork& work,
                   bool macro_open, LineStatus& status, const GroupExecutor& runner = {});

} // namespace nimbo
