/*
 * Supplies the steps a directory builder runs in turn: take a slot, open and check the data file,
 * gather its slots into DirectoryLists, derive the navigation, write the directory and publish the
 * result. A header's values go from PgdHeader into the global blocks, from there into a
 * SlotRecord, and come back from that record when the slot is reused. settle_lists must run before
 * write_directory, which relies on its sorted lists, counts and limits, and navigate_file_grid
 * must also come first because the slot record stores the navigation. finish_build comes last and
 * compares the outcome with a note taken at the start. Failures are logged where they are found
 * and handed back as a status, a step or a fault text, an empty text meaning no fault.
 */
#include "gridfile/buildsteps.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/description_check.h"
#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/state/run_flags.h"
#include "core/text/charpack.h"
#include "core/text/datetime.h"
#include "gridfile/routes.h"
#include "gridfile/statuses.h"
#include "kit/messagebox.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"

namespace nimbo {

// Only these six values decide whether two files share a navigation. The window, the grid size and
// the first point are not among them, so a file that differs in those alone does not count as
// another grid.
NavNote note_navigation() {
    return {NAVBLK.IPJTYP, NAVBLK.GLONVT, NAVBLK.GPOLEI,
            NAVBLK.GPOLEJ, NAVBLK.GMESHL, NAVBLK.TRULAT};
}

// An empty setting stays empty, which leaves the file name without a directory in front; otherwise
// the result ends in exactly the separator it had or in an added backslash.
std::string data_directory() {
    std::string dir = DIRBLK.data_dir.trimmed();
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

std::string data_file_path(const C60& name) {
    const std::string n(name.left_justified().trimmed());
    // A name with a drive, such as D:\RUN.DAT, is taken as complete; RUN.DAT with the data
    // directory C:\DATA becomes C:\DATA\RUN.DAT. Both are cut at 200 characters.
    if (n.find(":\\") != std::string::npos) return n.substr(0, 200);
    return (data_directory() + n).substr(0, 200);
}

// Slot 0 from find_slot means that none can be had, the one case that returns false. istart is
// changed only when a stored directory is reusable; for a new slot the builder sets it later from
// next_free.
bool take_slot(SlotStart& s, int32_t& istart) {
    s = SlotStart{};
    const SlotChoice choice = find_slot(FILBLK.slot_name);
    if (choice.slot == 0) {
        show_error("ERROR - FILE NOT FOUND - LIMIT 99");
        return false;
    }
    s.slot = choice.slot;
    FILBLK.current_file = static_cast<int16_t>(s.slot);
    SlotRecord old;
    // An unreadable slot record or a stored count below 3 is treated like a new slot. header_fault
    // lets a count of 2 through, so a file with one grid per group has its directory built anew on
    // each opening.
    if (choice.existing && read_slot(s.slot, old) && old.NRECFL >= 3) {
        state_from_slot(old);
        read_gds(s.slot, s.stored_kgds);
        s.stored_lstrec = old.LSTREC;
        s.stored_nrecfl = old.NRECFL;
        istart = old.ISTART;
        s.reusable = true;
    }
    return true;
}

// The counterpart of slot_from_state: a value added to one must be added to the other, or a reused
// slot would run with what the previous file left. The name, ISTART and IGDREC are not restored
// here; take_slot hands ISTART back itself.
void state_from_slot(const SlotRecord& s) {
    GRDHDR.IMODEL = s.IMODEL;
    GRDHDR.IGDSIZ = s.IGDSIZ;
    GRDHDR.IXS = s.IXS;
    GRDHDR.IXE = s.IXE;
    GRDHDR.JYS = s.JYS;
    GRDHDR.JYE = s.JYE;
    GRDHDR.NRECFL = s.NRECFL;
    GRDHDR.LSTREC = s.LSTREC;
    FILBLK.run_year = s.LYT;
    FILBLK.run_month = s.LMT;
    FILBLK.run_day = s.LDT;
    FILBLK.run_hour = s.HR;
    FILBLK.IFLNTH = s.IFLNTH;
    NAVBLK.IPJTYP = s.IPJTYP;
    // These go to the file's own set in NAVBLK, not to the live words of the same names;
    // finish_build copies them over.
    NAVBLK.file = {s.GLONVT, s.GPOLEI, s.GPOLEJ, s.GMESHL, s.TRULAT};
    NAVBLK.ALAT11 = s.ALAT11;
    NAVBLK.ALON11 = s.ALON11;
    NAVBLK.IMAX = s.IMAX;
    NAVBLK.JMAX = s.JMAX;
    DIRSEL.NBRPRM = s.NBRPRM;
    DIRSEL.NBRLVL = s.NBRLVL;
    DIRSEL.NBRFHR = s.NBRFHR;
    KGDBLK.WAFSFLG = s.WAFSFLG;
    OBSFLG = s.OBSFLG;
    MSCBLK.ENSPRBLTY = s.ENSPRBLTY;
}

// Takes nearly everything from the global blocks, so they must be complete: the counts from
// settle_lists, the run date from note_run and the navigation from navigate_file_grid.
SlotRecord slot_from_state(const C60& name, int32_t istart, int32_t igdrec) {
    SlotRecord s;
    s.name = name;
    s.NRECFL = GRDHDR.NRECFL;
    s.ISTART = istart;
    s.IMODEL = GRDHDR.IMODEL;
    s.LYT = FILBLK.run_year;
    s.LMT = FILBLK.run_month;
    s.LDT = FILBLK.run_day;
    s.HR = FILBLK.run_hour;
    s.IGDSIZ = GRDHDR.IGDSIZ;
    s.IXS = GRDHDR.IXS;
    s.IXE = GRDHDR.IXE;
    s.JYS = GRDHDR.JYS;
    s.JYE = GRDHDR.JYE;
    s.LSTREC = GRDHDR.LSTREC;
    s.IFLNTH = FILBLK.IFLNTH;
    s.IGDREC = static_cast<int16_t>(igdrec);
    s.IPJTYP = NAVBLK.IPJTYP;
    s.GLONVT = NAVBLK.file.GLONVT;
    s.GPOLEI = NAVBLK.file.GPOLEI;
    s.GPOLEJ = NAVBLK.file.GPOLEJ;
    s.GMESHL = NAVBLK.file.GMESHL;
    s.TRULAT = NAVBLK.file.TRULAT;
    s.ALAT11 = NAVBLK.ALAT11;
    s.ALON11 = NAVBLK.ALON11;
    s.IMAX = NAVBLK.IMAX;
    s.JMAX = NAVBLK.JMAX;
    s.NBRPRM = DIRSEL.NBRPRM;
    s.NBRLVL = DIRSEL.NBRLVL;
    s.NBRFHR = DIRSEL.NBRFHR;
    s.WAFSFLG = KGDBLK.WAFSFLG;
    s.OBSFLG = OBSFLG;
    s.ENSPRBLTY = MSCBLK.ENSPRBLTY;
    return s;
}

// NRECFL is not copied here, and neither is the run date: open_data_file sets the first itself and
// note_run the second.
void header_to_state(const PgdHeader& h) {
    GRDHDR.IMODEL = h.IMODEL;
    GRDHDR.IGDSIZ = h.IGDSIZ;
    GRDHDR.IXS = h.IXS;
    GRDHDR.IXE = h.IXE;
    GRDHDR.JYS = h.JYS;
    GRDHDR.JYE = h.JYE;
    GRDHDR.LSTREC = h.LSTREC;
}

bool keeps_directory(const SlotStart& start, const OpenedFile& f) {
    // A damaged slot count would place every grid of the kept directory
    // elsewhere: the directory is built again, and the walk says why.
    const bool keeps = start.reusable && start.stored_lstrec == f.first.LSTREC &&
                       start.stored_nrecfl == f.first.NRECFL && !f.ensemble;
    KGDBLK.KGDS = keeps ? start.stored_kgds : f.first.kgds;
    return keeps;
}

// Opens the file twice, because the true record length is known only once the first kPgdFirstRead
// bytes are decoded. The step returned tells the caller how far it came; for kHeader the reason is
// in f.fault, and for kCutShort it has already been logged and shown.
OpenStep open_data_file(const C60& name, const PgdVersion& version, OpenedFile& f) {
    f.full = data_file_path(name);
    FILBLK.full_path = f.full;
    FILBLK.data_open = false;
    f.rec.assign(kPgdFirstRead, 0);
    if (!f.data.open(resolve(f.full), kPgdFirstRead, DirectFile::Mode::Read) ||
        !f.data.read(1, f.rec))
        return OpenStep::kFirstRecord;
    PgdHeader& h = f.first;
    pgd_get_header(f.rec, h);
    f.ensemble = h.ensemble == 1;
    f.layout = version.layout(h.IXS, h.IXE, h.JYS, h.JYE, h.IGDSIZ, f.ensemble);
    f.fault = header_fault(h, f.layout.IGDREC, f.layout.IFLNTH,
                           version.header_bytes(h.NRECFL, f.ensemble));
    // Tested only when the header itself has no fault, so the message names the first thing wrong.
    if (f.fault.empty()) f.fault = window_outside_grid(h.kgds, h.IXS, h.IXE, h.JYS, h.JYE);
    if (!f.fault.empty()) return OpenStep::kHeader;

    // The header reaches the shared blocks only after it has passed the checks; a refused one
    // leaves GRDHDR as it was.
    header_to_state(h);
    GRDHDR.NRECFL = h.NRECFL;
    FILBLK.packed_words = f.layout.W;
    MSCBLK.ENSPRBLTY = f.ensemble;
    // Fits 16 bits, since header_fault has refused record lengths above 32767.
    FILBLK.IFLNTH = static_cast<int16_t>(f.layout.IFLNTH);
    FILBLK.reader_reclen = f.layout.IFLNTH;
    // Emptied and resized to a whole record: the bytes of the first read are gone, so a walk has
    // to read record 1 again.
    f.rec.assign(static_cast<std::size_t>(f.layout.IFLNTH), 0);
    if (!f.data.open(resolve(f.full), static_cast<std::size_t>(f.layout.IFLNTH),
                     DirectFile::Mode::Read))
        return OpenStep::kReopen;
    // The length of its records follows from the grid size word and the
    // window: damaged, they would have the file's records longer than they
    // are.
    if (refuse_cut_file("THE DATA FILE " + name.trimmed(), int64_t{h.LSTREC} * f.layout.IFLNTH,
                        file_bytes(f.data.path()),
                        "ITS GRID SIZE (BYTES 4-7) " + std::to_string(h.IGDSIZ) + " OR " +
                            window_words(h.IXS, h.IXE, h.JYS, h.JYE).substr(4) +
                            " IS DAMAGED: THEY MAKE EACH OF ITS " + std::to_string(h.LSTREC) +
                            " RECORDS (BYTES 20-23) " + std::to_string(f.layout.IFLNTH) +
                            " BYTES LONG") != nimbo::kNoFailure)
        return OpenStep::kCutShort;
    return OpenStep::kDone;
}

// Writes a pair of lines for each code from the given one up to 990: 988 gives three pairs, 989
// two. Code 0 gives one pair without a number. The status is kOpenError whatever the code.
FileStatus open_failure(std::string_view builder, const C60& name, int32_t code) {
    do {
        runlog::line(std::string(builder) + " : " + (code != 0 ? std::to_string(code) + " " : "") +
                     "ERROR OPENING GRID FILE:  " + name.trimmed());
        WTVLMLN(1, " ERROR OPENING GRID FILE:  " + name.trimmed());
    } while (code != 0 && ++code <= 990);
    return kOpenError;
}

// The slot record takes its run date from these words, so this must run before write_directory.
void note_run(const PgdHeader& first) {
    FILBLK.run_year = first.year;
    FILBLK.run_month = first.month;
    FILBLK.run_day = first.day;
    FILBLK.run_hour = first.hour;
    runlog::line((ListLine(" GSZ,XS/E,YS/E=")
                  << first.IGDSIZ << first.IXS << first.IXE << first.JYS << first.JYE)
                     .str());
}

// Returns the first fault found, or an empty text. The window comes first because the record
// length tested further down is derived from it.
std::string header_fault(const PgdHeader& h, int32_t igdrec, int32_t iflnth, int64_t header_bytes) {
    if (std::string fault = window_fault(h.IXS, h.IXE, h.JYS, h.JYE); !fault.empty()) return fault;
    if (h.NRECFL < 2)
        return "ITS SLOTS PER RECORD GROUP (BYTES 16-19) ARE " + std::to_string(h.NRECFL) +
               ": A GROUP HOLDS ITS HEADER AND ONE GRID AT LEAST";
    if (igdrec < 1) return "ITS GRID SIZE (BYTES 4-7) IS " + std::to_string(h.IGDSIZ) + ": BELOW 1";
    // The record length follows from the grid size word and the window: a
    // window that disagrees with the grid size gives records no header fits.
    const std::string sizes = "ITS GRID SIZE (BYTES 4-7) " + std::to_string(h.IGDSIZ) + " AND " +
                              window_words(h.IXS, h.IXE, h.JYS, h.JYE).substr(4) +
                              " GIVE RECORDS OF " + std::to_string(iflnth) + " BYTES";
    // The upper limit is the largest value the 16-bit IFLNTH of the shared state can hold.
    if (iflnth < 1 || iflnth > 32767) return sizes + ", WHERE A RECORD HOLDS 1 TO 32767";
    // A group's slot entries are all read from its one header record, so the header must fit: 640
    // bytes of header in records of 600 is refused.
    if (header_bytes > iflnth)
        return sizes + ", TOO SHORT FOR ITS HEADER OF " + std::to_string(header_bytes) +
               " BYTES (" + std::to_string(h.NRECFL) + " SLOTS PER GROUP, BYTES 16-19)";
    if (h.LSTREC < 1)
        return "ITS LAST RECORD IN USE (BYTES 20-23) IS " + std::to_string(h.LSTREC) +
               ": NO RECORD IS IN USE";
    return {};
}

// Gives the reason first, in the log and in a box, then the usual open-error lines, so the status
// is that of open_failure.
FileStatus refuse_header(std::string_view builder, const C60& name, const std::string& fault,
                     int32_t code) {
    const std::string text = "THE DATA FILE " + name.trimmed() + " CANNOT BE READ: " + fault;
    runlog::line(std::string(builder) + " : " + text);
    show_error(text);
    return open_failure(builder, name, code);
}

std::string run_date_words(int32_t year, int32_t month, int32_t day, int32_t hour) {
    return "(BYTES 24-31: YEAR, MONTH, DAY, HOUR) " + std::to_string(year) + " " +
           std::to_string(month) + " " + std::to_string(day) + " " + std::to_string(hour);
}

std::string slot_after_count(int32_t nrecfl, int64_t record_number, int32_t k,
                             std::string_view param, const C4& level, int16_t hour) {
    // Demands at least one character other than a blank and nothing outside printable ASCII. Bytes
    // that fail this, in the name or the level, are not taken for a field and the result is empty,
    // meaning no fault.
    const auto printable = [](std::string_view t) {
        return t.find_first_not_of(' ') != std::string_view::npos &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= ' ' && c <= '~'; });
    };
    if (!printable(param) || !printable(level.view())) return {};
    // Cannot miss: printable has already found a character that is not blank.
    const std::string_view name = param.substr(0, param.find_last_not_of(' ') + 1);
    return "ITS SLOTS PER RECORD GROUP (BYTES 16-19) ARE " + std::to_string(nrecfl) +
           ", BUT HEADER RECORD " + std::to_string(record_number) + " HOLDS A FIELD (" +
           std::string(name) + " " +
           (level == "0000" ? std::string("SFC") : stored_level_word(level).trimmed()) + " HOUR " +
           std::to_string(hour) + ") IN SLOT " + std::to_string(k) +
           " AFTER THEM: THE SLOT COUNT IS DAMAGED";
}

