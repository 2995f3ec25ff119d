/*
 * Runs a modal dialog in which track bars set the centre, distance and tangent of a custom map
 * grid while a preview follows. The working values live in the shared KGDBLK, with NAVBLK and
 * W3NAV beside it, so enter() first keeps copies of them for cancel(). After that serve() hands
 * events on: a moved bar changes one parameter, rebuild() remakes the description from it and
 * preview() draws it. OK, Open, Cancel and Clear end in leave(), which releases the dialogs and
 * stops the loop.
 */
#include "shell/custom_map_designer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/bitmaps.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/custom_grid.h"
#include "maps/picker_map.h"
#include "maps/records.h"
#include "shell/settings_save.h"
#include "shell/statuses.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kDialog = 140;
constexpr int32_t kTabs = 1617;
constexpr int32_t kLatField = 1611, kLonField = 1612, kDistField = 1613, kTangentField = 1614;
constexpr int32_t kClear = 1605, kOpen = 1622, kSaveAs = 1634, kOk = 1615, kCancel = 1616;
constexpr int32_t kPreviewWidth = 314, kPreviewHeight = 187;
constexpr const char* kFilter = "Data Files (*.grd)|*.grd|";

// One tab: its page, projection, track bars (0: none) and picture field.
struct Tab {
    int32_t page, projection, lat, lon, dist, tangent, picture;
};
// The first row is the tab shown at opening. Only the projection 3 page has a tangent bar, and its
// 0 elsewhere must be tested for before use.
constexpr Tab kTabList[] = {{141, 0, 1598, 1597, 1599, 0, 1596},
                            {143, 3, 1607, 1608, 1609, 1610, 1600},
                            {142, 5, 1601, 1602, 1603, 0, 1604}};

const Tab* tab_of(int32_t page) {
    for (const Tab& t : kTabList)
        if (t.page == page) return &t;
    return nullptr;
}

// Clamped before the cast, since converting a float beyond the integer's range is undefined. The
// fraction is dropped towards zero: -45.7 gives -45.
int32_t trunc_bar(float v) {
    return static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f));
}

void box(const std::string& text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
}

// The chosen file's name when it lies in the USER folder; empty (with a
// box) otherwise.
std::string user_file(const std::string& chosen) {
    std::string path = chosen;
    // File dialogs may give backslashes, which the filesystem library takes for separators only on
    // Windows.
    for (char& c : path)
        if (c == '\\') c = '/';
    const fs::path p(path);
    std::error_code ec;
    // Both folders are compared in canonical form, so that dots or links in the path do not make
    // the same folder look different. The parent must be USER itself; a file in a subfolder is
    // refused.
    if (fs::weakly_canonical(p.parent_path(), ec) != fs::weakly_canonical(resolve("USER"), ec) ||
        !is_contained_name(p.filename().string())) {
        box("The custom grid file must be in the USER folder");
        return {};
    }
    return p.filename().string();
}

// Holds the caller's variables by reference, so an instance must not outlive the call that made
// it.
class Designer {
  public:
    Designer(float& lat, char& ns, float& lon, char& ew, float& distance, MapDesignStatus& status)
        : lat_(lat), ns_(ns), lon_(lon), ew_(ew), distance_(distance), status_(status) {}

    void run() {
        if (TRCFLG)
            runlog::line((ListLine("MAPSELECTCUSTOM start ") << lat_ << std::string(1, ns_) << lon_
                                                             << std::string(1, ew_) << distance_)
                             .str());
        enter();
        serve();
        trace("MAPSELECTCUSTOM end ");
    }

  private:
    void enter() {
        KgdBlk& g = KGDBLK;
        status_ = kNoFailure;
        g.custom_KGDS = {};
        entry_kgds_ = g.KGDS;
        entry_nav_ = NAVBLK;
        entry_custom_ = g.CGRFLG;
        entry_grid_ = g;
        entry_w3nav_ = W3NAV;
        Kgds& k = g.custom_KGDS;
        k[kgds::kNx] = k[kgds::kNy] = 100;
        k[kgds::kResolution] = 8;
        k[kgds::kScanMode] = 64;
        k[kgds::kListPlace] = 255;
        ISetOption(10, 1);
        ISetOption(11, 1);
        for (const int32_t d : {143, 142, 141, kDialog})
            if (!WDialogLoad(d)) box("Dialog not present in resource.");
        WDialogSelect(kDialog);
        WDialogShow();
        g.FLATDST = distance_;
        // From here on south and west are negative: 35 with 'S' becomes -35 and 97 with 'W'
        // becomes -97. A value that is already negative is left alone, so its sign is not turned
        // twice.
        g.FLATCNT = ns_ == 'S' && lat_ > 0 ? -lat_ : lat_;
        g.FLONCNT = ew_ == 'W' && lon_ > 0 ? -lon_ : lon_;
        g.FLATTANCONE = 40;
        put_fields();
        runlog::line("MAPSELECTCUSTOM: SELECTING LAT/LON");
        WDialogSetTab(kTabs, 141);
        // Called directly so that the bitmap, the grid and the bar positions exist before the
        // first event is served.
        show_tab(141);
    }

