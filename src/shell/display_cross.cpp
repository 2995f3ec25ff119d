// Display > Cross Section: the two ends of a cross section and the kind of
// levels it is drawn on.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "graphics/pen.h"
#include "kit/dialogs.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "planview/station_lookup.h"
#include "sections/records.h"
#include "shell/display_common.h"
#include "shell/display_dialogs.h"
#include "shell/lookup_table.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"

namespace nimbo {
namespace {

// These ids must agree with those cross_section() gives the fields of dialog 112; so must the ids
// in kEnds.
constexpr int32_t kDialog = 112;
constexpr int32_t kLevelLetter = 1060, kLevelFile = 1062;
constexpr int32_t kLookup = 1063, kStation = 1064, kOk = 1065, kCancel = 1066, kMapSelect = 1123;
// Left latitude, left longitude, right latitude, right longitude.
constexpr CoordField kEnds[] = {{1048, 1050, true, "Left Latitude"},
                                {1052, 1054, false, "Left Longitude"},
                                {1049, 1051, true, "Right Latitude"},
                                {1053, 1055, false, "Right Longitude"}};

using Ends = std::array<ShownCoord, 4>;

// Holds one showing of the dialog. The constructor loads the remembered section into MODBLK and
// DSPMEM, run() shows it and waits, and ok() turns the fields into the macro. The ends stay in
// MODBLK, so show(start_ends()) can rebuild the dialog after a search that found nothing.
class CrossDialog {
  public:
    CrossDialog();
    DialogStatus run(C555& line) {
        show(start_ends());
        return run_section_dialog(*this, {kDialog, kOk, kCancel, kStation, kLookup, kMapSelect},
                                  line);
    }

  private:
    // The shared wait calls ok, station, lookup and map_select, which are private here.
    template <class D>
    friend DialogStatus nimbo::run_section_dialog(D&, const SectionButtons&, C555&);
    Ends start_ends() const;
    void show(const Ends& ends);
    void from_texts(const std::array<FixedText<72>, 8>& t);
    void station();
    void lookup();
    void map_select();
    bool ok(C555& line, DialogStatus& iret);