void show_error(const std::string& text) {
    WMessageBox(kButtonsOk, kIconStop, 1, text, "Error");
}

nimbo::OwnFile start_ensprob() {
    const std::filesystem::path p = resolve("ENSPROB.DSP");
    // With an error code the removal does not throw, and a file that is not there is no error.
    std::error_code ec;
    std::filesystem::remove(p, ec);
    return nimbo::OwnFile(p, std::ios::trunc);
}

std::string ensprob_line(int16_t hour, const C8& param, const C4& level, int16_t kind, float lower,
                         float upper) {
    return fmt_i(hour, 4) + " " + param.str() + " " + level.str() + " " + fmt_i(kind, 1) + " " +
           fmt_f(lower, 14, 5) + " " + fmt_f(upper, 14, 5);
}

void log_description(std::string_view lead, const Kgds& K) {
    ListLine l(lead);
    for (const int32_t w : K)
        l << w;
    runlog::line(l.str());
}

// A header uses the same entry type as a field: the model stands in the place of the parameter,
// the grid size in that of the level and jye in that of the hour. It enters none of the distinct
// lists, and write_directory passes over it by its header flag.
void DirectoryLists::add_header(const C4& model, int32_t igdsiz, int16_t jye, int64_t pointer) {
    C4 size_word;
    // Lowest byte first, whatever the machine: 6045 is hex 179D and gives the bytes 9D, 17, 00,
    // 00.
    for (int b = 0; b < 4; ++b)
        size_word[b] = static_cast<char>(static_cast<uint32_t>(igdsiz) >> (8 * b));
    slots.push_back({C8(model.view()), size_word, jye, pointer, true});
}