    void put_fields() {
        const KgdBlk& g = KGDBLK;
        WDialogSelect(kDialog);
        WDialogPutReal(kLatField, g.FLATCNT);
        WDialogPutReal(kLonField, g.FLONCNT);
        WDialogPutReal(kDistField, g.FLATDST);
        WDialogPutReal(kTangentField, g.FLATTANCONE);
    }

    // A tab in front: a fresh preview, the grid of its projection, its bars.
    void show_tab(int32_t page) {
        // An unknown page leaves tab_ as it was, so the pointer stays usable for the event loop.
        const Tab* t = tab_of(page);
        if (!t) return;
        tab_ = t;
        WBitmapDestroy(bitmap_);
        WBitmapCreate(bitmap_, kPreviewWidth, kPreviewHeight);
        rebuild();
        const KgdBlk& g = KGDBLK;
        WDialogSelect(t->page);
        // The latitude bar runs negated and the longitude bar from 0 to 360: a centre of 40, -97
        // puts them at -40 and 263. bar_moved() undoes both conversions, so the two places must
        // change together.
        WDialogPutTrackbar(t->lat, trunc_bar(-g.FLATCNT));
        WDialogPutTrackbar(t->lon, trunc_bar(g.FLONCNT < 0 ? g.FLONCNT + 360 : g.FLONCNT));
        WDialogPutTrackbar(t->dist, trunc_bar(g.FLATDST));
        if (t->tangent != 0) WDialogPutTrackbar(t->tangent, trunc_bar(g.FLATTANCONE));
        // The position is read back from the control, so bars_ holds what the bar reports and not
        // what was asked of it.
        for (const int32_t bar : {t->lat, t->lon, t->dist, t->tangent})
            if (bar != 0) bars_[bar] = WDialogGetTrackbar(bar);
        preview();
    }

    // The custom description of the tab's projection made from the
    // parameters, current and navigated.
    void rebuild() {
        KgdBlk& g = KGDBLK;
        g.IGRIDSEL = tab_->projection;
        // The startup flag is off only while USERNAVSET runs and is put back even when the
        // parameters are refused. After a refusal the current description, CGRFLG and the
        // navigation keep their previous values, without a message.
        const bool startup = g.startup_grid;
        g.startup_grid = false;
        const std::string refused = USERNAVSET();
        g.startup_grid = startup;
        if (!refused.empty()) return;
        g.CGRFLG = true;
        g.KGDS = g.custom_KGDS;
        custom_grid_navigation();
    }

    void preview() {
        const KgdBlk& g = KGDBLK;
        WDialogSelect(tab_->page);
        WBitmapPut(tab_->picture, bitmap_);
        IGrSelect(kTargetPicture, tab_->picture);
        IGrUnits(0, 0, 1, 1);
        IGrColourN(0xFFFFFF);
        // A distance of 0.01 or less would leave next to no window, so the whole grid's distance
        // at this latitude is used for drawing. FLATDST itself is not changed.
        const float blowup = g.FLATDST > 0.01f ? g.FLATDST : whole_grid_distance(g.FLATCNT);
        set_picker_window(g.FLATCNT, -g.FLONCNT, blowup);
        draw_picker_outlines("MAPFIL\\WRLD1.MAP", 1);
        draw_picker_grid({5, 1, 1, 10, 3}, {-180, 180, -90, 90}, 90);
        // The longitude goes to the picker with its sign reversed, here as in the first call. This
        // second call must follow the outlines and grid lines, which are drawn in the window set
        // before.
        float lon = -g.FLONCNT;
        ADJLON(lon, lon);
        set_picker_window(g.FLATCNT, lon, blowup, true);
        full_resolution_copies();
    }