    // The choice to fall back on when the level letter is not a known one; 1 is U.
    int16_t choice_ = 1;
};

// XSCT.INF: the ends become the current section's, then the level choice
// and the level file name.
CrossDialog::CrossDialog() {
    FileReader in(resolve("XSCT.INF"));
    MemoryLine l;
    // Without the file or its first line, the ends in MODBLK stay as they are.
    if (!in || !l.read(in)) return;
    l.real(MODBLK.xsect_left_lat)
        .real(MODBLK.xsect_left_lon)
        .real(MODBLK.xsect_right_lat)
        .real(MODBLK.xsect_right_lon);
    // Ends read before a gap have already been stored; only the level line is left unread.
    if (!l.complete() || !l.read(in)) return;
    int32_t choice = choice_;
    // If the choice does not read, the file name is left alone as well.
    l.integer(choice).skip().word(DSPMEM.cross_level_file);
    choice_ = static_cast<int16_t>(choice);
}

Ends CrossDialog::start_ends() const {
    return {shown_latitude(MODBLK.xsect_left_lat), shown_longitude(MODBLK.xsect_left_lon),
            shown_latitude(MODBLK.xsect_right_lat), shown_longitude(MODBLK.xsect_right_lon)};
}

void CrossDialog::show(const Ends& ends) {
    // A remembered choice without a letter, such as 5, keeps the letter already in DSPMEM.
    if (const char l = level_letter(choice_); l != ' ') DSPMEM.cross_level = l;
    WDialogLoad(kDialog);
    for (std::size_t k = 0; k < ends.size(); ++k) {
        put_coord(kEnds[k], ends[k]);
        WDialogSpinnerStep(kEnds[k].spinner, 0.01, 1.0);
    }
    WDialogPutString(kLevelLetter, std::string(1, DSPMEM.cross_level));
    WDialogPutString(kLevelFile, DSPMEM.cross_level_file.view());
    WDialogShow(-1, -1, 0, 2);
}

// The ends from the texts of a station search or a table entry.
void CrossDialog::from_texts(const std::array<FixedText<72>, 8>& t) {
    // Texts alternate magnitude and letter, so the right latitude (k = 2) comes from t[4] and
    // t[5].
    Ends ends;
    for (std::size_t k = 0; k < ends.size(); ++k)
        ends[k] = {IStringToReal(t[2 * k].view()), t[2 * k + 1][0]};
    show(ends);
}

void CrossDialog::station() {
    StationTexts t;
    StationLookupStatus iret;
    STNIDLKUP(2, t, iret);
    // show() loads the dialog again, so the old one is unloaded on either outcome.
    WDialogSelect(kDialog);
    WDialogUnload();
    if (iret == kNoFailure)
        from_texts(t);
    else
        show(start_ends());
}

void CrossDialog::lookup() {
    PositionTexts t;
    int32_t n = 0;
    MENUDISPLAYLOOKTABLE(2, 8, t, n);
    WDialogSelect(kDialog);
    WDialogUnload();
    if (n != kNoSelection)
        from_texts(t);
    else
        show(start_ends());
}

void CrossDialog::map_select() {
    runlog::line("MDCE - CALLING MAPSELECTCROS...");
    // The dialog stays loaded during the pick, so a cancelled pick leaves the typed fields as they
    // were.
    const MapPick pick = pick_on_map(MapPicker::kLine, {});
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, 2);
    WINSAVELOAD(2);
    if (pick.status != kNoFailure) return;
    // Selected again so that the ends go into this dialog whatever WINSAVELOAD left selected.
    WDialogSelect(kDialog);
    for (std::size_t k = 0; k < 4; ++k)
        put_coord(kEnds[k], {pick.values[k], pick.letters[k]});
    SETGRAPHICSPARMS();
}

bool CrossDialog::ok(C555& line, DialogStatus& iret) {
    WDialogSelect(kDialog);
    // The checks come before anything is stored, so a refusal leaves choice_, LVLBLK and DSPMEM
    // unchanged.
    const auto ends = read_coords(kEnds, 5);
    if (!ends) return false;
    const char letter = letter_of(WDialogGetString(kLevelLetter));
    const std::string file = WDialogGetString(kLevelFile);
    int16_t choice = level_choice(letter) != 0 ? level_choice(letter) : choice_;
    // choice_ may come from XSCT.INF with any number: an unknown letter with choice_ 5 ends up as
    // 1.
    if (level_letter(choice) == ' ') choice = 1;
    if (choice == 10 && !file_name_ok(file, "User Defined Levels")) return false;
    choice_ = choice;
    LVLBLK.LVLSRC = choice;
    DSPMEM.cross_level = letter;
    DSPMEM.cross_level_file = C4(file);

    std::vector<std::string> lines = {"LOOP"};
    if (choice == 2) lines.push_back("ALVL");
    if (choice == 10) lines.push_back("XLVL " + file);
    // Choices 1, 2 and 10 share XSCT; the ALVL or XLVL line before it tells them apart.
    std::string section = choice == 3 ? "XSCI" : choice == 4 ? "XSCH" : "XSCT";
    for (std::size_t k = 0; k < 4; ++k)
        section += " " + coord_text((*ends)[k], k % 2 == 0 ? 6 : 7);
    // Widths 6 and 7 just hold -90.00 and -180.00. Choice 2 gives LOOP, ALVL, the XSCT line, EMAP,
    // ENDL.
    lines.insert(lines.end(), {section, "EMAP", "ENDL"});
    iret = hand_back_macro(lines, line);
    // The dialog closes even when the macro was not written; `iret` then carries kDialogCancelled.
    return true;
}

} // namespace
} // namespace nimbo

void MENUDISPLAYCROSSENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET) {
    using namespace nimbo;
    trace("MenuDisplayCrossEntry (MDCE) START");
    IRET = kNoFailure;
    // Built anew on each call, so XSCT.INF is read again whenever the dialog opens.
    CrossDialog dialog;
    IRET = dialog.run(LINE);
    trace("MenuDisplayCrossEntry (MDCE) END " + std::to_string(IRET.number()));
}
