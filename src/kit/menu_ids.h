// The identifiers of the main window's menus, menu entries, toolbars and
// toolbar buttons, each named once here: the window's layouts, the menu and
// toolbar dispatch, and every routine that sets an item's state name them
// from this table. The numbers are the window's own (the run log's lines
// and the tests name them), so they stay as they are.
#pragma once

#include <cstdint>

namespace nimbo {

// The main menu: the menu bar, its menus, then its entries (40006 to
// 40043).
namespace menu_id {
inline constexpr int32_t kMainMenu = 30001;
inline constexpr int32_t kFile = 40001;
inline constexpr int32_t kProducts = 40002;
inline constexpr int32_t kSpecs = 40003;
inline constexpr int32_t kDisplay = 40004;
inline constexpr int32_t kHelp = 40005;
inline constexpr int32_t kOpenFile = 40006;
inline constexpr int32_t kChangeFile = 40007;
inline constexpr int32_t kListFile = 40008;
inline constexpr int32_t kForecastHour = 40009;
inline constexpr int32_t kVerticalLevel = 40010;
inline constexpr int32_t kPlanView = 40011;
inline constexpr int32_t kCrossSection = 40012;
inline constexpr int32_t kTimeSection = 40013;
inline constexpr int32_t kExit = 40014;
inline constexpr int32_t kConvertWafs = 40015;
inline constexpr int32_t kConvertNonWafs = 40016; // the submenu of the next two
inline constexpr int32_t kDownloadWafs = 40017;
inline constexpr int32_t kConvertRegular = 40018;
inline constexpr int32_t kConvertMos = 40019;
inline constexpr int32_t kDownloadGrib = 40020; // the submenu of the GRIB downloads
inline constexpr int32_t kDownloadMos = 40021;
inline constexpr int32_t kDownloadRegular = 40022;
inline constexpr int32_t kDownloadEnsemble = 40023;
inline constexpr int32_t kEnsembleGrib = 40024; // the submenu of the ensemble downloads
inline constexpr int32_t kDownloadEnsembleWafs = 40025;
inline constexpr int32_t kMacroHelp = 40026;
inline constexpr int32_t kUsersGuide = 40027;
inline constexpr int32_t kGrib1Guide = 40028;
inline constexpr int32_t kGrib2Guide = 40029;
inline constexpr int32_t kAbout = 40030;
inline constexpr int32_t kDeleteWafs = 40031;
inline constexpr int32_t kDeleteRegular = 40032;
inline constexpr int32_t kDeleteMos = 40033;
inline constexpr int32_t kDownloadObservations = 40034; // the submenu of the next two
inline constexpr int32_t kConvertObservations = 40035;
inline constexpr int32_t kDeleteObservations = 40036;
inline constexpr int32_t kPointViews = 40037; // sounding, hodograph, BUFKIT, trajectory
inline constexpr int32_t kProperties = 40038;
inline constexpr int32_t kDownloadFronts = 40039;
inline constexpr int32_t kDeleteFronts = 40040;
inline constexpr int32_t kDownloadTextObservations = 40041;
inline constexpr int32_t kDeleteDataFile = 40042;
inline constexpr int32_t kDownloadBufrObservations = 40043;
// The Products menu's placeholder entry "empty", after which its entries
// go (kProductsBase + 100 k for the k-th), and the identifiers the event
// loop hands to the Products dispatch.
inline constexpr int32_t kProductsBase = 50000;
inline constexpr int32_t kFirstProduct = 50001;
inline constexpr int32_t kLastProduct = 59998;
} // namespace menu_id

// The two toolbars and their buttons (40101 to 40148).
namespace button_id {
inline constexpr int32_t kMainToolbar = 30101;
inline constexpr int32_t kAnimationToolbar = 30102;
inline constexpr int32_t kOpenFile = 40101;
inline constexpr int32_t kChangeFile = 40102;
inline constexpr int32_t kListFile = 40103;
inline constexpr int32_t kPrint = 40104;
inline constexpr int32_t kOverlay = 40105;
inline constexpr int32_t kHourDown = 40106;
inline constexpr int32_t kLevelDown = 40107;
inline constexpr int32_t kPlan = 40108;
inline constexpr int32_t kCross = 40109;
inline constexpr int32_t kTime = 40110;
inline constexpr int32_t kFileDown = 40111;
inline constexpr int32_t kFileUp = 40112;
inline constexpr int32_t kRedisplay = 40113;
// The animation toolbar's seven: stop, start, pause, a frame back, a frame
// on, faster (a shorter delay) and slower (a longer one).
inline constexpr int32_t kAnimationStop = 40114;
inline constexpr int32_t kAnimationStart = 40115;
inline constexpr int32_t kAnimationPause = 40116;
inline constexpr int32_t kAnimationBack = 40117;
inline constexpr int32_t kAnimationForward = 40118;
inline constexpr int32_t kAnimationFaster = 40119;
inline constexpr int32_t kAnimationSlower = 40120;
inline constexpr int32_t kHourUp = 40121;
inline constexpr int32_t kLevelUp = 40122;
inline constexpr int32_t kEraseMap = 40123;
inline constexpr int32_t kFronts = 40124;
// The map's zoom and pan: out, in, west, east, north, south.
inline constexpr int32_t kZoomOut = 40137;
inline constexpr int32_t kZoomIn = 40138;
inline constexpr int32_t kPanWest = 40139;
inline constexpr int32_t kPanEast = 40140;
inline constexpr int32_t kPanNorth = 40141;
inline constexpr int32_t kPanSouth = 40142;
inline constexpr int32_t kStations = 40143;
inline constexpr int32_t kPanelSwitch = 40144; // one panel or four
inline constexpr int32_t kWindow1 = 40145;     // the panels' windows 1 to 4
inline constexpr int32_t kWindow2 = 40146;
inline constexpr int32_t kWindow3 = 40147;
inline constexpr int32_t kWindow4 = 40148;
} // namespace button_id

// The dialogs of the File and Specs menus that their layouts and their
// routines both name, and the controls the routines read.
namespace dialog_id {
// A dialog of one list with OK and Cancel: the dialog, its list, its OK.
struct ListDialog {
    int32_t dialog, list, ok;
};
inline constexpr ListDialog kFileChange{104, 1004, 1006};
inline constexpr ListDialog kGribCategory{115, 1084, 1086};
inline constexpr ListDialog kGribSelection{116, 1085, 1088};
inline constexpr ListDialog kObservationCategory{122, 1113, 1114};
inline constexpr ListDialog kObservationSelection{123, 1116, 1117};
inline constexpr ListDialog kFrontCategory{138, 1575, 1576};
inline constexpr ListDialog kFrontSelection{139, 1578, 1579};
inline constexpr ListDialog kBufrCategory{145, 1624, 1625};
inline constexpr ListDialog kBufrSelection{146, 1627, 1628};

// The forecast hour dialog.
inline constexpr int32_t kHourDialog = 105, kHour = 1008, kFirstHour = 1010, kLastHour = 1012,
                         kHourList = 1013, kHourOk = 1016;
// The vertical level dialog.
inline constexpr int32_t kLevelDialog = 106, kLevelHour = 1017, kLevel = 1018, kBottom = 1019,
                         kTop = 1021, kLevelList = 1026, kLevelOk = 1027;
} // namespace dialog_id

} // namespace nimbo