void DirectoryLists::add_field(const C8& param, C4 level, int16_t hour, int64_t pointer) {
    // Changed before the search, so that both spellings of the surface count as one level.
    if (level == "0000") level = " SFC";
    // The lists hold each value once in the order first met; sort_lists orders them later. A
    // repeated field adds nothing to them but still gets its own slot entry.
    if (std::find(params.begin(), params.end(), param) == params.end()) params.push_back(param);
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    if (std::find(hours.begin(), hours.end(), hour) == hours.end()) hours.push_back(hour);
    slots.push_back({param, level, hour, pointer, false});
}

namespace {

// The distinct lists in the directory's order (mode "C": a blank sorts
// below every character).
void sort_lists(std::vector<C8>& params, std::vector<C4>& levels, std::vector<int16_t>& hours) {
    // The sort routines work on integers that carry the characters, so the bytes are copied out
    // and back unchanged. The 16-bit counts passed below hold because settle_lists has refused
    // longer lists.
    std::vector<int64_t> p(params.size());
    for (std::size_t k = 0; k < p.size(); ++k)
        std::memcpy(&p[k], params[k].data(), 8);
    ORDER8(p.data(), static_cast<int32_t>(p.size()), 'C');
    for (std::size_t k = 0; k < p.size(); ++k)
        std::memcpy(params[k].data(), &p[k], 8);
    std::vector<int32_t> l(levels.size());
    for (std::size_t k = 0; k < l.size(); ++k)
        std::memcpy(&l[k], levels[k].data(), 4);
    ORDER4(l.data(), static_cast<int16_t>(l.size()), 'C');
    for (std::size_t k = 0; k < l.size(); ++k)
        std::memcpy(levels[k].data(), &l[k], 4);
    ORDER2(hours.data(), static_cast<int16_t>(hours.size()));
}

// The navigation of a custom display grid in place of the file's.
void custom_navigation() {
    const Kgds& K = KGDBLK.custom_KGDS;
    // Counts the words from 1, so k(1) is K[0]. Angles are in thousandths of a degree: deg(45000)
    // is 45.0.
    auto k = [&](int n) { return K[n - 1]; };
    auto deg = [](int32_t v) { return static_cast<float>(v) * 0.001f; };
    switch (k(1)) {
    case 0:
        NAVBLK.IPJTYP = "LTLN";
        break;
    case 1:
        NAVBLK.IPJTYP = "MERC";
        break;
    case 3:
        NAVBLK.IPJTYP = "NLCC";
        break;
    case 5:
        NAVBLK.IPJTYP = "NPST";
        break;
    default:
        break;
    }
    NAVBLK.IMAX = static_cast<int16_t>(k(2));
    NAVBLK.JMAX = static_cast<int16_t>(k(3));
    NAVBLK.row_ratio = 1;
    // Longitudes of these grids are folded and change sign: a folded value of -95000 becomes 95.0.
    if (k(1) != 0) {
        NAVBLK.ALAT11 = deg(k(4));
        NAVBLK.GLONVT = -deg(fold_lon(k(7)));
        NAVBLK.ALON11 = -deg(fold_lon(k(5)));
        NAVBLK.GMESHL = deg(k(8));
        // Tests the projection word, so the switch above must have set it already. A tenth word of
        // 128 selects true latitude -60, any other 60.
        if (NAVBLK.IPJTYP == "NPST") {
            const bool south = k(10) == 128;
            NAVBLK.TRULAT = south ? -60.0f : 60.0f;
            gridfile_routes().description_pole(K, NAVBLK.GPOLEI, NAVBLK.GPOLEJ);
        } else {
            NAVBLK.TRULAT = deg(k(12));
            NAVBLK.GPOLEI = NAVBLK.GPOLEJ = 0;
        }
    } else {
        // For this projection the shared words carry other description words, and the longitude is
        // neither folded nor negated. fixed_interval is derived from GMESHL and has to follow it.
        NAVBLK.GLONVT = deg(k(5));
        NAVBLK.TRULAT = deg(k(7));
        NAVBLK.GMESHL = static_cast<float>(k(9)) * kNinth;
        NAVBLK.fixed_interval = NAVBLK.GMESHL * 1000.0f;
        NAVBLK.GPOLEI = NAVBLK.GPOLEJ = 1.0f;
    }
}

} // namespace

