/*
 * Holds the tables that tie the controls of the Properties dialog to lines of the settings file,
 * and builds the page layouts from them. The same tables are handed out as spans, so the code that
 * fills and reads the controls works from the numbers the layouts were drawn with. Each page
 * function starts a Page, adds rows from the top down while carrying the next free row along, and
 * gives up the layout with done(). add_properties_layouts() then files the pages and the tabbed
 * dialog that holds them by number. Table order matters, since rows are drawn in that order and
 * two pages split theirs by position.
 */
#include "shell/properties_tabs.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace nimbo {
namespace {

constexpr std::array<ColourRow, 57> kColourRows = {{
    {kPageContourColours, "Color 1", 1150, 1151, 1152, 1515, 1195, 23},
    {kPageContourColours, "Color 2", 1153, 1167, 1181, 1514, 1196, 24},
    {kPageContourColours, "Color 3", 1154, 1168, 1182, 1500, 1197, 25},
    {kPageContourColours, "Color 4", 1155, 1169, 1183, 1501, 1198, 26},
    {kPageContourColours, "Color 5", 1156, 1170, 1184, 1502, 1199, 27},
    {kPageContourColours, "Color 6", 1157, 1171, 1185, 1503, 1200, 28},
    {kPageContourColours, "Color 7", 1158, 1172, 1186, 1504, 1201, 29},
    {kPageContourColours, "Color 8", 1159, 1173, 1187, 1505, 1202, 30},
    {kPageContourColours, "Color 9", 1160, 1174, 1188, 1506, 1203, 31},
    {kPageContourColours, "Color 10", 1161, 1175, 1189, 1507, 1204, 32},
    {kPageContourColours, "Color 11", 1162, 1176, 1190, 1508, 1205, 33},
    {kPageContourColours, "Color 12", 1163, 1177, 1191, 1509, 1206, 34},
    {kPageContourColours, "Color 13", 1164, 1178, 1192, 1510, 1207, 35},
    {kPageContourColours, "Color 14", 1165, 1179, 1193, 1511, 1208, 36},
    {kPageContourColours, "Color 15", 1166, 1180, 1194, 1512, 1209, 37},
    {kPageContourColours, "Color 16", 1219, 1218, 1217, 1513, 1216, 38},
    {kPageMap, "Lat/Lon - Cross/Time\nSection Colors", 1229, 1230, 1231, 1519, 1232, 39},
    {kPageMap, "State/County Colors", 1233, 1234, 1235, 1520, 1236, 40},
    {kPageMap, "Map Background", 1237, 1238, 1239, 1516, 1240, 41},
    {kPageMap, "Cross/Time Map Points", 1241, 1242, 1243, 1517, 1244, 42},
    {kPageMap, "Status Line Text Color", 1462, 1463, 1464, 1518, 1465, 94},
    {kPageStationColours, "1 - SKY COVERAGE SYMBOL", 1248, 1249, 1250, 1498, 1276, 46},
    {kPageStationColours, "2 - TEMPERATURE", 1251, 1258, 1265, 1499, 1277, 47},
    {kPageStationColours, "3 - CURRENT WEATHER SYMBOL", 1252, 1259, 1266, 1492, 1278, 48},
    {kPageStationColours, "4 - PRESSURE", 1253, 1260, 1267, 1493, 1279, 49},
    {kPageStationColours, "5 - PRESSURE TREND", 1254, 1261, 1268, 1494, 1272, 50},
    {kPageStationColours, "6 - DEW POINT", 1255, 1262, 1269, 1495, 1273, 51},
    {kPageStationColours, "7 - PAST WEATHER SYMBOL", 1256, 1263, 1270, 1496, 1274, 52},
    {kPageStationColours, "8 - WIND", 1257, 1264, 1271, 1497, 1275, 53},
    {kPageSounding, "Background", 1280, 1281, 1282, 1490, 1342, 54},
    {kPageSounding, "Border", 1283, 1286, 1289, 1491, 1343, 55},
    {kPageSounding, "Information Text", 1284, 1287, 1290, 1478, 1344, 56},
    {kPageSounding, "Convective Labels", 1285, 1288, 1291, 1479, 1345, 57},
    {kPageSounding, "Pressure", 1292, 1308, 1316, 1480, 1324, 58, 1300, 78},
    {kPageSounding, "Temperature", 1293, 1309, 1317, 1481, 1325, 59, 1301, 79},
    {kPageSounding, "Dry Adiabats", 1294, 1310, 1318, 1482, 1326, 60, 1302, 80},
    {kPageSounding, "Saturated Adiabats", 1295, 1311, 1319, 1483, 1327, 61, 1303, 81},
    {kPageSounding, "Mixing Ratios", 1296, 1312, 1320, 1484, 1328, 62, 1304, 82},
    {kPageSounding, "Temperature Plot", 1297, 1313, 1321, 1485, 1329, 63, 1305, 83},
    {kPageSounding, "Dew Point Plot", 1298, 1314, 1322, 1486, 1330, 64, 1306, 84},
    {kPageSounding, "Virtual Temp Plot", 1299, 1315, 1323, 1487, 1331, 65, 1307, 85},
    {kPageSounding, "Wet Bulb Plot", 1334, 1336, 1339, 1488, 1337, 66, 1332, 86},
    {kPageSounding, "Most Unstable Parcel", 1335, 1338, 1340, 1489, 1341, 67, 1333, 87},
    {kPageHodograph, "Background", 1346, 1351, 1356, 1476, 1382, 68},
    {kPageHodograph, "Border", 1347, 1352, 1357, 1477, 1383, 69},
    {kPageHodograph, "Information Text", 1348, 1353, 1358, 1468, 1384, 70},
    {kPageHodograph, "Cross/Speed Rings", 1349, 1354, 1359, 1469, 1385, 71},
    {kPageHodograph, "Storm Motion Labels", 1350, 1355, 1360, 1470, 1361, 72},
    {kPageHodograph, "Winds Surface - 3Km", 1362, 1367, 1372, 1471, 1377, 73},
    {kPageHodograph, "Winds 3Km - 6Km", 1363, 1368, 1373, 1472, 1378, 74},
    {kPageHodograph, "Winds 6Km - 9Km", 1364, 1369, 1374, 1473, 1379, 75},
    {kPageHodograph, "Winds 9Km - 12Km", 1365, 1370, 1375, 1474, 1380, 76},
    {kPageHodograph, "Winds Above 12Km", 1366, 1371, 1376, 1475, 1381, 77},
    {kPageGeneral, "Line-Based Grad Max Default Color", 1417, 1422, 1423, 1523, 1431, 20},
    {kPageGeneral, "Line-Based Grad Min Default Color", 1418, 1424, 1425, 1524, 1426, 19},
    {kPageGeneral, "Fill-Based Grad Max Default Color", 1419, 1427, 1429, 1521, 1432, 22},
    {kPageGeneral, "Fill-Based Grad Min Default Color", 1420, 1428, 1430, 1522, 1433, 21},
}};

// In these choice lists a word is what the settings hold and the caption is what the user sees.
// With a word given, the number at the end is not used.
constexpr RadioChoice kHeight[] = {{1386, "Meters", "METER", 0}, {1387, "Feet", "FEET", 0}};
constexpr RadioChoice kPicture[] = {{1388, ".PNG", ".PNG", 0}, {1389, ".BMP", ".BMP", 0}};
constexpr RadioChoice kStationIds[] = {{1390, "WMO", "WMO", 0}, {1391, "ICAO", "ICAO", 0}};
// The order gives the positions that a group's fallback refers to: 1 is DEG F, 2 is DEG C and 3 is
// DEG K.
constexpr RadioChoice kTemperature[] = {
    {1392, "DEG F", "F", 0}, {1393, "DEG C", "C", 0}, {1394, "DEG K", "K", 0}};
// Four buttons, so the fallback 4 of this group selects "MPS" for a stored unit that is none of
// these.
constexpr RadioChoice kWindSpeed[] = {{1395, "KTS", "KTS", 0},
                                      {1396, "MPH", "MPH", 0},
                                      {1397, "KLM", "KLM", 0},
                                      {1398, "MPS", "MPS", 0}};
// The stored word is "AROW" although the button reads "ARROW"; a comparison with the caption would
// never match.
constexpr RadioChoice kWindDisplay[] = {{1399, "BARB", "BARB", 0}, {1400, "ARROW", "AROW", 0}};
constexpr RadioChoice kPanels[] = {{1402, "1 PNL", "1PNL", 0}, {1403, "4 PNL", "4PNL", 0}};
constexpr RadioChoice kBanner[] = {{1405, "BANNER", "BANNER", 0},
                                   {1406, "NO BANNER", "NOBANNER", 0}};
// The stored word for the last button is "OTHER", without the remark in its caption.
constexpr RadioChoice kMapBase[] = {{1410, "WORLD", "WORLD", 0},
                                    {1411, "USA", "USA", 0},
                                    {1412, "ALASKA", "ALASKA", 0},
                                    {1413, "OTHER (HI REZ)", "OTHER", 0}};
// A null word marks a setting held as a number. The number is not the button's position: a stored
// 2 selects the first button and a stored 1 the second.
constexpr RadioChoice kPolarity[] = {{1415, "W-/E+", nullptr, 2}, {1416, "W+/E-", nullptr, 1}};
// Automatic scaling is stored as 1 and manual as 0. The group falls back to position 2, so a
// number that is neither opens as manual.
constexpr RadioChoice kRingScaling[] = {{1581, "Automatic Speed Scaling", nullptr, 1},
                                        {1582, "Manual Speed Scaling", nullptr, 0}};
// As with ring scaling, the first button stores 1 and the second 0, and any other number opens at
// the second.
constexpr RadioChoice kWindowSize[] = {{1618, "NIMBOSCAN Start with Max Window Size", nullptr, 1},
                                       {1619, "NIMBOSCAN Start Fixed Window Size", nullptr, 0}};
// Here the first button stores 0 and the second 1. The fallback is 0, so another stored number
// leaves both buttons unset.
constexpr RadioChoice kContourLabels[] = {{1637, "Contour Whole Integer (Classic)", nullptr, 0},
                                          {1638, "Contour Floating Point/Exp Ntn", nullptr, 1}};

// Each group selects, on opening, the button of what the program does with
// the stored value.
const std::array<RadioGroup, 13> kRadioGroups = {{
    {kPageHodograph, "Hodograph Wind Ring Scaling Settings", 96, kRingScaling, false, 2},
    {kPageGeneral, "Height Scale", 8, kHeight, false, 1},
    {kPageGeneral, "Print Save File Type", 10, kPicture, true, 0},
    {kPageGeneral, "Station ID Display Type", 11, kStationIds, true, 0},
    {kPageGeneral, "Station Model Temperature Display Type", 12, kTemperature, false, 2},
    {kPageGeneral, "Station Model Wind Speed Display Type", 13, kWindSpeed, true, 4},
    {kPageGeneral, "Station/Sounding Model Wind Display Type", 14, kWindDisplay, true, 0},
    {kPageGeneral, "Startup Window Display Mode", 15, kPanels, false, 1},
    {kPageGeneral, "4 Panel Banner Mode", 16, kBanner, false, 1},
    {kPageGeneral, "Map Base File Name", 9, kMapBase, true, 0},
    {kPageGeneral, "Longitude Polarity", 95, kPolarity, false, 0},
    {kPageGeneral2, "NIMBOSCAN Startup Window Size", 100, kWindowSize, false, 2},
    {kPageGeneral2, "NIMBOSCAN Contour Labels", 104, kContourLabels, false, 0},
}};

// Ranges that fit the columns the lines are written in.
const std::array<NumberControl, 18> kNumberControls = {{
    {kPageMap, 1245, "Lat/Lon Lines", 43, false, 0, 4},
    {kPageMap, 1246, "State/Country Lines", 44, false, 0, 4},
    {kPageMap, 1247, "Cross/Time Section Lines", 45, false, 0, 4},
    {kPageHodograph, kMaxRing, "Maximum Wind Speed Ring (M/S) =", 97, false, 0, 99999},
    {kPageGeneral, kObsGridId, "Obs Grid ID", 18, false, 0, 255},
    {kPageGeneral2, kStartWidth, "NIMBOSCAN Fixed Startup Width in Pixels", 101, false, 1, 999999},
    {kPageGeneral2, kStartHeight, "NIMBOSCAN Fixed Startup Height in Pixels", 102, false, 1,
     999999},
    {kPageGeneral2, kOldFormatBox, "Always Use Old File Format", 103, true},
    {kPageSounding, 1300, "Pressure", 78, true},
    {kPageSounding, 1301, "Temperature", 79, true},
    {kPageSounding, 1302, "Dry Adiabats", 80, true},
    {kPageSounding, 1303, "Saturated Adiabats", 81, true},
    {kPageSounding, 1304, "Mixing Ratios", 82, true},
    {kPageSounding, 1305, "Temperature Plot", 83, true},
    {kPageSounding, 1306, "Dew Point Plot", 84, true},
    {kPageSounding, 1307, "Virtual Temp Plot", 85, true},
    {kPageSounding, 1332, "Wet Bulb Plot", 86, true},
    {kPageSounding, 1333, "Most Unstable Parcel", 87, true},
}};

constexpr std::array<RealField, 6> kRealFields = {{
    {1569, "Filter to thin streamlines", 88},
    {1570, "Filter to thin streamline arrows", 89},
    {1571, "Controls stopping of streamline when near another streamline", 90},
    {1572, "Controls stopping of streamline when wind speed is small", 91},
    {1573, "Controls pre-scaling of vectors", 92},
    {1574, "Controls size of streamline arrow head", 93},
}};

// The fourth value is a heading drawn above the row and the fifth a label beside the field; null
// leaves either out. Thus the three GRIB rows share the heading of the first. The name after them
// is used in messages and in the chooser's title, and the last number is the longest text
// accepted.
constexpr std::array<DirectoryRow, 7> kDirectoryRows = {{
    {1221, 1565, 1, "GRIB Data Source", "WAFS GRIB:", "WAFS GRIB", 90},
    {1222, 1566, 2, nullptr, "GRIB:", "GRIB", 90},
    {1223, 1560, 3, nullptr, "MOS GRIB:", "MOS GRIB", 90},
    {1224, 1561, 4, "Observation Data Source", nullptr, "OBS Data", 90},
    {1225, 1562, 5, "Processed Data Destination", nullptr, "Processed Data", 90},
    {1226, 1563, 6, "Screen Print Destination", nullptr, "Screen Print", 60},
    {1228, 1564, 7, "BUFKIT Data Destination", nullptr, "BUFKIT Destination", 55},
}};

// Builds one page: fields placed on a grid, static texts numbered from
// their own base so that they never meet a control's number.
class Page {
  public:
    Page(int32_t id, std::string caption) : layout_(id, std::move(caption)) {}

