// The main window's menu bar (resource 30001) and its two toolbars (30101,
// 30102). This is the one place they are defined; the kit builds the window
// from them.
#include <map>

#include "kit/window_layouts.h"

namespace nimbo {
namespace {

MenuNode item(int32_t id, std::string text) {
    return {id, std::move(text), {}};
}
MenuNode sub(int32_t id, std::string text, std::vector<MenuNode> items) {
    return {id, std::move(text), std::move(items)};
}
MenuNode separator() {
    return {};
}

std::vector<MenuNode> main_menu() {
    return {
        sub(40001, "&File",
            {sub(40020, "&Download GRIB Files",
                 {item(40017, "WAFS GRIB"), item(40022, "Regular GRIB"), item(40021, "MOS GRIB"),
                  sub(40024, "Ensemble GRIB",
                      {item(40023, "Regular GRIB"), item(40025, "WAFS GRIB")})}),
             sub(40034, "Download O&bservation Files",
                 {item(40041, "Text-Format Surface and RAOB Observation"),
                  item(40043, "BUFR Observation")}),
             item(40039, "Download Frontal Position Files"),
             separator(),
             item(40015, "Convert &WAFS GRIB Files"),
             sub(40016, "Convert &Non-WAFS GRIB Files",
                 {item(40018, "Convert &Regular GRIB Files"),
                  item(40019, "Convert &MOS GRIB Files")}),
             item(40035, "Convert Observation Files"),
             separator(),
             item(40031, "Dele&te WAFS GRIB Files"),
             item(40032, "Delete Regular GRIB &Files"),
             item(40033, "Delete MOS GRIB Files"),
             item(40036, "Delete Observation Files"),
             item(40040, "Delete Frontal Position Files"),
             item(40042, "Delete Processed Data File"),
             separator(),
             item(40038, "&Properties"),
             separator(),
             item(40006, "&Open New Processed Data File"),
             item(40007, "&Change Processed Data File"),
             item(40008, "&List Processed Data File Contents"),
             item(40014, "&Exit")}),
        sub(40002, "&Products", {item(50000, "empty")}),
        sub(40003, "&Specs", {item(40009, "&Forecast Hour"), item(40010, "&Vertical Level")}),
        sub(40004, "&Display",
            {item(40011, "Plan View"), item(40012, "Cross Section"), item(40013, "Time Section"),
             separator(), item(40037, "Sounding/Hodograph/Bufkit/Trajectory")}),
        sub(40005, "&Help",
            {item(40026, "Macro Help"), separator(), item(40027, "NIMBOSCAN Documentation"),
             item(40028, "GRIB 1 Documentation"), item(40029, "GRIB 2 Documentation"), separator(),
             item(40030, "About")}),
    };
}

} // namespace

const std::vector<MenuNode>* menu_layout(int32_t id) {
    static const std::vector<MenuNode> menu = main_menu();
    return id == 30001 ? &menu : nullptr;
}

const std::vector<int32_t>* toolbar_layout(int32_t id) {
    static const std::map<int32_t, std::vector<int32_t>> bars = {
        {30101, {40101, 40102, 40103, 40104, 0,     40105, 40113, 40123, 0,     40106, 40121, 40107,
                 40122, 40111, 40112, 40143, 40124, 0,     40137, 40138, 40139, 40140, 40141, 40142,
                 0,     40108, 40109, 40110, 0,     40144, 40145, 40146, 40147, 40148}},
        {30102, {40114, 40115, 40116, 40117, 40118, 40120, 40119}},
    };
    const auto it = bars.find(id);
    return it == bars.end() ? nullptr : &it->second;
}

} // namespace nimbo