// Sets the counts, sorts the lists and checks the limits between the walk and write_directory. The
// sorted positions fix where each pointer goes, so the lists must not change afterwards. The
// counts in DIRSEL are set even when the file is refused.
FileStatus settle_lists(DirectoryLists& d, int32_t max_dir, std::span<int16_t> work, const C60& name) {
    DIRSEL.NBRPRM = static_cast<int32_t>(d.params.size());
    DIRSEL.NBRLVL = static_cast<int32_t>(d.levels.size());
    DIRSEL.NBRFHR = static_cast<int32_t>(d.hours.size());
    // The sorts take 16-bit counts of levels and hours.
    if (d.levels.size() > 32767 || d.hours.size() > 32767) {
        runlog::line(" MAX DIRECTORY SIZE EXCEEDED >>");
        WTVLMLN(1, " DIRECTORY TOO LARGE: " + name.trimmed());
        return kFileFailed;
    }
    sort_lists(d.params, d.levels, d.hours);

    // Limits of the pointer words and blocks: refused, never wrapped.
    const int64_t npw = pointer_words(DIRSEL.NBRPRM, DIRSEL.NBRLVL);
    // Tested against the caller's limit and the real length of work, because write_directory fills
    // and writes npw words of that buffer for each hour.
    if (npw > max_dir || npw > static_cast<int64_t>(work.size())) {
        runlog::line((ListLine(" MAX DIRECTORY SIZE EXCEEDED >>") << max_dir).str());
        WTVLMLN(1, " DIRECTORY TOO LARGE: " + name.trimmed());
        return kFileFailed;
    }
    // Only field pointers are stored in the 16-bit blocks, so headers are left out of the maximum.
    // A pointer of 32768 would come out as -32768.
    int64_t top = 0;
    for (const SlotEntry& e : d.slots)
        if (!e.header) top = std::max(top, e.pointer);
    if (top > 32767) {
        runlog::line(
            (ListLine(" GRID POINTER ABOVE 32767 >>") << static_cast<long long>(top)).str());
        WTVLMLN(1, " TOO MANY GRIDS IN FILE: " + name.trimmed());
        return kFileFailed;
    }
    return nimbo::kNoFailure;
}

