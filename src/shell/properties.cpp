/*
 * Edits a working copy of SETBLK, first refreshed from the settings file, through a tabbed dialog.
 * The tables behind colour_rows(), radio_groups() and their like tie each control to a line number
 * of that file, and the helpers at the top turn a line number into a field of a SetBlk. open()
 * must succeed before run(), which fills the controls and serves events until OK or Cancel. OK
 * gathers work_ and the controls into a second copy, and that copy replaces SETBLK only once the
 * file is written, so Cancel leaves SETBLK as it was.
 */
#include "shell/properties.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "kit/choosers.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "shell/properties_tabs.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/settings_save.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// Calls f with the text field of a word line (8 to 16).
template <typename F> void with_word(SetBlk& s, int32_t line, F&& f) {
    // f gets the field itself, so one switch serves both reading in opening_position() and
    // assigning in ok(). For a line not listed f is not called, which opening_position() sees as
    // no match.
    switch (line) {
    case 8:
        return f(s.height_unit);
    case 9:
        return f(s.map_base);
    case 10:
        return f(s.picture_type);
    case 11:
        return f(s.station_ids);
    case 12:
        return f(s.temp_unit);
    case 13:
        return f(s.wind_unit);
    case 14:
        return f(s.wind_display);
    case 15:
        return f(s.panel_layout);
    case 16:
        return f(s.banner);
    default:
        return;
    }
}

// The setting of a one-number line the dialog edits, or null.
int32_t* number_line(SetBlk& s, int32_t line) {
    // The pointer leads into the SetBlk passed in, so the same lookup works on work_ and on the
    // copy ok() builds. Callers use it without a null test: a line added to number_controls(), or
    // to a radio group without words, must be added here too.
    switch (line) {
    case 18:
        return &s.obs_grid;
    case 43:
        return &s.latlon_pattern;
    case 44:
        return &s.map_pattern;
    case 45:
        return &s.section_pattern;
    case 95:
        return &s.lon_polarity;
    case 96:
        return &s.ring_scaling;
    case 97:
        return &s.max_ring;
    case 100:
        return &s.window_size;
    case 101:
        return &s.start_width;
    case 102:
        return &s.start_height;
    case 103:
        return &s.old_format;
    case 104:
        return &s.contour_labels;
    default:
        break;
    }
    if (line >= 78 && line <= 87) return &s.sounding_show[static_cast<std::size_t>(line - 78)];
    return nullptr;
}

std::string directory_of(const SetBlk& s, int32_t line) {
    switch (line) {
    case 1:
        return s.wafs_dir.trimmed();
    case 2:
        return s.grib_dir.trimmed();
    case 3:
        return s.mos_dir.trimmed();
    case 4:
        return s.obs_dir.trimmed();
    case 5:
        return s.data_dir.trimmed();
    case 6:
        return s.print_dir.trimmed();
    default:
        return s.bufkit_dir.trimmed();
    }
}

void set_directory(SetBlk& s, int32_t line, std::string_view text) {
    switch (line) {
    case 1:
        return s.wafs_dir.assign(text);
    case 2:
        return s.grib_dir.assign(text);
    case 3:
        return s.mos_dir.assign(text);
    case 4:
        return s.obs_dir.assign(text);
    case 5:
        return s.data_dir.assign(text);
    case 6:
        return s.print_dir.assign(text);
    default:
        // The BUFKIT directory is held in two fields, which are set together so that they stay
        // equal.
        s.bufkit_dir.assign(text);
        s.bufkit_copy.assign(text);
        return;
    }
}

// Cuts blanks at both ends but keeps those inside: in "  C:\DATA " the text starts at 2 and ends
// at 8, so 7 characters are kept. Text of blanks alone gives an empty string.
std::string stripped(std::string_view v) {
    const std::size_t b = v.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(v.substr(b, v.find_last_not_of(' ') - b + 1));
}

int32_t rgb_of(const Rgb& c) {
    return WRGB(c.red, c.green, c.blue);
}

