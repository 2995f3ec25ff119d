#include "gridfile/listing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/console/followup.h"
#include "core/console/messages.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fixed_text.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "gridfile/levellists.h"
#include "gridfile/lookups.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/dialogs.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

constexpr int32_t kCapacity = 200000;  // entries and table entries
constexpr std::size_t kLineWidth = 72; // characters of a shown line
constexpr std::size_t kDialogLines = 65534 / (kLineWidth + 2);
constexpr int32_t kContentsDialog = 102, kContentsField = 1122;

// A listing was shown in the text rows (take_listing_in_rows).
bool listing_in_rows = false;
NIMBO_RECORD_RESET(listing_in_rows, listing_in_rows = false);

struct Entry {
    C8 param;
    C4 level;
};

// The present fields at the current hour, by level, then parameter, in
// directory order. False when the hour is not in the file.
bool present_fields(std::vector<Entry>& entries, nimbo::FileListStatus& status) {
    std::vector<int16_t> hours(kCapacity);
    SETFHRFL(hours, SPCBLK.IFHR, kCapacity, status);
    if (status != nimbo::kNoFailure) return false;
    std::vector<C4> levels(kCapacity);
    std::vector<C8> params(kCapacity);
    nimbo::FileListStatus sl, sp;
    GDLVLS(levels, kCapacity, sl);
    GDPRMS(params, kCapacity, sp);
    const int32_t nlv = std::min(DIRSEL.NBRLVL, kCapacity);
    const int32_t npr = std::min(DIRSEL.NBRPRM, kCapacity);
    if (sl == kListEmpty || sp == kListEmpty || nlv <= 0 || npr <= 0) return true;
    const int64_t r0 = DIRSEL.ISTART + hour_records(DIRSEL.NBRFHR) + level_records(DIRSEL.NBRLVL) +
                       param_records(DIRSEL.NBRPRM) +
                       static_cast<int64_t>(DIRSEL.IFH - 1) *
                           ((static_cast<int64_t>(DIRSEL.NBRLVL) * DIRSEL.NBRPRM + 63) / 64) -
                       1;
    std::array<int16_t, 64> words{};
    int64_t k = 0;
    for (int32_t l = 1; l <= nlv; ++l) {
        for (int32_t p = 1; p <= npr; ++p, ++k) {
            if (k % 64 == 0 && !read_directory_words(r0 + 1 + k / 64, words)) words.fill(0);
            if (words[static_cast<std::size_t>(k % 64)] == 0) continue;
            if (entries.size() >= static_cast<std::size_t>(kCapacity)) return true;
            entries.push_back(
                {params[static_cast<std::size_t>(p - 1)], levels[static_cast<std::size_t>(l - 1)]});
        }
    }
    return true;
}

std::vector<std::string> header_lines() {
    SlotRecord slot;
    if (read_slot(FILBLK.current_file, slot))
        FILBLK.slot_name = C45(slot.name.view().substr(0, 45));
    const int32_t index = FILBLK.current_file;
    const std::size_t vlen =
        static_cast<std::size_t>(std::clamp<int32_t>(STSBLK.version_len, 0, 80));
    std::vector<std::string> h(3);
    h[0] = " " + std::string(STSBLK.version_text.view().substr(0, vlen)) + "--GRID FILE" +
           fmt_i(index, 2) + " (FIL" + file_letter(index) + ") --> " +
           std::string(FILBLK.slot_name.view().substr(0, 40));
    h[1] = " MODEL=" + GRDHDR.IMODEL.str() + " FROM " + fmt_i(FILBLK.run_year, 4) + "/" +
           fmt_i(FILBLK.run_month, 2, 2) + "/" + fmt_i(FILBLK.run_day, 2, 2) + "/" +
           fmt_i(FILBLK.run_hour, 2, 2) + "    LISTING FOR FHR=" + fmt_i(PCLBLK.display_hour, 4);
    h[2] = " PARAMETERS SET TO:   LEVEL=" + FHRBLK.display_level.str() +
           "   LAYER=" + SPCBLK.LVL1.str() + "/" + SPCBLK.LVL2.str() +
           "   FHRS=" + fmt_i(SPCBLK.HR1, 4) + "/" + fmt_i(SPCBLK.HR2, 4);
    return h;
}

// Five entries to a line.
void write_entries(nimbo::OwnFile& out, const std::vector<Entry>& entries) {
    std::string line;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        line += " " + entries[k].param.str() + " " + entries[k].level.str();
        if (k % 5 == 4 || k + 1 == entries.size()) {
            out << line << '\n';
            line.clear();
        }
    }
}

// The event lines of ENSPROB.DSP at the current hour, one per entry; false
// when the file does not open. Returns the lines written in `written`.
bool write_ensemble(nimbo::OwnFile& out, std::size_t entries, std::size_t& written) {
    FileReader dsp(resolve("ENSPROB.DSP"));
    if (!dsp) return false;
    const std::string key = fmt_i(SPCBLK.IFHR, 4);
    std::string rec;
    written = 0;
    while (written < entries && std::getline(dsp, rec)) {
        if (!rec.empty() && rec.back() == '\r') rec.pop_back();
        rec.resize(std::max<std::size_t>(rec.size(), 49), ' ');
        if (rec.compare(0, 4, key) != 0) continue;
        int32_t kind = rec[19] >= '0' && rec[19] <= '9' ? rec[19] - '0' : -1;
        float upper = 0, lower = 0;
        try {
            upper = std::stof(rec.substr(21, 14));
            lower = std::stof(rec.substr(35, 14));
        } catch (...) {
            kind = -1;
        }
        out << ensemble_line(rec.substr(5, 8), rec.substr(14, 4), kind, upper, lower) << '\n';
        ++written;
    }
    return true;
}