// Writes the slot record and description, then the hour, level and parameter tables, then one
// pointer block per hour in the order of d.hours. It expects the counts and sorted lists that
// settle_lists leaves.
void write_directory(int32_t slot, const C60& name, int32_t istart, int32_t igdrec,
                     const DirectoryLists& d, std::span<int16_t> work, int32_t& next_free) {
    write_slot(slot, slot_from_state(name, istart, igdrec));
    write_gds(slot, KGDBLK.KGDS);

    std::map<C8, int32_t> pidx;
    std::map<C4, int32_t> lidx;
    for (std::size_t i = 0; i < d.params.size(); ++i)
        pidx[d.params[i]] = static_cast<int32_t>(i);
    for (std::size_t i = 0; i < d.levels.size(); ++i)
        lidx[d.levels[i]] = static_cast<int32_t>(i);
    write_tables(next_free, d.hours, d.levels, d.params, {});
    const int64_t npw = pointer_words(DIRSEL.NBRPRM, DIRSEL.NBRLVL);
    int32_t inventory_errors = 0;
    std::string first_error;
    for (const int16_t hour : d.hours) {
        // Refilled for each hour, otherwise a field absent at this hour would keep the pointer of
        // the hour before. Zero can stand for no grid because the walk numbers its kept slots from
        // 1.
        std::fill_n(work.begin(), npw, int16_t{0});
        for (const SlotEntry& e : d.slots) {
            if (e.header || e.hour != hour) continue;
            const auto p = pidx.find(e.param);
            const auto l = lidx.find(e.level);
            // add_field enters each field in the lists, so a miss means that lists and slots
            // disagree. The field is left out and the rest of the directory is still written.
            if (p == pidx.end() || l == lidx.end()) {
                const std::string field =
                    e.param.trimmed() + "," + e.level.str() + "," + std::to_string(e.hour);
                runlog::line("ERROR CREATING FIELD INVENTORY -- ");
                runlog::line("FILE= " + name.trimmed());
                runlog::line("FIELD:  NAME,LEVEL,HOUR= " + field);
                if (inventory_errors++ == 0) first_error = field;
                continue;
            }
            // One row of parameters per level: with 12 parameters, level 3 and parameter 5, both
            // counted from 0, go to word 3 * 12 + 5 = 41. If a field occurs twice at an hour, the
            // later slot replaces the earlier.
            work[static_cast<std::size_t>(l->second) * d.params.size() + p->second] =
                static_cast<int16_t>(e.pointer);
        }
        write_tables(next_free, {}, {}, {}, work.first(static_cast<std::size_t>(npw)));
    }
    // One box after the loop, with the count and the first field; each one is in the log.
    if (inventory_errors > 0)
        show_error("INVENTORY ERROR AT " + std::to_string(inventory_errors) +
                   " FIELD(S) - FIRST FIELD: NAME,LEVEL,HOUR = " + first_error);
}