    // The place given here overwrites whatever row, column and span the field arrived with, so
    // callers fill in only the number, kind, text and similar values.
    void add(FieldLayout f, int row, int column, int span = 1) {
        f.row = static_cast<int16_t>(row);
        f.column = static_cast<int16_t>(column);
        f.span = static_cast<int16_t>(span);
        layout_.fields.push_back(std::move(f));
    }
    void text(std::string s, int row, int column, int span = 1, bool heading = false) {
        // Headings and labels draw on the same counter, so each static text of a page gets a
        // number of its own: the first is 20000, the second 20001. Every page starts again at
        // 20000.
        add({next_static_++, heading ? FieldKind::Heading : FieldKind::Label, std::move(s)}, row,
            column, span);
    }
    void heading(std::string s, int row, int span = 6) { text(std::move(s), row, 0, span, true); }
    void integer(int32_t id, int32_t low, int32_t high, int row, int column) {
        FieldLayout f{id, FieldKind::Integer, {}};
        f.low = low;
        f.high = high;
        add(std::move(f), row, column);
    }
    // The titles stand in columns 1 to 3, above the three spinners that colour_row() places there.
    void column_titles(int row) {
        text("Red", row, 1);
        text("Green", row, 2);
        text("Blue", row, 3);
    }
    void colour_row(const ColourRow& r, int row) {
        // A row with a check box uses the label as the box's caption, so no separate text is
        // drawn. Either way column 0 is taken and the spinners start in column 1.
        if (r.box)
            add({r.box, FieldKind::CheckBox, r.label}, row, 0);
        else
            text(r.label, row, 0);
        // Each spinner is held to 0 to 255, the range of one byte in the packed colour.
        integer(r.red, 0, 255, row, 1);
        integer(r.green, 0, 255, row, 2);
        integer(r.blue, 0, 255, row, 3);
        add({r.button, FieldKind::Button, "Color"}, row, 4);
        add({r.swatch, FieldKind::Colour, {}}, row, 5);
    }
    // The rows of this page, from `first` on, `count` of them (all when
    // negative); the next free row.
    int colour_rows(int row, std::size_t first = 0, int count = -1) {
        // k counts only the rows of this page, so `first` is a position within the page and not in
        // the whole table.
        std::size_t k = 0;
        for (const ColourRow& r : kColourRows) {
            if (r.page != layout_.id) continue;
            if (k++ < first) continue;
            // The test comes before the decrement: with a count of 4, four rows are drawn and the
            // fifth stops the loop. A start of -1 only moves further from 0, so it never stops it.
            if (count-- == 0) break;
            colour_row(r, row++);
        }
        return row;
    }
    // A radio group: its title, then its buttons on one row.
    int radio_group(const RadioGroup& g, int row, int group) {
        // A group takes two rows. Started at row 1, it has its title on row 1 and its buttons on
        // row 2, and the caller goes on at row 3.
        heading(g.title, row++);
        int column = 0;
        for (const RadioChoice& c : g.choices)
            add({c.button, FieldKind::Radio, c.caption, group}, row, column++);
        // The group number ties the buttons together on their page. It has to differ between
        // groups of one page but may be used again on another.
        return row + 1;
    }
    const NumberControl& number(int32_t field) const {
        // The label and range come from the table, so they need not be repeated in the page
        // functions. A number missing from the table gives the first entry instead of an error, so
        // callers must pass a listed field.
        for (const NumberControl& n : kNumberControls)
            if (n.field == field) return n;
        return kNumberControls.front();
    }
    void spinner(int32_t field, int row, int column) {
        const NumberControl& n = number(field);
        // The label goes in the column given and the spinner in the one to its right, so a caller
        // has to leave two columns free.
        text(n.label, row, column);
        integer(n.field, n.low, n.high, row, column + 1);
    }
    void box(int32_t field, int row, int column, int span = 3) {
        add({field, FieldKind::CheckBox, number(field).label}, row, column, span);
    }
    // Moves the layout out, so the Page is spent afterwards and this has to be the last call on
    // it.
    DialogLayout done() { return std::move(layout_); }

