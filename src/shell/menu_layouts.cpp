// The main window's menu bar (resource 30001) and its two toolbars (30101,
// 30102). This is the one place they are defined; the kit builds the window
// from them.
#include <map>

#include "kit/menu_ids.h"
#include "kit/window_layouts.h"

namespace nimbo {
namespace {

// Makes an entry without children. The empty child list is what sets it apart from a node built by
// sub().
MenuNode item(int32_t id, std::string text) {
    return {id, std::move(text), {}};
}
// Makes an entry that opens a submenu. The submenu has an identifier of its own, as the bar's top
// entries do. The text and the children are taken by value and moved into the node, so nested
// calls hand their lists up without a further copy at this step.
MenuNode sub(int32_t id, std::string text, std::vector<MenuNode> items) {
    return {id, std::move(text), std::move(items)};
}
// A separator is a node left at MenuNode's default values, so it has no text, no children and no
// identifier from menu_id. Code that walks the layout has to tell it from an entry by that.
MenuNode separator() {
    return {};
}

// Builds the bar from the inside out, the innermost lists first. The Products entry starts with
// one placeholder under kProductsBase. CREATEPRODMENU passes that same identifier as the place for
// its inserts, and one_panel_layout() clears the inserted entries by it, so the placeholder must
// keep it. The three view entries of Display are the ones display_mode_states() checks. An "&"
// stands before the letter that selects an entry from the keyboard, by the usual menu convention.
std::vector<MenuNode> main_menu() {
    return {
        sub(menu_id::kFile, "&File",
            {sub(menu_id::kDownloadGrib, "&Download GRIB Files",
                 {item(menu_id::kDownloadWafs, "WAFS GRIB"),
                  item(menu_id::kDownloadRegular, "Regular GRIB"),
                  item(menu_id::kDownloadMos, "MOS GRIB"),
                  sub(menu_id::kEnsembleGrib, "Ensemble GRIB",
                      {item(menu_id::kDownloadEnsemble, "Regular GRIB"),
                       item(menu_id::kDownloadEnsembleWafs, "WAFS GRIB")})}),
             sub(menu_id::kDownloadObservations, "Download O&bservation Files",
                 {item(menu_id::kDownloadTextObservations,
                       "Text-Format Surface and RAOB Observation"),
                  item(menu_id::kDownloadBufrObservations, "BUFR Observation")}),
             item(menu_id::kDownloadFronts, "Download Frontal Position Files"),
             separator(),
             item(menu_id::kConvertWafs, "Convert &WAFS GRIB Files"),
             sub(menu_id::kConvertNonWafs, "Convert &Non-WAFS GRIB Files",
                 {item(menu_id::kConvertRegular, "Convert &Regular GRIB Files"),
                  item(menu_id::kConvertMos, "Convert &MOS GRIB Files")}),
             item(menu_id::kConvertObservations, "Convert Observation Files"),
             separator(),
             item(menu_id::kDeleteWafs, "Dele&te WAFS GRIB Files"),
             item(menu_id::kDeleteRegular, "Delete Regular GRIB &Files"),
             item(menu_id::kDeleteMos, "Delete MOS GRIB Files"),
             item(menu_id::kDeleteObservations, "Delete Observation Files"),
             item(menu_id::kDeleteFronts, "Delete Frontal Position Files"),
             item(menu_id::kDeleteDataFile, "Delete Processed Data File"),
             separator(),
             item(menu_id::kProperties, "&Properties"),
             separator(),
             item(menu_id::kOpenFile, "&Open New Processed Data File"),
             item(menu_id::kChangeFile, "&Change Processed Data File"),
             item(menu_id::kListFile, "&List Processed Data File Contents"),
             item(menu_id::kExit, "&Exit")}),
        sub(menu_id::kProducts, "&Products", {item(menu_id::kProductsBase, "empty")}),
        sub(menu_id::kSpecs, "&Specs",
            {item(menu_id::kForecastHour, "&Forecast Hour"),
             item(menu_id::kVerticalLevel, "&Vertical Level")}),
        sub(menu_id::kDisplay, "&Display",
            {item(menu_id::kPlanView, "Plan View"), item(menu_id::kCrossSection, "Cross Section"),
             item(menu_id::kTimeSection, "Time Section"), separator(),
             item(menu_id::kPointViews, "Sounding/Hodograph/Bufkit/Trajectory")}),
        sub(menu_id::kHelp, "&Help",
            {item(menu_id::kMacroHelp, "Macro Help"), separator(),
             item(menu_id::kUsersGuide, "NIMBOSCAN Documentation"),
             item(menu_id::kGrib1Guide, "GRIB 1 Documentation"),
             item(menu_id::kGrib2Guide, "GRIB 2 Documentation"), separator(),
             item(menu_id::kAbout, "About")}),
    };
}

} // namespace

// Gives the nodes of the menu bar for kMainMenu and null for another identifier, so callers must
// test the result. The vector stays owned here.
const std::vector<MenuNode>* menu_layout(int32_t id) {
    // Built once, on the first call, and const from then on. Being static it outlives the call,
    // which is what lets the function hand out its address. Products added at run time go into the
    // kit's menu and not into this vector.
    static const std::vector<MenuNode> bar = main_menu();
    return id == menu_id::kMainMenu ? &bar : nullptr;
}

// Gives the button identifiers of a toolbar from left to right, or null for an identifier that is
// neither of the two toolbars. The pointer leads into the static map below and must not be freed.
const std::vector<int32_t>* toolbar_layout(int32_t id) {
    // A 0 in a list is no button but a break between groups. The main toolbar has 34 entries: 29
    // buttons in six groups of 4, 3, 8, 6, 3 and 5, with five zeros between them. The animation
    // toolbar has seven buttons and no break. kPanelSwitch and the four window buttons are the
    // ones whose states the panel switch sets, so removing one here leaves those calls without
    // their button.
    static const std::map<int32_t, std::vector<int32_t>> bars = {
        {button_id::kMainToolbar,
         {button_id::kOpenFile,
          button_id::kChangeFile,
          button_id::kListFile,
          button_id::kPrint,
          0,
          button_id::kOverlay,
          button_id::kRedisplay,
          button_id::kEraseMap,
          0,
          button_id::kHourDown,
          button_id::kHourUp,
          button_id::kLevelDown,
          button_id::kLevelUp,
          button_id::kFileDown,
          button_id::kFileUp,
          button_id::kStations,
          button_id::kFronts,
          0,
          button_id::kZoomOut,
          button_id::kZoomIn,
          button_id::kPanWest,
          button_id::kPanEast,
          button_id::kPanNorth,
          button_id::kPanSouth,
          0,
          button_id::kPlan,
          button_id::kCross,
          button_id::kTime,
          0,
          button_id::kPanelSwitch,
          button_id::kWindow1,
          button_id::kWindow2,
          button_id::kWindow3,
          button_id::kWindow4}},
        {button_id::kAnimationToolbar,
         {button_id::kAnimationStop, button_id::kAnimationStart, button_id::kAnimationPause,
          button_id::kAnimationBack, button_id::kAnimationForward, button_id::kAnimationSlower,
          button_id::kAnimationFaster}},
    };
    // A lookup with find() adds nothing for an unknown identifier, and the const map allows no
    // operator[] in any case.
    const auto it = bars.find(id);
    return it == bars.end() ? nullptr : &it->second;
}

} // namespace nimbo