// A missing or unreadable file gives 0 instead of an exception, which refuse_cut_file then treats
// as too short for any need above 0.
int64_t file_bytes(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

FileStatus refuse_cut_file(const std::string& file, int64_t need, int64_t have,
                       std::string_view otherwise) {
    // Only a shortage is refused: a file of exactly the needed length, or a longer one, passes.
    if (have >= need) return nimbo::kNoFailure;
    const std::string text = file + " ENDS BEFORE ITS RECORDS DO: THEY NEED " +
                             std::to_string(need) + " BYTES, IT HOLDS " + std::to_string(have) +
                             " - IT WAS CUT SHORT" +
                             (otherwise.empty() ? "" : ", OR " + std::string(otherwise));
    runlog::line(text);
    WTVLMLN(1, text);
    show_error(text);
    return kCutShort;
}

std::string projection_fault(const Kgds& K) {
    switch (K[kgds::kProjection]) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
        return {};
    default:
        return "ITS PROJECTION (WORD 1) IS " + std::to_string(K[kgds::kProjection]) +
               ", NONE THE PROGRAM DRAWS: 0 LATITUDE/LONGITUDE, 1 MERCATOR, 3 LAMBERT CONFORMAL, "
               "4 GAUSSIAN, 5 POLAR STEREOGRAPHIC";
    }
}

