// The options every program and tool of the repository answers the same
// way: "--help" or "-h" among the arguments prints the usage on stdout and
// stops with status 0, before anything is read or written; any other
// argument that looks like an option and is none of the tool's own is
// refused, with its name and the usage on stderr (status 2). "-" alone
// and negative numbers are arguments, not options.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace nimbo::tools {

// True for an argument that is written as an option ("-x", "--word").
bool looks_like_option(std::string_view arg);

// The status to stop with (0 after the usage, 2 for an unknown option),
// or nothing when the tool goes on. `name` starts the refusal's line;
// `options` are the tool's own options.
std::optional<int> answer_options(int argc, char** argv, std::string_view name,
                                  std::string_view usage,
                                  std::initializer_list<std::string_view> options = {});

} // namespace nimbo::tools
