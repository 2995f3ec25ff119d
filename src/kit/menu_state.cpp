#include "kit/menu_state.h"

#include <map>

namespace {

struct ItemState {
    bool enabled = true;
    bool checked = false;
};

std::map<int32_t, ItemState>& items() {
    static std::map<int32_t, ItemState> states;
    return states;
}

} // namespace

void nimbo::clear_menu_states() {
    items().clear();
}

void WMenuSetState(int32_t item, int32_t kind, int32_t value) {
    if (kind == nimbo::kItemEnabled)
        items()[item].enabled = value != 0;
    else if (kind == nimbo::kItemChecked)
        items()[item].checked = value != 0;
}

int32_t WMenuGetState(int32_t item, int32_t kind) {
    const auto& all = items();
    const auto it = all.find(item);
    const ItemState s = it == all.end() ? ItemState{} : it->second;
    if (kind == nimbo::kItemEnabled) return s.enabled ? 1 : 0;
    if (kind == nimbo::kItemChecked) return s.checked ? 1 : 0;
    return 0;
}