// Tests the lower limit of the starts and the upper limit of the ends, both inclusive: columns 1
// to 93 of 93 pass, 1 to 94 do not. Whether a start lies before its end is not tested here.
std::string window_outside_grid(const Kgds& K, int16_t ixs, int16_t ixe, int16_t jys, int16_t jye) {
    if (ixs >= 1 && jys >= 1 && ixe <= K[kgds::kNx] && jye <= K[kgds::kNy]) return {};
    return window_words(ixs, ixe, jys, jye) + " LIES OUTSIDE ITS GRID OF " +
           std::to_string(K[kgds::kNx]) + " COLUMNS (WORD 2) AND " + std::to_string(K[kgds::kNy]) +
           " ROWS (WORD 3)";
}

FileStatus navigate_file_grid(Kgds& K, NavRules rules, const C60& name) {
    // A description with impossible numbers would place the field anywhere
    // (or nowhere): the file is refused before anything navigates by it.
    if (const std::string fault = description_fault(K); !fault.empty()) {
        const std::string text =
            "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: " + fault + " - " + name.trimmed();
        runlog::line(text);
        show_error(text);
        return kNavigationImpossible;
    }
    // Needs GRDHDR.IMODEL from header_to_state. A result other than 0 skips both the projection
    // test and the look-up in the grid table.
    const int32_t wafs = wafs_kind(K, GRDHDR.IMODEL, rules);
    // A projection the navigation does not know would leave the grid placed
    // as the last file's was.
    if (const std::string fault = wafs != 0 ? std::string() : projection_fault(K); !fault.empty()) {
        const std::string text =
            "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: " + fault + " - " + name.trimmed();
        runlog::line(text);
        show_error(text);
        return kNavigationImpossible;
    }
    if (wafs != 0) {
        runlog::line(wafs == 1 ? "WAFS GRID VERSION 1" : "WAFS GRID VERSION 2");
    } else {
        if (const std::string fault = grid_table_fault(); !fault.empty()) {
            runlog::line(fault);
            show_error(fault);
            return kGridTableMissing;
        }
        if (!FileReader(resolve("GRIB\\GRID.DAT"))) {
            runlog::line("*** UNABLE TO OPEN GRIB\\GRID.DAT ");
            return kGridTableMissing;
        }
        // The grid number on the matching line is not used.
        if (int32_t grid = 0; !find_grid_number(GRDHDR.IMODEL[3], grid)) {
            const std::string text =
                "GRID TYPE IS NOT LISTED IN GRID.DAT, UNABLE TO USE: " + name.trimmed();
            runlog::line(text);
            show_error(text);
            return kGridNotListed;
        }
    }
    // An unknown projection keeps the projection word and values.
    apply_grid_navigation(derive_grid_navigation(K, GRDHDR.IMODEL, rules));
    return nimbo::kNoFailure;
}