// The position the stored value selects when the dialog opens.
int32_t opening_position(const RadioGroup& g, SetBlk& s) {
    // Positions count from 1 in the order of g.choices, so 0 is free to mean that no button is
    // selected.
    int32_t k = 0;
    for (const RadioChoice& c : g.choices) {
        ++k;
        bool match = false;
        if (c.word)
            with_word(s, g.line, [&](const auto& t) {
                match = g.any_case ? t.upper() == c.word : t == c.word;
            });
        else
            match = *number_line(s, g.line) == c.value;
        if (match) return k;
    }
    // A stored value that matches no choice takes the group's fallback position. An unknown
    // temperature unit, for example, opens at 2, the "DEG C" button, while a group with fallback 0
    // opens with no button set.
    return g.otherwise;
}

void refuse(const std::string& text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
}

// rgb_ runs parallel to colour_rows(), and opened_ remembers what fill() selected, so fill() has
// to run before any event is served or ok() is called.
class PropertiesDialog {
  public:
    bool open();
    void run();

  private:
    void fill();
    void read_colours();
    void recolour(int32_t page);
    void field_changed(int32_t field);
    bool ok();
    bool read_directories(SetBlk& next);
    bool read_reals(SetBlk& next);
    void choose_colour(std::size_t row);
    void choose_directory(const DirectoryRow& d);
    void load_custom_grid();

    // Colours, streamline values and the largest ring are copied here as fields change. Radio
    // choices and typed directories are not: they reach it only when ok() succeeds.
    SetBlk work_;
    int32_t custom_ = 0;                // line 98
    std::vector<int32_t> rgb_;          // the colour of each row's swatch
    std::map<int32_t, int32_t> opened_; // radio group line: position selected on opening
};

bool PropertiesDialog::open() {
    if (!SETBLK.start_dir.blank()) IOsDirChange(SETBLK.start_dir.trimmed());
    FileReader in(resolve("USER\\NIMBCFG.DAT"));
    if (!in) {
        refuse("Unable to open NIMBCFG.DAT file");
        runlog::line("Unable to open NIMBCFG.DAT file");
        return false;
    }
    // Lines the file lacks keep the values the last load left.
    work_ = SETBLK;
    std::optional<int32_t> line98;
    read_settings_lines(in, work_, line98);
    custom_ = line98.value_or(SETBLK.custom_at_start ? 1 : 0);
    runlog::line(
        (ListLine("PROPERTIESCONFIG: INIMBCONTFLAG READ = ") << work_.contour_labels).str());
    return true;
}

// Puts work_ into the controls page by page. Each WDialogSelect comes before the calls for that
// page, because they act on the dialog selected last.
void PropertiesDialog::fill() {
    const auto rows = colour_rows();
    rgb_.assign(rows.size(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ColourRow& r = rows[k];
        const Rgb& c = *settings_colour(work_, r.line);
        WDialogSelect(r.page);
        WDialogPutInteger(r.red, c.red);
        WDialogPutInteger(r.green, c.green);
        WDialogPutInteger(r.blue, c.blue);
        rgb_[k] = rgb_of(c);
        WDialogColour(r.swatch, rgb_[k]);
    }
    for (const NumberControl& n : number_controls()) {
        WDialogSelect(n.page);
        const int32_t v = *number_line(work_, n.line);
        if (n.box)
            WDialogPutCheckBox(n.field, v == 1 ? 1 : 0);
        else
            WDialogPutInteger(n.field, v);
    }
    for (const RadioGroup& g : radio_groups()) {
        WDialogSelect(g.page);
        const int32_t p = opening_position(g, work_);
        // Kept so that ok() can tell a button the user picked from one that was merely selected
        // here.
        opened_[g.line] = p;
        if (p > 0) WDialogPutRadioButton(g.choices[static_cast<std::size_t>(p - 1)].button, 1);
    }
    WDialogSelect(kPageStreamlines);
    for (const RealField& r : real_fields())
        WDialogPutReal(r.field, work_.streamline[static_cast<std::size_t>(r.line - 88)]);
    WDialogSelect(kPageDirectories);
    for (const DirectoryRow& d : directory_rows())
        WDialogPutString(d.field, directory_of(work_, d.line));
    WDialogSelect(kPageMap);
    WDialogPutString(kCustomMapName, work_.custom_grid_file.trimmed());
    if (custom_ == 0)
        WDialogPutCheckBox(kCustomMapBox, 0);
    else
        WDialogPutCheckBox(kCustomMapBox, 1);
}

// The colour spinners read back into the settings, every swatch coloured
// from its row.
void PropertiesDialog::read_colours() {
    // The spinners are the authority for a colour, and both work_ and rgb_ follow them.
    const auto rows = colour_rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ColourRow& r = rows[k];
        WDialogSelect(r.page);
        Rgb& c = *settings_colour(work_, r.line);
        c = {WDialogGetInteger(r.red), WDialogGetInteger(r.green), WDialogGetInteger(r.blue)};
        rgb_[k] = rgb_of(c);
        WDialogColour(r.swatch, rgb_[k]);
    }
}

