// The states of the main menu's entries and the toolbar's buttons, by item
// identifier: enabled and checked. The kit keeps them whether or not a
// real window shows them; an item never set is enabled and not checked.
#pragma once

#include <cstdint>

namespace nimbo {

inline constexpr int32_t kItemEnabled = 1;
inline constexpr int32_t kItemChecked = 2;

// Every item back to enabled and not checked (tests, start-up).
void clear_menu_states();

} // namespace nimbo

// Sets state `kind` (1 enabled, 2 checked) of item `item` to `value` (1 on,
// 0 off). Other kinds are ignored.
void WMenuSetState(int32_t item, int32_t kind, int32_t value);
// State `kind` of item `item`: 1 on, 0 off (0 for an unknown kind).
int32_t WMenuGetState(int32_t item, int32_t kind);
