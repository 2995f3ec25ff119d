// The states of the main menu's entries and the toolbar's buttons, by item
// identifier: enabled and checked. The kit keeps them whether or not a
// real window shows them; an item never set is enabled and not checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

inline constexpr int32_t kItemEnabled = 1;
inline constexpr int32_t kItemChecked = 2;

// Every item back to enabled and not checked, and no inserted entries
// (tests, start-up, a rebuilt main window).
void clear_menu_states();

// An entry inserted into the menu: id 0 with no text is a separator.
struct MenuEntry {
    int32_t id = 0;
    std::string text;
};
// The entries inserted after the entry `base`, in the order shown.
const std::vector<MenuEntry>& inserted_entries(int32_t base);
// Drops the entries inserted after `base` (the menu is built again).
void clear_inserted_entries(int32_t base);
// The tooltip of a toolbar button (empty when it has none).
std::string menu_tooltip(int32_t item);
// Counts every change of a state, an entry or a tooltip, so that a face
// showing them knows when to look again.
uint64_t menu_generation();

} // namespace nimbo

// Sets state `kind` (1 enabled, 2 checked) of item `item` to `value` (1 on,
// 0 off). Other kinds are ignored.
void WMenuSetState(int32_t item, int32_t kind, int32_t value);
// Inserts an entry after the entry `base` and the entries inserted there
// before (kind 1; other kinds are ignored): item `item` with `text`, or a
// separator for item 0. A text ends at its first NUL.
void WMenuItemInsert(int32_t base, int32_t kind, int32_t item, std::string_view text);
// State `kind` of item `item`: 1 on, 0 off (0 for an unknown kind).
int32_t WMenuGetState(int32_t item, int32_t kind);
// Gives toolbar button `item` its tooltip.
void WMenuTooltip(int32_t item, std::string_view text);
