/*
 * Keeps item flags, inserted entries and tooltips in three maps keyed by item identifier. The
 * setters write to a map and raise one shared counter; a face compares menu_generation with the
 * value it remembers and reads the maps again when they differ.
 */
#include "kit/menu_state.h"

#include <algorithm>
#include <map>

#include "kit/record_resets.h"
#include "kit/recorder.h"

namespace {

struct ItemState {
    bool enabled = true;
    bool checked = false;
};

std::map<int32_t, ItemState>& items() {
    static std::map<int32_t, ItemState> states;
    return states;
}

std::map<int32_t, std::vector<nimbo::MenuEntry>>& inserted() {
    static std::map<int32_t, std::vector<nimbo::MenuEntry>> entries;
    return entries;
}

std::map<int32_t, std::string>& tooltips() {
    static std::map<int32_t, std::string> t;
    return t;
}

uint64_t& generation() {
    static uint64_t g = 0;
    return g;
}

} // namespace

void nimbo::clear_menu_states() {
    items().clear();
    inserted().clear();
    tooltips().clear();
    // The counter rises here too instead of restarting at 0, so a value remembered earlier can't
    // match by chance.
    ++generation();
}
NIMBO_RECORD_RESET(menu_states, nimbo::clear_menu_states());

void nimbo::clear_inserted_entries(int32_t base) {
    inserted().erase(base);
    ++generation();
}

std::string nimbo::menu_tooltip(int32_t item) {
    const auto it = tooltips().find(item);
    return it == tooltips().end() ? std::string() : it->second;
}

uint64_t nimbo::menu_generation() {
    return generation();
}

void WMenuTooltip(int32_t item, std::string_view text) {
    tooltips()[item] = std::string(text);
    ++generation();
}

const std::vector<nimbo::MenuEntry>& nimbo::inserted_entries(int32_t base) {
    // A base without entries gets an empty list here, so there is something to refer to. The
    // reference holds until that base or the whole map is cleared.
    return inserted()[base];
}

void WMenuItemInsert(int32_t base, int32_t kind, int32_t item, std::string_view text) {
    nimbo::record_call("WMenuItemInsert", {double(base), double(kind), double(item)}, text);
    if (kind != 1) return;
    // Without a NUL, find gives npos and min keeps the whole text.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    inserted()[base].push_back({item, item == 0 ? std::string() : std::string(text)});
    ++generation();
}

void WMenuSetState(int32_t item, int32_t kind, int32_t value) {
    nimbo::record_call("WMenuSetState", {double(item), double(kind), double(value)});
    if (kind == nimbo::kItemEnabled)
        items()[item].enabled = value != 0;
    else if (kind == nimbo::kItemChecked)
        items()[item].checked = value != 0;
    // Setting the same value again also counts, so a rise means "look again", not that something
    // differs.
    ++generation();
}

int32_t WMenuGetState(int32_t item, int32_t kind) {
    const auto& all = items();
    const auto it = all.find(item);
    // Falls back to a default ItemState instead of using items()[item], so a query adds nothing to
    // the map.
    const ItemState s = it == all.end() ? ItemState{} : it->second;
    if (kind == nimbo::kItemEnabled) return s.enabled ? 1 : 0;
    if (kind == nimbo::kItemChecked) return s.checked ? 1 : 0;
    return 0;
}