  private:
    DialogLayout layout_;
    int32_t next_static_ = 20000;
};

const RadioGroup& group_of(int32_t line) {
    // An unknown line gives the first group, so a line passed here must have its entry in
    // kRadioGroups.
    for (const RadioGroup& g : kRadioGroups)
        if (g.line == line) return g;
    return kRadioGroups.front();
}

// A page of colour rows under a heading and the column titles; rows from
// line 2 on.
Page colour_page(int32_t id, const char* caption, const char* heading) {
    // Row 0 holds the heading and row 1 the titles, which is why callers begin their colour rows
    // at 2.
    Page p(id, caption);
    p.heading(heading, 0);
    p.column_titles(1);
    return p;
}

DialogLayout contour_page() {
    Page p = colour_page(kPageContourColours, "NIMBOSCAN Contour Colors",
                         "Adjust individual Red-Green-Blue values to select color");
    p.colour_rows(2);
    return p.done();
}

DialogLayout station_page() {
    Page p = colour_page(kPageStationColours, "Surface/Upper Air Station Colors",
                         "Surface/Upper Air Station Colors");
    p.colour_rows(2);
    // This row is fixed, not carried on from above: the eight station colours take rows 2 to 9. A
    // ninth would still fit on row 10, but a tenth would meet this text.
    p.text("Station Parameter Location", 11, 0, 3, true);
    int row = 12;
    // The digits form a small map of the station plot and refer to the numbers that begin the
    // colour labels, as in "4 - PRESSURE". Their spacing is what places them.
    for (const char* line : {"         8", "   2          4", "   3    1    5", "   6          7"})
        p.text(line, row++, 0, 3);
    return p.done();
}

DialogLayout streamline_page() {
    Page p(kPageStreamlines, "Streamline Settings");
    p.heading("NIMBOSCAN Steamline Settings", 0, 2);
    int row = 1;
    // The field and its explanation share a row, so the row moves on only with the second call.
    for (const RealField& r : kRealFields) {
        p.add({r.field, FieldKind::Real, {}}, row, 0);
        p.text(r.explanation, row++, 1);
    }
    return p.done();
}

DialogLayout general_page() {
    Page p(kPageGeneral, "NIMBOSCAN General Settings");
    p.heading("NIMBOSCAN General Settings", 0);
    int row = 1;
    int group = 1;
    // The list sets the order on the page, which differs from the order of the line numbers. Ten
    // groups of two rows starting at row 1 leave row 21 free for the next heading.
    for (int32_t line : {8, 10, 11, 12, 13, 14, 15, 16, 9, 95})
        row = p.radio_group(group_of(line), row, group++);
    p.heading("Obs Grid ID", row++);
    // The range is written out here and also in kNumberControls; a change to one needs the same
    // change in the other.
    p.integer(kObsGridId, 0, 255, row++, 0);
    p.column_titles(row++);
    p.colour_rows(row);
    return p.done();
}

DialogLayout general2_page() {
    Page p(kPageGeneral2, "NIMBOSCAN General Settings 2");
    p.heading("NIMBOSCAN General Settings 2", 0, 3);
    // The group fills rows 1 and 2, so the two spinners land on rows 3 and 4 and the heading below
    // them on row 5.
    int row = p.radio_group(group_of(100), 1, 1);
    p.spinner(kStartWidth, row++, 0);
    p.spinner(kStartHeight, row++, 0);
    p.heading("NGRB2VLM32 Force Old File Format", row++, 3);
    p.box(kOldFormatBox, row++, 0);
    p.radio_group(group_of(104), row, 2);
    return p.done();
}

DialogLayout map_page() {
    Page p(kPageMap, "NIMBOSCAN Map Settings");
    p.heading("NIMBOSCAN Map Colors/Styles/Navigation", 0);
    p.heading("Map/Cross/Time Graphics Colors", 1);
    p.column_titles(2);
    // Takes only the first four map colours, on rows 3 to 6, and leaves row 7 for the next
    // heading. The fifth, the status line text, is drawn further down under a heading of its own,
    // so the order of the map entries in kColourRows matters.
    int row = p.colour_rows(3, 0, 4);
    p.heading("Map/Cross/Time Graphics Patterns", row++);
    // The spinners and the explanation of the pattern numbers stand side by side and both start at
    // this row.
    const int key = row;
    for (int32_t field : {1245, 1246, 1247})
        p.spinner(field, row++, 0);
    int k = key;
    for (const char* line : {"WHERE: 0 = SOLID LINE", " 1 = DASH LINE", " 2 = DOTS",
                             " 3 = DOUBLE-DASH LINE", " 4 = DASH-DOT LINE"})
        p.text(line, k++, 3, 3);
    // The explanation has five lines against three spinners, so the page goes on below the longer
    // block: from row 8 the spinners end at row 10 and the text at row 12.
    row = k;
    p.heading("Text Color", row++);
    // Skips the four colours already drawn and takes the rest of the page's entries.
    row = p.colour_rows(row, 4);
    p.heading("NIMBOSCAN Custom Map Navigation", row++);
    p.add({kCustomMapBox, FieldKind::CheckBox, "Custom Map Navigation Enabled at Startup"}, row++,
          0, 4);
    // This label has a fixed number and goes through add(), so it does not use up one from the
    // page's counter.
    p.add({1632, FieldKind::Label, "Custom Map File to Use at Startup"}, row++, 0, 3);
    p.add({kCustomMapName, FieldKind::Text, {}}, row, 0, 4);
    p.add({kCustomMapLoad, FieldKind::Button, "Load"}, row, 4);
    return p.done();
}

DialogLayout directories_page() {
    Page p(kPageDirectories, "NIMBOSCAN Data Directories");
    p.heading("NIMBOSCAN Data Directory Selections", 0, 4);
    int row = 1;
    for (const DirectoryRow& d : kDirectoryRows) {
        // A row without a heading follows directly on the one before. The first heading is on row
        // 1 and its three directories are on rows 2 to 4; after that, each directory has a heading
        // above it.
        if (d.box) p.heading(d.box, row++, 4);
        if (d.label) p.text(d.label, row, 0);
        p.add({d.field, FieldKind::Text, {}}, row, 1, 2);
        p.add({d.button, FieldKind::Button, "Select"}, row++, 3);
    }
    return p.done();
}

DialogLayout sounding_page() {
    Page p = colour_page(kPageSounding, "Sounding Colors", "Sounding Display Color Settings");
    // Fourteen rows are drawn here, and the last ten bring their own check boxes by way of
    // colour_row().
    p.colour_rows(2);
    return p.done();
}

DialogLayout hodograph_page() {
    Page p = colour_page(kPageHodograph, "Hodograph Colors", "Hodograph Display Color Settings");
    // The ten hodograph colours are split by position: five general ones on rows 2 to 6, then the
    // five wind layers from row 8 under their own heading. An entry inserted among the first five
    // would push the storm motion row into the wind part.
    int row = p.colour_rows(2, 0, 5);
    p.heading("Skew-T/Hodograph Wind Colors", row++);
    row = p.colour_rows(row, 5);
    row = p.radio_group(group_of(96), row, 1);
    p.spinner(kMaxRing, row, 0);
    return p.done();
}

} // namespace