// Publishes the grid in three steps whose order matters: the file's own navigation to CNTBLK, then
// to the live words of NAVBLK with a saved copy, and last the custom grid over the live words if
// one is in use. CNTBLK and the saved copy thus describe the file's grid even when a custom one is
// displayed.
FileStatus finish_build(const NavNote& before, int32_t istart, bool custom, int32_t& nx, int32_t& ny) {
    const GridNav& f = NAVBLK.file;
    CNTBLK.IXS = GRDHDR.IXS;
    CNTBLK.IXE = GRDHDR.IXE;
    CNTBLK.JYS = GRDHDR.JYS;
    CNTBLK.JYE = GRDHDR.JYE;
    CNTBLK.IMAX = NAVBLK.IMAX;
    CNTBLK.JMAX = NAVBLK.JMAX;
    CNTBLK.IPJTYP = NAVBLK.IPJTYP;
    CNTBLK.GLONVT = f.GLONVT;
    CNTBLK.GPOLEI = f.GPOLEI;
    CNTBLK.GPOLEJ = f.GPOLEJ;
    CNTBLK.GMESHL = f.GMESHL;
    CNTBLK.TRULAT = f.TRULAT;
    CNTBLK.ALAT11 = NAVBLK.ALAT11;
    CNTBLK.ALON11 = NAVBLK.ALON11;
    // Positions of two opposite window corners, first (IXS, JYS) and then (IXE, JYE), computed
    // from the file's own navigation.
    W3FB05(static_cast<float>(GRDHDR.IXS), static_cast<float>(GRDHDR.JYS), f.GMESHL, f.GLONVT,
           NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, CNTBLK.lat_start,
           CNTBLK.lon_start);
    W3FB05(static_cast<float>(GRDHDR.IXE), static_cast<float>(GRDHDR.JYE), f.GMESHL, f.GLONVT,
           NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, CNTBLK.lat_end, CNTBLK.lon_end);

    NAVBLK.GLONVT = f.GLONVT;
    NAVBLK.GPOLEI = f.GPOLEI;
    NAVBLK.GPOLEJ = f.GPOLEJ;
    NAVBLK.GMESHL = f.GMESHL;
    NAVBLK.TRULAT = f.TRULAT;
    NAVBLK.IXS = GRDHDR.IXS;
    NAVBLK.IXE = GRDHDR.IXE;
    NAVBLK.JYS = GRDHDR.JYS;
    NAVBLK.JYE = GRDHDR.JYE;
    // Both ends count: columns 10 to 93 make 84.
    NAVBLK.display_nx = NAVBLK.IXE - NAVBLK.IXS + 1;
    NAVBLK.display_ny = NAVBLK.JYE - NAVBLK.JYS + 1;
    NAVBLK.model = GRDHDR.IMODEL;
    // Kept for the way back from a custom grid.
    OPNSTA.own_navigation = NAVBLK;
    // Takes effect only if the caller allows it and a custom grid is switched on. The window then
    // becomes the whole custom grid, from 1 to IMAX and 1 to JMAX, and the sizes returned in nx
    // and ny follow it.
    if (custom && KGDBLK.CGRFLG) {
        log_description(" GRID DESCRIPTION SECTION USER =    ", KGDBLK.custom_KGDS);
        custom_navigation();
        NAVBLK.IXS = 1;
        NAVBLK.IXE = NAVBLK.display_nx = NAVBLK.IMAX;
        NAVBLK.JYS = 1;
        NAVBLK.JYE = NAVBLK.display_ny = NAVBLK.JMAX;
    }
    nx = NAVBLK.display_nx;
    ny = NAVBLK.display_ny;
    SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
    DIRSEL.ISTART = istart;
    // A rebuilt directory invalidates the look-up cache.
    DIRSEL.IFH = -99;
    DIRSEL.ILV = -99;
    DIRSEL.IPRFL = -99;
    DIRSEL.cached_level = "....";
    DIRSEL.cached_hour = -9876;
    // Compared after the custom grid has been applied, so what counts is the navigation now in
    // force, not necessarily the file's.
    return note_navigation() == before ? kNoFailure : kFileOpenedOtherGrid;
}

} // namespace nimbo