    // A track bar of the tab in front moved to `pos`.
    void bar_moved(int32_t bar, int32_t pos) {
        KgdBlk& g = KGDBLK;
        const Tab& t = *tab_;
        // The extra test for 0 keeps a control numbered 0 from passing as the tangent bar on the
        // tabs that have none.
        if (bar != t.lat && bar != t.lon && bar != t.dist && (bar != t.tangent || bar == 0)) return;
        // The move is tried before anything is stored: the moved bar gives its new value and the
        // other parameters their current ones. A latitude bar at -60, for example, is checked as
        // latitude 60 with the present FLATDST.
        if (t.projection == 3 && (bar == t.lat || bar == t.dist)) {
            float jump = 0;
            CHECKNLCCNSBNDRY(bar == t.lat ? static_cast<float>(-pos) : g.FLATCNT, g.FLONCNT,
                             bar == t.dist ? static_cast<float>(pos) : g.FLATDST, jump);
            if (jump > 5) {
                // Over the pole: the bar goes back.
                WDialogSelect(t.page);
                // KGDBLK has not been touched yet, so restoring the last accepted position is
                // enough to make the bar and the parameters agree again.
                WDialogPutTrackbar(bar, bars_[bar]);
                preview();
                return;
            }
        }
        bars_[bar] = pos;
        // Only the moved bar's parameter is overwritten. The others may hold fractions their bars
        // cannot show, such as 37.5 behind a bar at -37, and would lose them if all were read
        // back. For longitude, 263 becomes -97 while 180 stays 180.
        if (bar == t.lat) g.FLATCNT = static_cast<float>(-pos);
        if (bar == t.lon) g.FLONCNT = static_cast<float>(pos > 180 ? pos - 360 : pos);
        if (bar == t.dist) g.FLATDST = static_cast<float>(pos);
        if (bar == t.tangent) g.FLATTANCONE = static_cast<float>(pos);
        put_fields();
        rebuild();
        preview();
    }

    // OK: the centre and the letters, then the grid accepted.
    void ok() {
        KgdBlk& g = KGDBLK;
        // Brings a longitude such as 263 to -97 before the letter is chosen; open() comes through
        // here too, without a bar having set the value.
        if (g.FLONCNT > 180) g.FLONCNT -= 360;
        W3NAV.centre_lat = g.FLATCNT;
        W3NAV.centre_lon = g.FLONCNT;
        W3NAV.centre_size = g.FLATDST;
        // The letters must be taken before accept(), which reverses the sign of FLONCNT. Zero
        // counts as north and as east.
        ns_ = g.FLATCNT >= 0 ? 'N' : 'S';
        ew_ = g.FLONCNT >= 0 && g.FLONCNT <= 180 ? 'E' : 'W';
        accept();
    }

    void accept() {
        KgdBlk& g = KGDBLK;
        lat_ = std::fabs(g.FLATCNT);
        // The shared longitude leaves the designer with its sign reversed, -97 becoming 97,
        // whereas W3NAV got the unreversed value in ok(). The caller's longitude is a magnitude
        // and does not depend on this.
        g.FLONCNT = -g.FLONCNT;
        // Taken from the description and not from the tab in front, because a file opened by the
        // user need not match that tab.
        g.IGRIDSEL = g.custom_KGDS[kgds::kProjection];
        lon_ = std::fabs(g.FLONCNT);
        distance_ = std::fabs(g.FLATDST);
        g.CGRFLG = true;
        status_ = kNoFailure;
        SettingsStatus saved;
        PROPERTIESSAVE(saved);
        if (saved != kNoFailure)
            runlog::line("MAPSELECTCUSTOM: SETTINGS NOT SAVED, THE GRID STAYS FOR THIS RUN");
        // Has to come before leave(), which logs KGDS as the new grid and then navigates by the
        // current description.
        g.KGDS = g.custom_KGDS;
        // The size the description gives (50 by 50 for every grid made here).
        g.custom_nx = g.KGDS[kgds::kNx];
        g.custom_ny = g.KGDS[kgds::kNy];
        leave(nullptr);
    }

    // Open: a custom grid file of the USER folder, accepted as OK does.
    // False when nothing was read (the designer stays).
    bool open() {
        std::string name;
        int32_t error = 0;
        if (!WSelectFileCall(34, resolve("USER").string(), kFilter, "Load Custom Grid Description",
                             name, error))
            return false;
        const std::string file = user_file(name);
        if (file.empty()) return false;
        CustomGridFile grid;
        if (const std::string why = read_custom_grid_file(file, grid); !why.empty()) {
            runlog::line(why);
            box(why);
            return false;
        }
        // Reached only after both the folder check and the read have succeeded. ok() then ends the
        // designer, so no separate press of OK is needed.
        use_custom_grid_file(grid);
        ok();
        return true;
    }

    void save_as() {
        std::string name;
        int32_t error = 0;
        if (!WSelectFileCall(35, resolve("USER").string(), kFilter, "Save Custom Grid Description",
                             name, error))
            return;
        const std::string file = user_file(name);
        if (file.empty()) return;
        // The longitude is written with the sign used while designing, since accept() reverses it
        // only at the end. Saving accepts nothing, and the designer stays open.
        const KgdBlk& g = KGDBLK;
        const CustomGridFile grid{g.custom_KGDS, thousandths(g.FLATCNT), thousandths(g.FLONCNT),
                                  thousandths(g.FLATDST)};
        // The path is built anew from the bare name inside USER; no path at all is reported just
        // like a failed write.
        const auto path = resolve_inside("USER", file);
        if (!path || !write_custom_grid_file(*path, grid)) {
            runlog::line("MAPSELECTCUSTOM: UNABLE TO WRITE USER\\" + file);
            box("Unable to write USER\\" + file);
        }
    }