// Repaints the swatches of one page from rgb_ when its tab comes up, without reading the spinners
// or changing a setting.
void PropertiesDialog::recolour(int32_t page) {
    const auto rows = colour_rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].page != page) continue;
        WDialogSelect(page);
        WDialogColour(rows[k].swatch, rgb_[k]);
    }
}

void PropertiesDialog::field_changed(int32_t field) {
    // Whatever field changed, all colour rows are read again, so the event need not be traced to
    // its row.
    read_colours();
    if (field == kCustomMapBox) {
        WDialogSelect(kPageMap);
        custom_ = WDialogGetCheckBox(kCustomMapBox) == 1 ? 1 : 0;
        WDialogPutCheckBox(kCustomMapBox, custom_);
    }
    WDialogSelect(kPageHodograph);
    work_.max_ring = WDialogGetInteger(kMaxRing);
    WDialogSelect(kPageStreamlines);
    for (const RealField& r : real_fields())
        work_.streamline[static_cast<std::size_t>(r.line - 88)] = WDialogGetReal(r.field);
}

// The directory fields into `next`; false, after a box naming it, when a
// directory would not read back from the file as it stands in its field.
bool PropertiesDialog::read_directories(SetBlk& next) {
    WDialogSelect(kPageDirectories);
    for (const DirectoryRow& d : directory_rows()) {
        const std::string v = stripped(WDialogGetString(d.field));
        const bool quoted_fits = d.line == 7 || settings_name(v).size() <= 90;
        if (v.size() > static_cast<std::size_t>(d.longest) || !quoted_fits) {
            refuse("Directory too long for NIMBCFG.DAT (at most " + std::to_string(d.longest) +
                   " characters): " + d.name);
            return false;
        }
        if (d.line != 7 && settings_word(settings_name(v)) != v) {
            refuse(std::string("Directory cannot be written to NIMBCFG.DAT: ") + d.name);
            return false;
        }
        set_directory(next, d.line, v);
    }
    return true;
}

// The streamline values into `next`; false, after a box naming it, for a
// value that does not fit its ten columns.
bool PropertiesDialog::read_reals(SetBlk& next) {
    WDialogSelect(kPageStreamlines);
    for (const RealField& r : real_fields()) {
        const float v = WDialogGetReal(r.field);
        // A Fortran F10.4 field that overflows is filled with asterisks. 12345.5 becomes
        // "12345.5000", exactly ten characters, and passes; 123456 would need eleven and is
        // refused.
        if (fmt_f(v, 10, 4).find('*') != std::string::npos) {
            refuse(std::string("Value does not fit NIMBCFG.DAT (ten columns, four decimals): ") +
                   r.explanation);
            return false;
        }
        next.streamline[static_cast<std::size_t>(r.line - 88)] = v;
    }
    return true;
}

