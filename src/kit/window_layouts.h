// The layouts of the main window's menu bar and toolbars, by resource id.
// Like the dialogs' layouts they are defined once, in the shell; the kit
// builds the window from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nimbo {

// One entry of a menu: an item (id and text, "&" before the mnemonic
// letter), a submenu (its own id and text, with items) or a separator (id
// 0, no text).
struct MenuNode {
    int32_t id = 0;
    std::string text;
    std::vector<MenuNode> items;
    bool separator() const { return id == 0 && text.empty(); }
};

// The menus of menu resource `id` in order (their titles with their
// entries), or null for an unknown id.
const std::vector<MenuNode>* menu_layout(int32_t id);
// The buttons of toolbar resource `id` in order, 0 for a separator, or null
// for an unknown id.
const std::vector<int32_t>* toolbar_layout(int32_t id);

} // namespace nimbo
