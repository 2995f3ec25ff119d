// The names most like a name the user gave, to say what is there when the
// name is not: for a data file that is missing, the files of its folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

// At most `count` of `names`, most alike first: the longest run of
// characters shared with `wanted` (case ignored) decides, then the fewest
// edits; ties keep their order.
std::vector<std::string> nearest_names(std::string_view wanted, const std::vector<std::string>& names,
                                       std::size_t count);

} // namespace nimbo
