// The inventory of a GEMPAK grid file in the program's own terms: every grid
// listed by parameter name, level code and forecast hour, with the file's
// navigation turned into a grid description and its general information on
// the run log.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/nav/records.h"
#include "gempak/statuses.h"

namespace nimbo::gempak {

struct InventoryEntry {
    C8 param;
    C4 level;
    int16_t hour = 0;
};

struct Inventory {
    // Entry 1 (index 0) belongs to the directory builder's header entry.
    std::vector<InventoryEntry> entries = std::vector<InventoryEntry>(1);
    int16_t year = 0, month = 0, day = 0, hour = 0; // of the last grid listed
    int32_t grid_numbers = 0;                       // the grid number at which the list stopped
    // What the inventory met on its way (kNoFailure: fine).
    GempakStatus open_status;       // opening the file as a grid file
    std::string projection;         // the navigation block's projection name
    GempakStatus navigation_status; // grid size and the converter's values
    bool converted = false;         // a converter filled the description
    GempakStatus list_status;       // walking the grid list

    int32_t ngrid() const { return static_cast<int32_t>(entries.size()); }
};

// GEMPAK's parameter name as the program names it (UREL to UGRD ...; APCP
// to TPCP in the first four characters), else its first eight characters.
C8 program_name(std::string_view gempak_name);
// The other way: the name a request asks the file for.
C8 gempak_name(const C8& program_name);
// The level code of a grid's coordinate and levels; none when the program
// has no code for them.
std::optional<C4> level_code(std::string_view vcoord, int32_t level1, int32_t level2);

} // namespace nimbo::gempak

// Lists the grids of the file under an access number into the inventory
// (logging each one), with the date and hour of the grids. Grids whose
// level has no code are logged, not listed.
void GR_LIST(int32_t iacss, nimbo::gempak::Inventory& inv, nimbo::GempakStatus& iret);

// The general information of the file to the run log.
void GDIGEN(std::string_view path, std::span<const float> anlblk, std::span<const float> rnvblk,
            int32_t ngrid, int32_t maxgrd, nimbo::GempakStatus& iret);

// Names the file to the grid fetch front end, opens it, turns its navigation
// into `kgds` (words 1 to 22; left as they are for a projection without a
// converter) and lists its grids. The statuses met are in the inventory.
void GDINFO(std::string_view path, nimbo::Kgds& kgds, nimbo::gempak::Inventory& inv,
            nimbo::GempakStatus& iret);