    // The ending steps; `nav` is the navigation to put back, or null for
    // the current description's.
    void leave(const NavBlk* nav) {
        // The caller must have put the final description into KGDS beforehand, as it is logged at
        // once and, for a null nav, navigated.
        KgdBlk& g = KGDBLK;
        ListLine l(" NEW GRID DESCRIPTION SECTION =     ");
        for (const int32_t w : g.KGDS)
            l << w;
        runlog::line(l.str());
        if (nav) {
            NAVBLK = *nav;
        } else {
            custom_grid_navigation();
            g.custom_projection = NAVBLK.IPJTYP;
        }
        full_resolution_copies();
        WBitmapDestroy(bitmap_);
        for (const int32_t d : {143, 142, 141, kDialog}) {
            WDialogSelect(d);
            WDialogUnload();
        }
        ISetOption(10, 0);
        ISetOption(11, 0);
        // Drawing was directed at the preview picture, so the main window and unit coordinates are
        // selected again before control returns.
        WindowSelect(kMainWindow);
        IGrUnits(0, 0, 1, 1);
        done_ = true;
    }

    // Cancel: the grid, its navigation and its thinned copies as they were
    // when the designer opened, a custom grid in use among them.
    void cancel() {
        KGDBLK.CGRFLG = false;
        status_ = kMapDesignCancelled;
        // Set ahead of leave() so that the log shows the grid being returned to.
        KGDBLK.KGDS = entry_kgds_;
        leave(&entry_nav_);
        // The blocks are put back whole after leave(), so that changes made during its steps do
        // not outlast the cancel. This also restores CGRFLG, cleared above, and the parameters
        // moved by the bars.
        KGDBLK = entry_grid_;
        NAVBLK = entry_nav_;
        W3NAV = entry_w3nav_;
    }

    // Goes back to the saved description. The status stays at the success set by enter(), which is
    // how a caller tells this from Cancel, and the caller's position and distance are not written.
    // When a custom grid was in use at opening, entry_nav_ belongs to that grid and cannot serve
    // here.
    void clear() {
        KGDBLK.CGRFLG = false;
        KGDBLK.KGDS = KGDBLK.saved_KGDS;
        // The data file's own grid as its builder left it.
        leave(entry_custom_ ? &OPNSTA.own_navigation : &entry_nav_);
    }

    void serve() {
        while (!done_) {
            int32_t kind = 0;
            EventMessage m;
            WMessage(kind, m);
            if (kind == kEventCloseRequest) {
                cancel();
            } else if (kind == kEventFieldChanged && m.win == tab_->page && m.value1 == m.value2) {
                // value1 is the control's number; the position comes from the control itself, and
                // bar_moved() ignores numbers that are not bars of this tab.
                WDialogSelect(tab_->page);
                bar_moved(m.value1, WDialogGetTrackbar(m.value1));
            } else if (kind == kEventTabChanged && m.win == kDialog) {
                show_tab(m.value2);
            } else if (kind == kEventButton && m.win == kDialog) {
                switch (m.value1) {
                case kOk:
                    ok();
                    break;
                case kOpen:
                    open();
                    break;
                case kSaveAs:
                    save_as();
                    break;
                case kCancel:
                    cancel();
                    break;
                case kClear:
                    clear();
                    break;
                default:
                    break;
                }
            }
        }
    }

    float& lat_;
    char& ns_;
    float& lon_;
    char& ew_;
    float& distance_;
    MapDesignStatus& status_;
    // Kept apart from entry_grid_ because cancel() needs the old description before leave() and
    // the whole block after it.
    Kgds entry_kgds_{};
    NavBlk entry_nav_;
    bool entry_custom_ = false;
    KgdBlk entry_grid_;
    W3Nav entry_w3nav_;
    // Never null, as several methods use it without a test.
    const Tab* tab_ = &kTabList[0];
    int32_t bitmap_ = 0;
    std::map<int32_t, int32_t> bars_; // the bars' accepted positions
    bool done_ = false;
};

} // namespace

// Returns once the dialog has ended. After OK or Open the arguments hold magnitudes with their
// hemisphere letters; after Cancel or Clear the five values are as passed in, and only Cancel sets
// the cancelled status.
void MAPSELECTCUSTOM(float& lat, char& ns, float& lon, char& ew, float& distance,
                     nimbo::MapDesignStatus& status) {
    Designer(lat, ns, lon, ew, distance, status).run();
}
