/*
 * Describes dialogs as data: three result panes for picking on a map, a map designer with three
 * tabs, and the macro help. Small helpers build single fields, larger ones put them together into
 * a DialogLayout, and add_picker_layouts() files the finished layouts under their dialog numbers.
 * The field numbers are the link to the code that fills and reads the dialogs, so they must stay
 * as they are. The panes set a grid position for their fields, while the designer and the macro
 * help leave positions at their defaults.
 */
#include "shell/picker_layouts.h"

#include <string>
#include <utility>
#include <vector>

namespace nimbo {
namespace {

// Works on its own copy of the field and returns it, so a field can be built and placed in one
// expression. Rows and columns count from 0.
FieldLayout placed(FieldLayout f, int16_t row, int16_t column, int16_t span = 1) {
    f.row = row;
    f.column = column;
    f.span = span;
    return f;
}

// Filled by position in panes(), with all members of one type, so a swapped pair compiles without
// complaint and gives two buttons each other's number. In pane 134, for example, 1530 is OK, 1531
// Cancel, 1460 Clear and 1461 Zoom In.
struct PaneButtons {
    int32_t ok, cancel, clear, zoom_in, zoom_out, pan_left, pan_right, pan_up, pan_down;
};

// The buttons below the results: zoom, pan, then Clear, OK and Cancel.
void pane_buttons(DialogLayout& d, int16_t row, const PaneButtons& b) {
    // The table mirrors the buttons on the screen, two to a row. The number 0 marks the empty
    // place beside Clear, which the loop skips.
    const std::pair<int32_t, const char*> grid[4][2] = {
        {{b.zoom_in, "Zoom In"}, {b.zoom_out, "Zoom Out"}},
        {{b.pan_left, "Pan Left"}, {b.pan_right, "Pan Right"}},
        {{b.pan_up, "Pan Up"}, {b.pan_down, "Pan Down"}},
        {{b.clear, "Clear"}, {0, nullptr}}};
    // Each button spans two grid columns, so table column 0 or 1 becomes grid column 0 or 2. In a
    // pane with three results `row` is 3: zoom lies on row 3, pan on rows 4 and 5, Clear on row 6.
    for (int16_t r = 0; r < 4; ++r)
        for (int16_t c = 0; c < 2; ++c)
            if (grid[r][c].first != 0)
                d.fields.push_back(placed({grid[r][c].first, FieldKind::Button, grid[r][c].second},
                                          static_cast<int16_t>(row + r),
                                          static_cast<int16_t>(c * 2), 2));
    // OK and Cancel take the row after the four of the table, row 7 in a pane with three results.
    d.fields.push_back(
        placed({b.ok, FieldKind::Button, "OK"}, static_cast<int16_t>(row + 4), 0, 2));
    d.fields.push_back(
        placed({b.cancel, FieldKind::Button, "Cancel"}, static_cast<int16_t>(row + 4), 2, 2));
}

// The letter's number comes before the value's: in {"Center Latitude", 1456, 1454} the field 1456
// holds the letter and 1454 the number.
struct ResultRow {
    const char* label;
    int32_t letter, value; // letter 0: a distance without one
};

// Lays out one grid row for each result, with the number in column 0 and its hemisphere letter in
// column 2, and then the buttons below them.
DialogLayout pane(int32_t id, const char* title, std::vector<ResultRow> rows,
                  const PaneButtons& b) {
    DialogLayout d{id, title, {}};
    int16_t row = 0;
    for (const ResultRow& r : rows) {
        d.fields.push_back(placed({r.value, FieldKind::Real, r.label}, row, 0));
        if (r.letter != 0) {
            FieldLayout letter{r.letter, FieldKind::Text};
            letter.max_chars = 1; // N or S, E or W
            d.fields.push_back(placed(letter, row, 2));
        }
        ++row;
    }
    // After the loop `row` equals the number of results, the first free row, so the buttons move
    // down by themselves when a result is added.
    pane_buttons(d, row, b);
    return d;
}

// The field numbers follow no regular order (the start latitude is 1538, its letter 1545), so each
// is written out and none can be worked out from its neighbour.
std::vector<DialogLayout> panes() {
    return {pane(134, "Map Plan Area Select",
                 {{"Center Latitude", 1456, 1454},
                  {"Center Longitude", 1458, 1457},
                  {"North/South Distance", 0, 1459}},
                 {1530, 1531, 1460, 1461, 1525, 1526, 1527, 1528, 1529}),
            pane(135, "Map Cross Section Select",
                 {{"Start Latitude", 1545, 1538},
                  {"Start Longitude", 1540, 1539},
                  {"End Latitude", 1542, 1541},
                  {"End Longitude", 1544, 1543}},
                 {1546, 1547, 1455, 1532, 1533, 1534, 1535, 1536, 1537}),
            pane(136, "Map Data Point Select",
                 {{"Grid-Point Latitude", 1557, 1453}, {"Grid-Point Longitude", 1549, 1548}},
                 {1558, 1559, 1550, 1551, 1552, 1553, 1554, 1555, 1556})};
}

// The limits are whole numbers and are the two ends of the bar's travel.
FieldLayout bar(int32_t id, std::string label, int32_t low, int32_t high) {
    FieldLayout f{id, FieldKind::TrackBar, std::move(label)};
    f.low = low;
    f.high = high;
    return f;
}

// A designer tab: its track bars (latitude, longitude, distance and the
// tangent latitude when there is one) above the preview.
DialogLayout designer_tab(int32_t id, std::string title, std::vector<FieldLayout> bars,
                          int32_t picture) {
    DialogLayout d{id, std::move(title), std::move(bars)};
    // Added last, so the preview follows the bars in the field list.
    d.fields.push_back({picture, FieldKind::Picture});
    return d;
}

std::vector<DialogLayout> designer() {
    DialogLayout main{140,
                      "NIMBOSCAN Custom Map Selection",
                      {{1611, FieldKind::Real, "Center Latitude:"},
                       {1612, FieldKind::Real, "Center Longitude:"},
                       {1613, FieldKind::Real, "Latitude Distance:"},
                       {1614, FieldKind::Real, "Tangent Cone:"},
                       {1605, FieldKind::Button, "Clear"},
                       {1622, FieldKind::Button, "Open"},
                       {1634, FieldKind::Button, "Save As"},
                       {1615, FieldKind::Button, "OK"},
                       {1616, FieldKind::Button, "Cancel"}}};
    // The tabs are named by dialog number only, so each of the three must also be among the
    // layouts returned below. The order here is the same as there: 141, 143, 142.
    main.tabs = {141, 143, 142};
    main.tab_field = 1617;
    const char* lat = "Latitude (90 Deg N to 90 Deg S)";
    // The bar runs from 0 to 360 eastward, so a position of 270 means 90 degrees west.
    const char* lon = "Longitude (0 Deg E, 180 Deg, 0 Deg W)";
    return {
        main,
        designer_tab(141, "Latitude/Longitude",
                     {bar(1598, lat, -90, 90), bar(1597, lon, 0, 360),
                      bar(1599, "Latitude Distance", 1, 180)},
                     1596),
        designer_tab(143, "Lambert Conic Conformal",
                     {bar(1607, lat, -90, 90), bar(1608, lon, 0, 360),
                      bar(1609, "Latitude Distance", 1, 180), bar(1610, "Tangent Latitude", 1, 90)},
                     1600),
        designer_tab(142, "Polar Stereographic",
                     {bar(1601, "Latitude (89 Deg N to 89 Deg S)", -89, 89), bar(1602, lon, 0, 360),
                      bar(1603, "Latitude Distance", 1, 180)},
                     1604)};
}

DialogLayout macro_help() {
    return {119,
            "Command Macro Help",
            {{1002, FieldKind::Label, "Enter Command Macro Name"},
             {1092, FieldKind::Text},
             {1095, FieldKind::MultiLine},
             {1094, FieldKind::Button, "Search"},
             {1093, FieldKind::Button, "Close"}}};
}

} // namespace

// Adds eight dialogs, 119, 134 to 136 and 140 to 143, replacing a layout already held under one of
// these numbers and leaving the others alone. Each list is copied out of the initializer list,
// whose elements are const, so that its layouts can then be moved. Reading d.id in the same
// statement is sound, because std::move alone changes nothing before the assignment runs.
void add_picker_layouts(std::map<int32_t, DialogLayout>& m) {
    m[119] = macro_help();
    for (std::vector<DialogLayout> list : {panes(), designer()})
        for (DialogLayout& d : list)
            m[d.id] = std::move(d);
}

} // namespace nimbo