// OK: every control read back, the file written. False when a value was
// refused and the dialog stays open.
bool PropertiesDialog::ok() {
    // Work goes on in a copy, so a refusal halfway leaves work_ and the radio comparison with
    // opened_ intact for the next try. The copy also carries over the settings that have no
    // control.
    SetBlk next = work_;
    for (const ColourRow& r : colour_rows()) {
        WDialogSelect(r.page);
        *settings_colour(next, r.line) = {WDialogGetInteger(r.red), WDialogGetInteger(r.green),
                                          WDialogGetInteger(r.blue)};
    }
    for (const NumberControl& n : number_controls()) {
        WDialogSelect(n.page);
        const int32_t v = n.box ? WDialogGetCheckBox(n.field) : WDialogGetInteger(n.field);
        // A check box counts only when it reads 0 or 1; any other reading keeps the value already
        // in next.
        if (!n.box || v == 0 || v == 1) *number_line(next, n.line) = v;
    }
    // The second check is skipped once the first has refused, so the user gets one box at a time.
    if (!read_directories(next) || !read_reals(next)) return false;
    // A group keeps its stored value unless the user picked another button:
    // a value that means the same as a button is not rewritten as its word.
    for (const RadioGroup& g : radio_groups()) {
        WDialogSelect(g.page);
        int32_t p = 0;
        WDialogGetRadioButton(g.choices.front().button, p);
        // If an unknown unit opened the temperature group at 2 and the user leaves it there, the
        // stored text stays. Picking position 3 instead stores "K". A position outside the group
        // is ignored as well.
        if (p == opened_[g.line] || p < 1 || p > static_cast<int32_t>(g.choices.size())) continue;
        const RadioChoice& c = g.choices[static_cast<std::size_t>(p - 1)];
        if (c.word)
            with_word(next, g.line, [&](auto& t) { t.assign(c.word); });
        else
            *number_line(next, g.line) = c.value;
    }
    runlog::line((ListLine("PROPERTIESCONFIG: IDF_CONTOURLABEL_INTEGER ISET START = ")
                  << next.contour_labels)
                     .str());
    // On a failed write the user is told and the dialog still closes, since true is returned, but
    // SETBLK keeps its former values.
    if (replace_settings_file(next, custom_, true) != kNoFailure) {
        const std::string said = settings_not_written();
        refuse(said);
        runlog::line(said);
        return true;
    }
    work_ = next;
    SETBLK = next;
    return true;
}

// k is an index into colour_rows(), and so into rgb_. Only the swatch and spinners change here;
// the setting follows when the spinners are next read.
void PropertiesDialog::choose_colour(std::size_t k) {
    const ColourRow& r = colour_rows()[k];
    WDialogSelect(r.page);
    int32_t rgb = rgb_[k];
    WSelectColour(rgb);
    if (InfoScreen(4) != 1) return;
    rgb_[k] = rgb;
    WDialogColour(r.swatch, rgb);
    // The packed colour holds red in the low byte, then green, then blue: 33023 is 255 + 128 *
    // 256, which gives red 255, green 128 and blue 0.
    WDialogPutInteger(r.red, rgb & 0xff);
    WDialogPutInteger(r.green, (rgb >> 8) & 0xff);
    WDialogPutInteger(r.blue, (rgb >> 16) & 0xff);
}

// Select: the chooser starts at the setting's directory; the chosen one
// goes into the field and the setting with a backslash after it.
void PropertiesDialog::choose_directory(const DirectoryRow& d) {
    WDialogSelect(kPageDirectories);
    const std::string held = directory_of(work_, d.line);
    // An empty setting has no place to start from, so the chooser then opens at the program
    // folder.
    std::string dir = held.empty() ? program_folder().string() : resolve(held).string();
    WSelectDir(72, dir, std::string("Select ") + d.name + " Directory");
    if (InfoScreen(4) != 1) return;
    dir = dir.substr(0, dir.find_last_not_of(' ') + 1) + "\\";
    set_directory(work_, d.line, dir);
    WDialogPutString(d.field, dir);
}

