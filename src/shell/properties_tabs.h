// The Properties dialog (File > Properties): its nine tab pages and the
// settings lines their controls edit. The tables here give both the pages'
// layouts and the dialog's reading and writing of the settings.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "kit/dialogs.h"

namespace nimbo {

inline constexpr int32_t kPropertiesDialog = 125;
inline constexpr int32_t kPropertiesTabs = 1149; // the tab control
inline constexpr int32_t kPropertiesOk = 1466;
inline constexpr int32_t kPropertiesCancel = 1467;

// The pages, in the order of their tabs.
enum PropertiesPage : int32_t {
    kPageContourColours = 103,
    kPageStationColours = 131,
    kPageStreamlines = 132,
    kPageGeneral = 130,
    kPageGeneral2 = 137,
    kPageMap = 126,
    kPageDirectories = 127,
    kPageSounding = 128,
    kPageHodograph = 129,
};

// Controls of the map page.
inline constexpr int32_t kCustomMapBox = 1623;  // custom map navigation at start-up
inline constexpr int32_t kCustomMapName = 1630; // the custom grid file's name
inline constexpr int32_t kCustomMapLoad = 1631;
inline constexpr int32_t kMaxRing = 1584;      // hodograph page, line 97
inline constexpr int32_t kObsGridId = 1408;    // general page, line 18
inline constexpr int32_t kStartWidth = 1620;   // line 101
inline constexpr int32_t kStartHeight = 1621;  // line 102
inline constexpr int32_t kOldFormatBox = 1635; // line 103

// A colour row: three spinners (0-255), a "Color" button and a swatch
// editing the three numbers of one settings line. `box` is the check box
// that labels the row and switches its element (line `switch_line`), or 0.
struct ColourRow {
    int32_t page;
    const char* label;
    int32_t red, green, blue, button, swatch, line;
    int32_t box = 0, switch_line = 0;
};
// The 57 rows in the order the dialog reads them.
std::span<const ColourRow> colour_rows();

// One button of a radio group: the word (word lines) or the number it
// stands for.
struct RadioChoice {
    int32_t button;
    const char* caption;
    const char* word; // null for a number line
    int32_t value;
};
// A radio group standing for one settings line. On opening, the stored
// value selects the button whose word (compared without regard to case
// with `any_case`, else exactly) or number it equals; a value matching
// none selects position `otherwise` (0: no button).
struct RadioGroup {
    int32_t page;
    const char* title;
    int32_t line;
    std::span<const RadioChoice> choices;
    bool any_case;
    int32_t otherwise;
};
// The groups in the order the dialog reads them.
std::span<const RadioGroup> radio_groups();

// A single-number control: an integer spinner (with its range) or a check
// box (0 or 1) for one settings line.
struct NumberControl {
    int32_t page;
    int32_t field;
    const char* label;
    int32_t line;
    bool box;
    int32_t low = 0, high = 0;
};
std::span<const NumberControl> number_controls();

// The streamline page's real fields, lines 88-93.
struct RealField {
    int32_t field;
    const char* explanation;
    int32_t line;
};
std::span<const RealField> real_fields();

// A directory of the directories page: its text field, its Select button,
// the settings line and the longest text the line keeps.
struct DirectoryRow {
    int32_t field, button, line;
    const char* box;   // the box the row opens, or null
    const char* label; // the label before the field, or null
    const char* name;  // the directory's name in the chooser's title and in messages
    int32_t longest;
};
std::span<const DirectoryRow> directory_rows();

// Adds dialog 125 and its pages to the dialog layouts.
void add_properties_layouts(std::map<int32_t, DialogLayout>& layouts);

} // namespace nimbo