// Like the four functions below, this gives a view of a table that lasts as long as the program,
// so callers may keep references to its entries.
std::span<const ColourRow> colour_rows() {
    return kColourRows;
}
std::span<const RadioGroup> radio_groups() {
    return kRadioGroups;
}
std::span<const NumberControl> number_controls() {
    return kNumberControls;
}
std::span<const RealField> real_fields() {
    return kRealFields;
}
std::span<const DirectoryRow> directory_rows() {
    return kDirectoryRows;
}

void add_properties_layouts(std::map<int32_t, DialogLayout>& layouts) {
    for (DialogLayout page :
         {contour_page(), station_page(), streamline_page(), general_page(), general2_page(),
          map_page(), directories_page(), sounding_page(), hodograph_page()}) {
        // The number is noted before the page is moved into the map. A layout already filed under
        // it is replaced.
        const int32_t id = page.id;
        layouts[id] = std::move(page);
    }
    DialogLayout d(kPropertiesDialog, "NIMBOSCAN Properties");
    d.tab_field = kPropertiesTabs;
    // The list sets the order of the tabs. Each number in it has its layout filed by the loop
    // above, so a new page has to be added in both places.
    d.tabs = {kPageContourColours, kPageStationColours, kPageStreamlines,
              kPageGeneral,        kPageGeneral2,       kPageMap,
              kPageDirectories,    kPageSounding,       kPageHodograph};
    d.fields = {{kPropertiesOk, FieldKind::Button, "OK"},
                {kPropertiesCancel, FieldKind::Button, "Cancel"}};
    layouts[kPropertiesDialog] = std::move(d);
}

} // namespace nimbo
