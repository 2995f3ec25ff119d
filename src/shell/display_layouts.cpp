// The layouts of the Display menu's set-up dialogs and of the look-up
// table's list.
#include <array>
#include <map>
#include <string>
#include <utility>

#include "kit/dialogs.h"
#include "shell/display_dialogs.h"

namespace nimbo {
namespace {

// Takes the field by value and returns the placed copy, so a field can be built and positioned in
// one expression.
FieldLayout at(FieldLayout f, int16_t row, int16_t column, int16_t span = 1) {
    f.row = row, f.column = column, f.span = span;
    return f;
}
FieldLayout label(int32_t id, std::string text, int16_t row, int16_t column, int16_t span = 1) {
    return at({id, FieldKind::Label, std::move(text)}, row, column, span);
}
FieldLayout spinner(int32_t id, double high, int16_t row, int16_t column) {
    FieldLayout f = at({id, FieldKind::Spinner}, row, column);
    // The low end is 0 because a coordinate's sign is carried by its letter field, not by the
    // spinner.
    f.real_low = 0, f.real_high = high;
    return f;
}
FieldLayout edit(int32_t id, int16_t chars, int16_t row, int16_t column) {
    FieldLayout f = at({id, FieldKind::Text}, row, column);
    // Callers pass 1 for a letter and 4 for a file name, the same upper length file_name_ok
    // accepts.
    f.max_chars = chars;
    return f;
}
FieldLayout button(int32_t id, std::string text) {
    // Buttons get no row or column here; those members keep the defaults of FieldLayout.
    return {id, FieldKind::Button, std::move(text)};
}

// A latitude and a longitude on one row from `column`: label, spinner and
// letter each.
void position_row(DialogLayout& d, int16_t row, int16_t column,
                  std::array<int32_t, 6> ids, // lat label, spinner, letter; lon the same
                  std::string lat_text, std::string lon_text) {
    // The row takes six columns from `column`: starting at 0, the latitude uses 0 to 2 and the
    // longitude 3 to 5. The ids must come as label, spinner, letter for each, or the handlers
    // would read the wrong fields.
    d.fields.push_back(label(ids[0], std::move(lat_text), row, column));
    d.fields.push_back(spinner(ids[1], 90, row, column + 1));
    d.fields.push_back(edit(ids[2], 1, row, column + 2));
    d.fields.push_back(label(ids[3], std::move(lon_text), row, column + 3));
    d.fields.push_back(spinner(ids[4], 180, row, column + 4));
    d.fields.push_back(edit(ids[5], 1, row, column + 5));
}

// The order must follow the label ids given to level_rows, which pairs the two by index. The
// letters named here are the ones in kLevels, so a change to one needs the other.
const char* const kLevelTexts[] = {"Enter [U] Preset Pressure Levels",
                                   "Enter [A] All Model Pressure Levels",
                                   "Enter [ I ] Isentropic Levels", "Enter [H] Height Levels",
                                   "Enter [X] User Defined Levels (CMD: XLVL)"};
const char* const kLevelFileText =
    "Enter 4 Letter File Name for User Defined Levels ( * * * * . LVL)";

// The level letter's labels from `row`, its edit beside the last, the file
// name's label and edit below them.
int16_t level_rows(DialogLayout& d, int16_t row, std::array<int32_t, 5> labels, int32_t letter,
                   int32_t file_label, int32_t file) {
    for (std::size_t k = 0; k < labels.size(); ++k)
        d.fields.push_back(label(labels[k], kLevelTexts[k], row++, 0, 3));
    // The loop leaves `row` one past the last label, hence the row - 1. From row 3 the labels fill
    // 3 to 7, the letter sits at 7 and the file name at 8, and 9 is returned.
    d.fields.push_back(edit(letter, 1, row - 1, 3));
    d.fields.push_back(label(file_label, kLevelFileText, row, 0, 3));
    d.fields.push_back(edit(file, 4, row++, 3));
    // The next free row, for a caller that places more fields below.
    return row;
}

DialogLayout plan_area() {
    DialogLayout d{109, "Plan Area Setup", {}};
    // The centre takes one row per coordinate, so its fields are placed singly instead of through
    // position_row. The distance has a spinner but no letter, as it has no hemisphere.
    d.fields = {label(1002,
                      "Define the center latitude, center longitude and the north-south display "
                      "distance:",
                      0, 0, 4),
                label(1007, "Center Latitude", 1, 0),
                spinner(1031, 90, 1, 1),
                edit(1032, 1, 1, 2),
                label(1009, "Center Longitude", 2, 0),
                spinner(1033, 180, 2, 1),
                edit(1034, 1, 2, 2),
                label(1011, "North-South display distance (degrees):", 3, 0),
                spinner(1035, 180, 3, 1),
                button(1039, "OK"),
                button(1040, "Cancel"),
                button(1036, "Full Grid"),
                button(1037, "Lookup"),
                button(1038, "Station ID"),
                button(1124, "Map Select"),
                button(1595, "Custom Grid")};
    return d;
}

DialogLayout cross_section() {
    // An id means something only together with its dialog: 1007 is the centre latitude's label in
    // 109 and the left latitude's here.
    DialogLayout d{112, "Cross Section Setup", {}};
    d.fields.push_back(
        label(1002, "Define the latitude and longitude for the cross section path:", 0, 0, 6));
    // The spinner and letter ids here are the ones kEnds lists in display_cross.cpp: 1048 and 1050
    // for the left latitude, 1052 and 1054 for the left longitude.
    position_row(d, 1, 0, {1007, 1048, 1050, 1011, 1052, 1054}, "Left:    Latitude", "Longitude");
    position_row(d, 2, 0, {1009, 1049, 1051, 1020, 1053, 1055}, "Right:  Latitude", "Longitude");
    // The returned row is not needed, since only buttons follow.
    level_rows(d, 3, {1022, 1056, 1057, 1058, 1059}, 1060, 1061, 1062);
    // The first item is spelled out as std::pair so that the list's type can be deduced; the
    // braced items after it convert to that type.
    for (auto [id, text] : {std::pair{1065, "OK"},
                            {1066, "Cancel"},
                            {1063, "Lookup"},
                            {1064, "Station ID"},
                            {1123, "Map Select"}})
        d.fields.push_back(button(id, text));
    return d;
}

DialogLayout time_section() {
    DialogLayout d{113, "Time Section Setup", {}};
    d.fields.push_back(
        label(1002, "Define the latitude and longitude for the time section point:", 0, 0, 6));
    position_row(d, 1, 0, {1007, 1067, 1068, 1009, 1069, 1070}, "Latitude", "Longitude");
    // Starting at row 2, the level labels fill rows 2 to 6 and the file name row 7, so the time
    // labels begin at 8.
    int16_t row = level_rows(d, 2, {1011, 1020, 1022, 1056, 1057}, 1071, 1058, 1072);
    for (auto [id, text] : {std::pair{1059, "Enter [U] Preset Forcast Times"},
                            {1061, "Enter [A] All Model Forcast Times"},
                            {1073, "Enter [X] User Defined Times (CMD: THRS)"}})
        d.fields.push_back(label(id, text, row++, 0, 3));
    // After the three time labels `row` is 11, so the letter's edit goes at 10, beside the last of
    // them, and the file name takes 11.
    d.fields.push_back(edit(1074, 1, row - 1, 3));
    d.fields.push_back(
        label(1075, "Enter 4 Letter File Name for User Defined Times ( * * * * . HRS)", row, 0, 3));
    d.fields.push_back(edit(1076, 4, row, 3));
    for (auto [id, text] : {std::pair{1079, "OK"},
                            {1080, "Cancel"},
                            {1077, "Lookup"},
                            {1078, "Station ID"},
                            {1122, "Map Select"}})
        d.fields.push_back(button(id, text));
    return d;
}

// The widest of the set-up layouts in rows: display kinds on row 1, the position as latitude and
// longitude on row 3 or as grid numbers on row 4, and the trajectory options on rows 5 and 6.
DialogLayout point_setup() {
    DialogLayout d{133, "Sounding/Hodograph/Bufkit/Trajectory Point Setup", {}};
    d.fields.push_back(at({1096, FieldKind::Heading, "Display Type (Select 1)"}, 0, 0, 6));
    // Each display kind takes the next column, 0 to 5, so the radio buttons share one row under a
    // heading that spans all six.
    int16_t column = 0;
    for (auto [id, text] : {std::pair{1434, "Skew-T"},
                            {1435, "Stuve"},
                            {1437, "Telphigram"},
                            {1438, "Hodograph"},
                            {1439, "BUFKIT"},
                            {1436, "Trajectory"}})
        d.fields.push_back(at({id, FieldKind::Radio, text, 1}, 1, column++));
    d.fields.push_back(
        label(1002, "Define latitude/longitude or X/Y gridpoint for the data point", 2, 0, 6));
    position_row(d, 3, 0, {1007, 1440, 1443, 1009, 1441, 1442}, "Latitude", "Longitude");
    d.fields.push_back(label(1011, "Grid Location X", 4, 0));
    // Columns 1 and 4 line the grid numbers up under the latitude and longitude spinners of the
    // row above. No range is set for them here.
    d.fields.push_back(at({1444, FieldKind::Integer}, 4, 1));
    d.fields.push_back(label(1020, "Grid Location Y", 4, 3));
    d.fields.push_back(at({1445, FieldKind::Integer}, 4, 4));
    d.fields.push_back(at({1101, FieldKind::Heading, "Trajectory Direction"}, 5, 0, 3));
    d.fields.push_back(at({1446, FieldKind::Radio, "Forward Trajectory", 2}, 6, 0, 2));
    d.fields.push_back(at({1447, FieldKind::Radio, "Backward Trajectory", 2}, 6, 2, 2));
    // With a span of 2 from column 4, this fills the row beside the two directions, which start at
    // columns 0 and 2.
    d.fields.push_back(at({1633, FieldKind::CheckBox, "Animate Selection"}, 6, 4, 2));
    for (auto [id, text] : {std::pair{1451, "OK"},
                            {1452, "Cancel"},
                            {1448, "Lookup"},
                            {1449, "Station ID"},
                            {1450, "Map Select"}})
        d.fields.push_back(button(id, text));
    return d;
}

} // namespace

// Layouts are stored under their dialog ids, so an entry already in the map under one of these ids
// is replaced.
void add_display_layouts(std::map<int32_t, DialogLayout>& m) {
    m[108] = {108,
              "Lookup Table",
              {label(1002, "Choose One Entry", 0, 0), at({1014, FieldKind::List}, 1, 0),
               button(1029, "OK"), button(1030, "Cancel")}};
    // The elements of an initializer list are const, so each layout is copied into `d` and the
    // copy is then moved into the map. std::move itself is only a cast, so d.id is still intact
    // when it is used as the key.
    for (DialogLayout d : {plan_area(), cross_section(), time_section(), point_setup()})
        m[d.id] = std::move(d);
}

} // namespace nimbo
