// The dialogs of the map pickers' panes, the custom-grid designer and the
// macro help.
#pragma once

#include <cstdint>
#include <map>

#include "kit/dialogs.h"

namespace nimbo {

void add_picker_layouts(std::map<int32_t, DialogLayout>& layouts);

} // namespace nimbo