// One shown line: 72 characters at most.
std::string shown(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    return line;
}

void show_in_dialog(FileReader& in) {
    WDialogLoad(kContentsDialog);
    WDialogPutString(kContentsField, " ");
    std::string buffer, line;
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        // The text buffer holds 885 lines; the rest of a very long listing
        // is left out of the dialog (TEMP.DAT keeps it).
        if (lines++ == kDialogLines) break;
        std::string l = shown(line);
        l.resize(kLineWidth, ' ');
        buffer += l + "\r\n";
    }
    if (CNTWIN || (!STSBLK.file_added && !LSTFLG)) WDialogPutString(kContentsField, buffer);
}

// Shows the listing page by page; true when it ran to the end of the file.
bool show_in_pages(FileReader& in, std::size_t entries, bool ensemble, std::size_t ensemble_lines) {
    WGrTextFont(101, 0, static_cast<float>(PNLBLK.font_size1),
                static_cast<float>(PNLBLK.font_size2));
    const int32_t page = std::max(PNLBLK.text_rows - 17, 1);
    std::size_t total = 0;
    for (;;) {
        gridfile_routes().clrscrn();
        BLVLMLN(4);
        NARFLG = true;
        std::string line;
        for (int32_t k = 0; ensemble || k < page; ++k) {
            BLVLMLN(PNLBLK.row_counter);
            if (!std::getline(in, line)) {
                NARFLG = false;
                return true;
            }
            line = shown(line);
            WTVLMLN(PNLBLK.row_counter, line);
        }
        NARFLG = false;
        total = ensemble ? ensemble_lines + 3 : total + static_cast<std::size_t>(page);
        if (total >= entries) return false;
        WTVLMLN(PNLBLK.row_counter + 1,
                std::string(" ") + " ----------     Press " +
                    "[ENTER] to CONTINUE listing or [X] to STOP    -------");
        // The answer is typed in the command bar; headless it is scripted
        // or blank, so the prompt never waits there.
        C80 answer;
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        nimbo::ignore_status(st); // an answer is always read
        if (answer.upper()[0] == ' ') continue;
        // Anything else ends the listing; a command line typed here (not a
        // word that stops, X among them) is run once the listing is done.
        const std::string typed = answer.trimmed();
        if (!is_typed_quit(answer.upper().view())) {
            hand_on_typed_line(typed);
            WTVLMLN(PNLBLK.row_counter + 2, " THE LISTING HAS ENDED - \"" + typed + "\" RUNS NEXT");
        }
        return false;
    }
}

} // namespace

namespace nimbo {

char file_letter(int32_t index) {
    return static_cast<char>(index < 10 ? index + 48 : index + 55);
}

std::string ensemble_line(const std::string& param, const std::string& level, int32_t kind,
                          float upper, float lower) {
    const std::string lv = level == "0000" ? " SFC" : C4(level).str();
    const std::string name = C8(param).str();
    static const char* const texts[] = {
        " - Prob event below lower limit ", " - Prob event above upper limit ",
        " - Prob event between lower/upper limits ", " - Prob event above lower limit ",
        " - Prob event below upper limit "};
    if (kind < 1 || kind > 5) return " " + name.substr(0, 4) + lv;
    std::string line = " " + name + lv + texts[kind - 1];
    if (kind == 1 || kind == 3 || kind == 4) line += fmt_f(lower, 10, 4);
    if (kind == 2 || kind == 3 || kind == 5) line += fmt_f(upper, 10, 4);
    return line;
}

bool take_listing_in_rows() {
    return std::exchange(listing_in_rows, false);
}

} // namespace nimbo

void MGRDLST(nimbo::ListingStatus& status) {
    trace((ListLine("mgrdlst start ") << SPCBLK.IFHR << PCLBLK.display_hour).str());
    const fs::path temp = resolve("TEMP.DAT");
    nimbo::OwnFile out(temp, std::ios::trunc);
    if (!out) {
        status = kListingUnwritten;
        const std::string text = "TEMP MGRDLST " + fmt_i(2, 4, 4);
        WRTMSG(3, 2, 0, 1, 1, text, static_cast<int16_t>(text.size()));
        trace("mgrdlst end");
        return;
    }
    std::vector<Entry> entries;
    nimbo::FileListStatus looked_up;
    present_fields(entries, looked_up);
    // A file without the hour lists nothing; the listing's status is the
    // lists' written anew below.
    nimbo::ignore_status(looked_up);
    const std::vector<std::string> header = header_lines();
    for (const std::string& h : header)
        runlog::line(h);
    for (const std::string& h : header)
        out << h << '\n';

    std::size_t ensemble_lines = 0;
    bool ensemble = false;
    if (!STSBLK.file_change) {
        ensemble = MSCBLK.ENSPRBLTY && write_ensemble(out, entries.size(), ensemble_lines);
        if (!ensemble) write_entries(out, entries);
    }
    out.close();

    FileReader in(temp);
    if (AUTFLG && LSTFLG) { // asked for by an unattended line: its output
        for (std::string line; std::getline(in, line);)
            outcome::listing(shown(line));
        in.clear();
        in.seekg(0);
    }
    bool finished = true;
    if (CNTWIN || AUTFLG || STSBLK.file_change) {
        show_in_dialog(in);
    } else {
        finished = show_in_pages(in, entries.size(), ensemble, ensemble_lines);
        listing_in_rows = true;
    }
    in.close();
    // A listing stopped before its end leaves no TEMP.DAT behind.
    if (!finished) {
        std::error_code ec;
        fs::remove(temp, ec);
    }

    char lists = '1';
    SAVLVTM(lists);
    status = lists == '0' ? nimbo::kNoFailure : nimbo::kListsNotRewritten;
    trace("mgrdlst end");
}
