// The program's dialogs, by numeric id: their titles and fields. This is the
// one place they are defined; the kit loads them from here.
#include <array>
#include <map>
#include <string>

#include "core/console/followup.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "shell/display_dialogs.h"
#include "shell/picker_layouts.h"
#include "shell/properties_tabs.h"

namespace nimbo {
namespace {

// The empty default label lets a field stand without a caption, as 1044 does beside 1045 in dialog
// 111. Group 0 and the empty row list fill the members that only radio buttons and lists set here.
FieldLayout text(int32_t id, std::string label = {}) {
    return {id, FieldKind::Text, std::move(label), 0, {}};
}
FieldLayout integer(int32_t id, std::string label) {
    return {id, FieldKind::Integer, std::move(label), 0, {}};
}
// The one helper that takes a group. Dialog 121 shows both uses: its three grid choices share
// group 1, while its other three radio buttons pass 0, the value the other kinds of field carry.
FieldLayout radio(int32_t id, std::string label, int32_t group) {
    return {id, FieldKind::Radio, std::move(label), group, {}};
}
FieldLayout button(int32_t id, std::string label) {
    return {id, FieldKind::Button, std::move(label), 0, {}};
}

// The WAFS octants: I, J, K, L the northern quarters from 30W eastward,
// M, N, O, P the southern quarters below them.
constexpr std::array<const char*, 5> kQuarterEdges = {"30W", "60E", "150E", "120W", "30W"};

// The remainder wraps the quarter past the fourth, so callers may pass first + k unchecked:
// octant(true, 5) gives 'M' + 1, 'N'. The quarter must not be negative, since the remainder would
// be too and the letter would fall before the row's first.
char octant(bool south, int32_t quarter) {
    return static_cast<char>((south ? 'M' : 'I') + (quarter % 4));
}

// The octants of `count` quarters eastward from `first`, the southern row
// first when both rows are covered.
std::string octants(int32_t first, int32_t count, bool north, bool south) {
    // The letters follow the order in which the quarters are met, not the alphabet: first 2, count
    // 2 with both rows gives "OPKL", and first 3, count 2 in the north alone gives "LI".
    std::string s;
    if (south)
        for (int32_t k = 0; k < count; ++k)
            s += octant(true, first + k);
    if (north)
        for (int32_t k = 0; k < count; ++k)
            s += octant(false, first + k);
    return s;
}

// Four quarters end where they began and would read "30W-30W", hence the words instead. Here first
// indexes the edges without wrapping, so it must be 0 to 3; only the end wraps: first 3, count 2
// gives (3 + 2) % 4 = 1, "120W-60E".
std::string span_text(int32_t first, int32_t count) {
    if (count == 4) return "all longitudes";
    return std::string(kQuarterEdges[static_cast<std::size_t>(first)]) + "-" +
           kQuarterEdges[static_cast<std::size_t>((first + count) % 4)];
}

// The code has to come first and be three characters long, because the start of a line is what
// tells an area from a heading.
std::string area_line(const std::string& code, const std::string& description,
                      const std::string& covered) {
    return code + " - " + description + " (" + covered + ")";
}

// The 72 lines of the "WAFS Area Selection Menu" list.
std::vector<std::string> wafs_lines() {
    // The total is the sum of the sections: 5 global, 9 hemisphere and 4 selected lines, then 18
    // for each hemisphere's areas and 18 pole-to-pole, blank separators and headings counted.
    std::vector<std::string> lines;
    // Headings stand indented: a line whose first three characters are
    // blank names no area.
    const auto heading = [&](const std::string& text) { lines.push_back("     " + text); };
    // Centres: Greenwich, date line, western and eastern hemisphere; the
    // quarter the picture starts with.
    const std::array<std::pair<char, int32_t>, 4> centres = {
        {{'G', 2}, {'D', 0}, {'W', 1}, {'E', 3}}};
    // Read with at(), which throws for an absent key, so a letter added to the centres needs a
    // name here too.
    const std::map<char, std::string> centre_names = {{'G', "Greenwich"},
                                                      {'D', "the Date Line"},
                                                      {'W', "the Western Hemisphere"},
                                                      {'E', "the Eastern Hemisphere"}};
    heading("--- Global Coverage ---");
    // The four lines cover the same eight octants and differ only in order. For G, first is 2 and
    // the line ends in (OPMNKLIJ); for D, first is 0 and it ends in (MNOPIJKL).
    for (auto [c, first] : centres)
        lines.push_back(area_line(std::string("WF") + c, "GLOBE Centered on " + centre_names.at(c),
                                  octants(first, 4, true, true)));
    heading("--- Hemisphere Coverage ---");
    // One row of the globe each, in the same rotated order: WNG lists KLIJ and WSG lists OPMN.
    for (char row : {'N', 'S'})
        for (auto [c, first] : centres)
            lines.push_back(area_line(std::string("W") + row + c,
                                      (row == 'N' ? "NORTHERN" : "SOUTHERN") +
                                          std::string(" HEMISPHERE Centered on ") +
                                          centre_names.at(c),
                                      octants(first, 4, row == 'N', row == 'S')));
    heading("--- Selected Areas ---");
    // These three codes come again among the pole-to-pole areas below, with the same octants: PL2
    // is PL, OK4 is OPKL, MI4 is MNIJ. Changing a code or its cover here means changing it there
    // as well, or one code would stand for two areas.
    lines.push_back(area_line("PL2", "The Caribbean and the Americas", octants(3, 1, true, true)));
    lines.push_back(area_line("OK4", "The Pacific and the Americas", octants(2, 2, true, true)));
    lines.push_back(area_line("MI4", "Europe, Africa and Western Asia", octants(0, 2, true, true)));
    for (bool south : {false, true}) {
        lines.emplace_back();
        heading(south ? "--***-- Southern Hemispheric Areas --***--"
                      : "--***-- Northern Hemispheric Areas --***--");
        // The code is W, the first octant's letter and the number of quarters: first 3, count 2 in
        // the south gives "WP2 - South 120W-60E (PM)".
        for (int32_t first = 0; first < 4; ++first)
            for (int32_t count = 1; count <= 4; ++count)
                lines.push_back(
                    area_line(std::string("W") + octant(south, first) + std::to_string(count),
                              (south ? "South " : "North ") + span_text(first, count),
                              octants(first, count, !south, south)));
    }
    lines.emplace_back();
    heading("--***-- Rectangular Pole-to-Pole Areas --***--");
    // The digit counts octants over both rows, so n / 2 is the number of quarters: first 1, n 6
    // gives "NJ6 - Pole to Pole 60E-30W (NOPJKL)".
    for (int32_t first = 0; first < 4; ++first)
        for (int32_t n = 2; n <= 8; n += 2)
            lines.push_back(area_line(
                std::string(1, octant(true, first)) + octant(false, first) + std::to_string(n),
                "Pole to Pole " + span_text(first, n / 2), octants(first, n / 2, true, true)));
    return lines;
}

FieldLayout label(int32_t id, std::string text) {
    return {id, FieldKind::Label, std::move(text), 0, {}};
}
// Leaves the rows empty; the WAFS list is written out in make_layouts because it carries its lines
// in the layout.
FieldLayout list(int32_t id) {
    return {id, FieldKind::List, "", 0, {}};
}

// The dialogs of one list with OK and Cancel: the dialog, its title and
// its Cancel button.
struct ListDialogLayout {
    // Supplies the ids of the dialog, its list and its OK button; the Cancel id has to be given in
    // the row itself.
    dialog_id::ListDialog d;
    const char* title;
    int32_t cancel;
};
constexpr ListDialogLayout kListDialogs[] = {
    {dialog_id::kFileChange, "Grid File Change", 1005},
    {dialog_id::kGribCategory, "GRIB Download Catagory", 1087},
    {dialog_id::kGribSelection, "GRIB Download Selection", 1089},
    {dialog_id::kObservationCategory, "Text-Based Observation Download Catagory", 1115},
    {dialog_id::kObservationSelection, "Observation Download Selection", 1118},
    {dialog_id::kFrontCategory, "Frontal Position Download Catagory", 1577},
    {dialog_id::kFrontSelection, "Frontal Position Download Selection", 1580},
    {dialog_id::kBufrCategory, "BUFR-Observation Download Catagory", 1626},
    {dialog_id::kBufrSelection, "BUFR-Observation Download Selection", 1629},
};

// The dialogs of the File and Specs menus: the file change, the forecast
// hour and level, and the download lists.
void add_menu_layouts(std::map<int32_t, DialogLayout>& m) {
    using namespace dialog_id;
    for (const ListDialogLayout& l : kListDialogs)
        m[l.d.dialog] = {l.d.dialog,
                         l.title,
                         {list(l.d.list), button(l.d.ok, "OK"), button(l.cancel, "Cancel")}};
    // Field ids are told apart only within their dialog: 1002 is the instruction text both here
    // and in the level dialog.
    m[kHourDialog] = {kHourDialog,
                      "FORECAST HOUR",
                      {label(1002, "Define the forecast hour and time range by entering or "
                                   "selecting the values from the list of available forecast "
                                   "hours. (Right justify all entries)"),
                       integer(kHour, "Forecast hour (FHR):"),
                       integer(kFirstHour, "Time range (FHRS):  Start"), integer(kLastHour, "End"),
                       label(1020, "Available Times"), list(kHourList), button(kHourOk, "OK"),
                       button(1015, "Cancel")}};
    m[kLevelDialog] = {kLevelDialog,
                       "Vertical Level",
                       {label(1002, "Define the vertical level/layer by entering or selecting the "
                                    "values from the list of available levels for the forecast "
                                    "hour."),
                        label(1007, "Current Forecast Hour"), label(kLevelHour, ""),
                        text(kLevel, "LEVEL:"), text(kBottom, "LAYER:  Bottom Level"),
                        text(kTop, "Top Level"), label(1022, "Available Levels"), list(kLevelList),
                        button(kLevelOk, "OK"), button(1028, "Cancel")}};
}

// The progress dialog of the convective words, apart from the others: a
// command line that computes one of those words and shows no other dialog
// builds only this layout, not the whole table (whose first build costs
// more than the rest of the dialog's work).
constexpr int32_t kProgressDialog = 118;
// dialog_layout answers this id before it looks at the table, so an entry for 118 in make_layouts
// would not be reached.
DialogLayout progress_layout() {
    return {kProgressDialog,
            "Convective Parameter Progress",
            {text(1092, "Calculating Convective Parameters...Please Wait"),
             {1091, FieldKind::Progress, "", 0, {}}}};
}

// Entries are assigned by id, so a repeated id replaces the earlier layout whole, and the add
// functions, called last, would win over the entries written here.
std::map<int32_t, DialogLayout> make_layouts() {
    std::map<int32_t, DialogLayout> m;
    m[kCommandPane] = {kCommandPane,
                       "Command",
                       {text(kCommandField, "Command >"), button(kGoButton, "GO"),
                        button(kStopButton, "STOP"), button(1102, "<"), button(1636, ">")}};
    // The helpers have no parameter for read_only, so the field is built by itself and the flag
    // set before the layout copies it.
    FieldLayout contents{1122, FieldKind::MultiLine};
    contents.read_only = true;
    m[102] = {102, "Grid File Contents", {contents, button(1003, "OK")}};
    m[120] = {120, "About NIMBOSCAN", {text(1201, "Version"), button(1, "OK")}};
    // Fields are pushed one by one so that the 72 lines are moved along; a brace list would copy
    // them.
    DialogLayout wafs{107, "WAFS Area Selection Menu", {}};
    wafs.fields.push_back({1025, FieldKind::List, "", 0, wafs_lines()});
    wafs.fields.push_back(button(1, "OK"));
    wafs.fields.push_back(button(2, "Cancel"));
    m[107] = std::move(wafs);
    m[110] = {110,
              "Station ID Entry",
              {text(1041, "Enter Station ID:"), button(1042, "OK"), button(1043, "Cancel")}};
    m[111] = {
        111,
        "Station ID Entry",
        {text(1045, "Enter Station IDs:"), text(1044), button(1046, "OK"), button(1047, "Cancel")}};
    m[114] = {114,
              "Command Window",
              {{1081, FieldKind::List, "", 0, {}}, button(1082, "OK"), button(1083, "Cancel")}};
    m[121] = {121,
              "Convert Observation Data",
              {integer(1105, "Day of the month"), integer(1106, "Surface observation hour"),
               integer(1107, "Upper-air observation hour"), integer(1108, "Grid number"),
               text(1110, "WAFS octants"), text(1640, "Custom grid"),
               text(1568, "Observation file"), radio(1103, "National Grid Number", 1),
               radio(1104, "WAFS Grid ID", 1), radio(1639, "Custom Grid ID", 1),
               radio(1119, "Surface", 0), radio(1120, "Upper-Air", 0),
               radio(1109, "Reanalyse Edited Observation Data", 0), button(1111, "OK"),
               button(1112, "Cancel"), button(1121, "Clear"), button(1567, "Edit"),
               button(1641, "Load")}};
    add_properties_layouts(m);
    add_display_layouts(m);
    add_picker_layouts(m);
    add_menu_layouts(m);
    return m;
}

} // namespace

// Returns null for an unknown id. Otherwise the layout belongs to a static object that is built
// once and not changed afterwards, so callers may keep the pointer but must not free it.
const DialogLayout* dialog_layout(int32_t id) {
    // This test must stay above the table: a local static is built when control first reaches its
    // declaration, so the other order would build every layout for the progress dialog too.
    if (id == kProgressDialog) {
        static const DialogLayout progress = progress_layout();
        return &progress;
    }
    static const std::map<int32_t, DialogLayout> layouts = make_layouts();
    auto it = layouts.find(id);
    return it == layouts.end() ? nullptr : &it->second;
}

} // namespace nimbo