// Load: a grid description file of the USER folder becomes the custom map
// file; its name without the folder shows in the field.
void PropertiesDialog::load_custom_grid() {
    const fs::path user = resolve("USER");
    std::string name = work_.custom_grid_file.trimmed();
    int32_t error = 0;
    WSelectFile(user.string(), "Data Files (*.grd)|*.grd|", "Select Custom Grid Description", name,
                error);
    if (InfoScreen(4) != 1) {
        runlog::line((ListLine("ERROR..., IERROR6 = ") << error).str());
        runlog::line("IERROR6 MSG = " + WSelectFileErrorText(error));
        return;
    }
    // The separators are changed in a copy, so that parent_path() and filename() split the name
    // even where a backslash is an ordinary character.
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    const fs::path chosen(path);
    std::error_code ec;
    // Both sides are made canonical first, so that a different spelling of the same folder still
    // compares equal. Only the bare file name is stored, which is why the folder has to match.
    if (fs::weakly_canonical(chosen.parent_path(), ec) != fs::weakly_canonical(user, ec)) {
        refuse("The custom grid file must be in the USER folder");
        return;
    }
    const std::string file = chosen.filename().string();
    if (file.size() > C80::size() || settings_name(file).size() > 90) {
        refuse("File name too long for NIMBCFG.DAT: " + file);
        return;
    }
    // ok() takes this name from work_ and does not read the field, so the setting and the field
    // are both updated here.
    work_.custom_grid_file.assign(file);
    WDialogSelect(kPageMap);
    WDialogPutString(kCustomMapName, file);
}

// Events may carry the number of a tab page instead of the dialog's own, so a page counts when the
// dialog owns it.
bool ours(int32_t win) {
    return win == kPropertiesDialog || page_owner(win) == kPropertiesDialog;
}

void PropertiesDialog::run() {
    ISetOption(10, 1);
    ISetOption(11, 1);
    WDialogLoad(kPropertiesDialog);
    IGrFillPattern(0);
    fill();
    WDialogSelect(kPropertiesDialog);
    WDialogShow(-1, -1, 0, 2);
    for (bool open = true; open;) {
        int32_t kind = 0;
        EventMessage m;
        WMessage(kind, m);
        // Tested before the window check, so a close request ends the loop whatever window number
        // it carries.
        if (kind == kEventCloseRequest) break; // the dialog's window closed: as Cancel
        if (!ours(m.win)) continue;
        if (kind == kEventFieldChanged) {
            field_changed(m.value1);
        } else if (kind == kEventTabChanged) {
            recolour(m.value2);
        } else if (kind == kEventButton) {
            const int32_t button = m.value1;
            if (button == kPropertiesOk) {
                // ok() returns false for a refused value, which keeps the loop running with the
                // user's entries still in the controls.
                open = !ok();
            } else if (button == kPropertiesCancel) {
                open = false;
            } else if (button == kCustomMapLoad) {
                load_custom_grid();
            } else {
                // Any other button is looked up in both tables; a number found in neither does
                // nothing.
                const auto rows = colour_rows();
                for (std::size_t k = 0; k < rows.size(); ++k)
                    if (rows[k].button == button) choose_colour(k);
                for (const DirectoryRow& d : directory_rows())
                    if (d.button == button) choose_directory(d);
            }
        }
    }
    // Every way out of the loop arrives here, so the two options set at the start are put back to
    // 0 and the dialog is hidden after OK, Cancel and close alike.
    WDialogSelect(kPropertiesDialog);
    ISetOption(10, 0);
    ISetOption(11, 0);
    WDialogHide();
}

} // namespace
} // namespace nimbo

void PROPERTIESCONFIG() {
    using namespace nimbo;
    trace("PROPERTIESCONFIG Start");
    PropertiesDialog dialog;
    if (dialog.open()) dialog.run();
    trace("PROPERTIESCONFIG end");
}
