#include "gridfile/builder_v2.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/binio.h"
#include "core/charpack.h"
#include "core/earth.h"
#include "core/fortran_format.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/navaids.h"
#include "shell/records.h"
#include "shell/textrows.h"
#include "shell/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// Failure codes of the build before they become 999.
enum BuildStatus : int32_t { kOpenError = 1, kGridNotListed = 2, kGridTableMissing = 3 };

struct SlotEntry {
    C8 param;
    C4 level;
    int16_t hour = 0;
    int64_t pointer = 0; // slot position over all groups
    bool header = false; // slot 1 of its group
};

// The navigation noted at the start, to tell whether the grid changed.
struct NavNote {
    C4 word;
    float GLONVT, GPOLEI, GPOLEJ, GMESHL, TRULAT;
    bool operator==(const NavNote&) const = default;
};
NavNote note_navigation() {
    return {NAVBLK.IPJTYP, NAVBLK.GLONVT, NAVBLK.GPOLEI,
            NAVBLK.GPOLEJ, NAVBLK.GMESHL, NAVBLK.TRULAT};
}

// Longitude in thousandths of a degree, folded to -180000..180000.
int32_t fold_lon(int32_t x) {
    return x > 180000 ? x - 360000 : x;
}
constexpr float kNinth = 0.11111111f; // km from thousandths of a degree

// The data file's full path: the name as it stands when it holds ":\",
// else below the data directory.
std::string full_path_of(const C60& name) {
    const std::string n(name.left_justified().trimmed());
    if (n.find(":\\") != std::string::npos) return n.substr(0, 200);
    std::string dir = DIRBLK.data_dir.trimmed();
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return (dir + n).substr(0, 200);
}

// The slot record as the state of the open file (a reused directory).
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

void header_to_state(const PgdHeader& h) {
    GRDHDR.IMODEL = h.IMODEL;
    GRDHDR.IGDSIZ = h.IGDSIZ;
    GRDHDR.IXS = h.IXS;
    GRDHDR.IXE = h.IXE;
    GRDHDR.JYS = h.JYS;
    GRDHDR.JYE = h.JYE;
    GRDHDR.LSTREC = h.LSTREC;
}

void show_error(const std::string& text) {
    WMessageBox(kButtonsOk, kIconStop, 1, text, "Error");
}

// Refuses a header whose words cannot describe a readable file; the reason
// goes to the log. Empty when the header is sound.
std::string header_fault(const PgdHeader& h, const PgdLayout& l) {
    if (h.IXE <= h.IXS || h.JYE <= h.JYS) return "EMPTY OR REVERSED WINDOW";
    if (h.NRECFL < 2) return "FEWER THAN 2 SLOTS PER RECORD GROUP";
    if (l.IGDREC < 1) return "GRID SIZE WORD BELOW 1";
    if (l.IFLNTH < 1 || l.IFLNTH > 32767) return "RECORD LENGTH OUT OF RANGE";
    if (pgd_header_bytes(h.NRECFL, h.ensemble == 1) > l.IFLNTH)
        return "HEADER RECORD LONGER THAN THE RECORD LENGTH";
    if (h.LSTREC < 1) return "NO RECORDS IN USE";
    return {};
}

// The distinct lists in the directory's order (mode "C": a blank sorts
// below every character).
void sort_lists(std::vector<C8>& params, std::vector<C4>& levels, std::vector<int16_t>& hours) {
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

// The projection rules of a file's description (WAFS grids, the grid-type
// table). Returns 0 or a build status.
int32_t derive_navigation(Kgds& K, const C60& name) {
    auto k = [&](int n) -> int32_t& { return K[n - 1]; };
    const std::string m(GRDHDR.IMODEL.view().substr(0, 3));
    GridNav& f = NAVBLK.file;
    if (k(100) == 1 && k(9) != 2500 && m != "ECM") {
        runlog::line("WAFS GRID VERSION 1");
        NAVBLK.IMAX = static_cast<int16_t>(k(2));
        NAVBLK.JMAX = static_cast<int16_t>(k(3));
        f.GLONVT = static_cast<float>(k(5)) * 0.001f;
        f.TRULAT = static_cast<float>(k(7)) * 0.001f;
        f.GMESHL = static_cast<float>(k(9)) * kNinth;
        NAVBLK.fixed_interval = f.GMESHL * 1000.0f;
        f.GPOLEI = f.GPOLEJ = 1.0f;
        NAVBLK.IPJTYP = "LTLN";
        KGDBLK.WAFSFLG = 1;
        return 0;
    }
    if (k(100) == 2 || m == "ECW") {
        if (k(2) != 144 || k(5) != 0) {
            runlog::line("WAFS GRID VERSION 2");
            if (k(5) == 59640 || k(5) == 60000)
                k(5) = -300000;
            else if (k(5) == 150000)
                k(5) = -210000;
            NAVBLK.IMAX = static_cast<int16_t>(k(2));
            NAVBLK.JMAX = static_cast<int16_t>(k(3));
            f.TRULAT = static_cast<float>(k(4)) * 0.001f;
            f.GMESHL = static_cast<float>(k(9)) * kNinth;
            f.GLONVT = -static_cast<float>(k(5)) * 0.001f;
            f.GPOLEI = f.GPOLEJ = 1.0f;
            NAVBLK.IPJTYP = "LTLN";
            KGDBLK.WAFSFLG = 1;
            return 0;
        }
        runlog::line("GRDDRX2: GFS GRID 002 TEST...");
        if (k(11) == 0) k(11) = 192;
        runlog::line((ListLine("FINAL SCANNING MODE FLAG: ") << k(11)).str());
    }

    std::ifstream table(resolve("GRIB\\GRID.DAT"));
    if (!table) {
        runlog::line("*** UNABLE TO OPEN GRIB\\GRID.DAT ");
        return kGridTableMissing;
    }
    bool listed = false;
    for (std::string line; std::getline(table, line);) {
        // Grid number (3 digits, not used), a blank, the grid-type letter.
        if (line.size() >= 5 && line[4] == GRDHDR.IMODEL[3]) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        const std::string text =
            "GRID TYPE IS NOT LISTED IN GRID.DAT, UNABLE TO USE: " + name.trimmed();
        runlog::line(text);
        show_error(text);
        return kGridNotListed;
    }
    auto i2 = [&](int n) { return static_cast<int16_t>(k(n)); };
    auto deg = [](int32_t v) { return static_cast<float>(v) * 0.001f; };
    const int32_t projection = k(1);
    if (projection == 0 || projection == 1 || projection == 3 || projection == 5) {
        NAVBLK.IMAX = i2(2);
        NAVBLK.JMAX = i2(3);
    }
    switch (projection) {
    case 0:
    case 1: {
        // Latitude/longitude and Mercator: the grid length is word 9 or 13.
        const bool latlon = projection == 0;
        NAVBLK.IPJTYP = latlon ? "LTLN" : "MERC";
        f.GLONVT = -deg(k(5));
        f.GPOLEI = f.GPOLEJ = 1.0f;
        f.GMESHL = static_cast<float>(k(latlon ? 9 : 13)) * kNinth;
        if (latlon) NAVBLK.fixed_interval = f.GMESHL * 1000.0f;
        f.TRULAT = deg(k(7));
        NAVBLK.ALAT11 = NAVBLK.ALON11 = 0;
        break;
    }
    case 3:
        NAVBLK.IPJTYP = "NLCC";
        f.GLONVT = -deg(fold_lon(k(7)));
        NAVBLK.ALAT11 = deg(k(4));
        NAVBLK.ALON11 = -deg(fold_lon(k(5)));
        f.GMESHL = deg(k(8));
        f.TRULAT = deg(k(12));
        f.GPOLEI = f.GPOLEJ = 0;
        break;
    case 5: {
        NAVBLK.IPJTYP = "NPST";
        f.GLONVT = -deg(fold_lon(k(7)));
        f.GMESHL = deg(k(8));
        f.TRULAT = 60.0f;
        float x[1] = {0}, y[1] = {0}, lon[1] = {60.0f}, lat[1] = {90.0f};
        int32_t nret = 0;
        GDSWIZ05VLM(K, -1, 1, -9999.0f, x, y, lon, lat, nret);
        f.GPOLEI = x[0];
        f.GPOLEJ = y[0];
        NAVBLK.ALAT11 = NAVBLK.ALON11 = 0;
        break;
    }
    default:
        break; // the projection word and values stay as they were
    }
    return 0;
}

// The navigation of a custom display grid in place of the file's.
void custom_navigation() {
    const Kgds& K = KGDBLK.custom_KGDS;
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
    if (k(1) != 0) {
        NAVBLK.ALAT11 = deg(k(4));
        NAVBLK.GLONVT = -deg(fold_lon(k(7)));
        NAVBLK.ALON11 = -deg(fold_lon(k(5)));
        NAVBLK.GMESHL = deg(k(8));
        if (NAVBLK.IPJTYP == "NPST") {
            const bool south = k(10) == 128;
            NAVBLK.TRULAT = south ? -60.0f : 60.0f;
            float x[1] = {0}, y[1] = {0}, lon[1] = {60.0f}, lat[1] = {south ? -90.0f : 90.0f};
            int32_t nret = 0;
            GDSWIZ05VLM(K, -1, 1, -9999.0f, x, y, lon, lat, nret);
            NAVBLK.GPOLEI = x[0];
            NAVBLK.GPOLEJ = y[0];
        } else {
            NAVBLK.TRULAT = deg(k(12));
            NAVBLK.GPOLEI = NAVBLK.GPOLEJ = 0;
        }
    } else {
        NAVBLK.GLONVT = deg(k(5));
        NAVBLK.TRULAT = deg(k(7));
        NAVBLK.GMESHL = static_cast<float>(k(9)) * kNinth;
        NAVBLK.fixed_interval = NAVBLK.GMESHL * 1000.0f;
        NAVBLK.GPOLEI = NAVBLK.GPOLEJ = 1.0f;
    }
}

// Looks for the front bulletin of an observation file's run time under the
// front folder of the settings (line 4), allowing for a bulletin up to three
// hours older.
void match_fronts() {
    FRNMATCH.matched = false;
    std::ifstream cfg(resolve("USER\\NIMBCFG.DAT"));
    std::string line;
    for (int n = 0; n < 4 && std::getline(cfg, line); ++n) {
    }
    if (!cfg) return;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = C160(line).trimmed();
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(resolve(line + "\\Surface\\Front"), ec))
        if (e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.size() > 100) files.resize(100);

    auto valid_time = [](const fs::path& p, int& month, int& day, int& hour) {
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("VALID", 0) != 0) continue;
            if (l.size() < 12) return false;
            try {
                month = std::stoi(l.substr(6, 2));
                day = std::stoi(l.substr(8, 2));
                hour = std::stoi(l.substr(10, 2));
            } catch (...) {
                return false;
            }
            return true;
        }
        return false;
    };
    for (int t = 0; t < 4; ++t) {
        const int want_hour = FILBLK.run_hour - t;
        for (std::size_t i = 0; i < files.size(); ++i) {
            int month = 0, day = 0, hour = 0;
            if (!valid_time(files[i], month, day, hour)) continue;
            if (month == FILBLK.run_month && day == FILBLK.run_day && hour == want_hour) {
                runlog::line("grddrx2 : FOUND A FRONT MATCH!!!");
                FRNMATCH.matched = true;
                FRNMATCH.number = static_cast<int32_t>(i + 1);
                return;
            }
        }
    }
}

// The description's words on one log line.
void log_description(std::string_view lead, const Kgds& K) {
    ListLine l(lead);
    for (const int32_t w : K)
        l << w;
    runlog::line(l.str());
}

std::string ensprob_line(const PgdEntry& e) {
    return fmt_i(e.hour, 4) + " " + C8(e.param.view()).str() + " " + e.level.str() + " " +
           fmt_i(e.kind, 1) + " " + fmt_f(e.lower, 14, 5) + " " + fmt_f(e.upper, 14, 5);
}

// The work of one build; returns the status before the end step.
int32_t build(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int32_t max_dir,
              int32_t& istart, int32_t& next_free) {
    const NavNote before = note_navigation();
    FILBLK.slot_name = C45(name.view().substr(0, 45));

    auto open_error = [&]() {
        runlog::line("grddrx2 : ERROR OPENING GRID FILE:  " + name.trimmed());
        WTVLMLN(1, " ERROR OPENING GRID FILE:  " + name.trimmed());
        return kOpenError;
    };

    // The slot: the file's old slot or the first free one.
    const SlotChoice choice = find_slot(FILBLK.slot_name);
    if (choice.slot == 0) {
        show_error("ERROR - FILE NOT FOUND - LIMIT 99");
        return 999;
    }
    const int32_t slot = choice.slot;
    FILBLK.current_file = static_cast<int16_t>(slot);
    bool reusable = false;
    int32_t stored_lstrec = 0;
    Kgds stored_kgds{};
    if (choice.existing) {
        SlotRecord old;
        if (read_slot(slot, old) && old.NRECFL >= 3) {
            state_from_slot(old);
            read_gds(slot, stored_kgds);
            stored_lstrec = old.LSTREC;
            istart = old.ISTART;
            reusable = true;
        }
    }

    // Record 1, then the file with its true record length.
    const std::string full = full_path_of(name);
    FILBLK.full_path = full;
    FILBLK.data_open = false;
    DirectFile data;
    std::vector<unsigned char> rec(kPgdFirstRead);
    if (!data.open(resolve(full), kPgdFirstRead, DirectFile::Mode::Read) || !data.read(1, rec))
        return open_error();
    PgdHeader first;
    pgd_get_header(rec, first);
    const bool ensemble = first.ensemble == 1;
    const PgdLayout layout =
        pgd_layout(first.IXS, first.IXE, first.JYS, first.JYE, first.IGDSIZ, ensemble);
    if (const std::string fault = header_fault(first, layout); !fault.empty()) {
        runlog::line("grddrx2 : " + fault + " - " + name.trimmed());
        return open_error();
    }
    header_to_state(first);
    GRDHDR.NRECFL = first.NRECFL;
    FILBLK.packed_words = layout.W;
    MSCBLK.ENSPRBLTY = ensemble;
    FILBLK.IFLNTH = static_cast<int16_t>(layout.IFLNTH);
    FILBLK.reader_reclen = layout.IFLNTH;
    rec.assign(static_cast<std::size_t>(layout.IFLNTH), 0);
    if (!data.open(resolve(full), static_cast<std::size_t>(layout.IFLNTH), DirectFile::Mode::Read))
        return open_error();

    if (reusable && stored_lstrec == first.LSTREC && !ensemble) {
        KGDBLK.KGDS = stored_kgds;
    } else {
        KGDBLK.KGDS = first.kgds;
        std::ofstream ensprob;
        if (ensemble) {
            const fs::path p = resolve("ENSPROB.DSP");
            std::error_code ec;
            fs::remove(p, ec);
            ensprob.open(p, std::ios::trunc);
        }
        FILBLK.run_year = first.year;
        FILBLK.run_month = first.month;
        FILBLK.run_day = first.day;
        FILBLK.run_hour = first.hour;
        NAVBLK.fixed_interval = 0;

        // The group walk.
        runlog::line((ListLine(" GSZ,XS/E,YS/E=")
                      << first.IGDSIZ << first.IXS << first.IXE << first.JYS << first.JYE)
                         .str());
        const int32_t G = first.NRECFL;
        const int32_t R = layout.IGDREC;
        std::vector<SlotEntry> slots;
        std::vector<C8> params;
        std::vector<C4> levels;
        std::vector<int16_t> hours;
        PgdHeader h = first;
        for (int64_t r = 1, q = 0;; ++q) {
            if (!data.read(static_cast<std::size_t>(r), rec)) return open_error();
            pgd_get_header(rec, h);
            header_to_state(h);
            GRDHDR.NRECFL = G;
            C4 size_word;
            for (int b = 0; b < 4; ++b)
                size_word[b] = static_cast<char>(static_cast<uint32_t>(h.IGDSIZ) >> (8 * b));
            slots.push_back({C8(h.IMODEL.view()), size_word, h.JYE, q * G + 1, true});
            for (int32_t k = 2; k <= G; ++k) {
                PgdEntry e = pgd_get_entry(rec, k, ensemble);
                if (ensemble) ensprob << ensprob_line(e) << '\n';
                if (e.param.blank()) continue;
                if (e.level == "0000") e.level = " SFC";
                const C8 p(e.param.view());
                if (std::find(params.begin(), params.end(), p) == params.end()) params.push_back(p);
                if (std::find(levels.begin(), levels.end(), e.level) == levels.end())
                    levels.push_back(e.level);
                if (std::find(hours.begin(), hours.end(), e.hour) == hours.end())
                    hours.push_back(e.hour);
                slots.push_back({p, e.level, e.hour, q * G + k, false});
            }
            r += static_cast<int64_t>(G - 1) * R + 1;
            if (r > h.LSTREC) break;
        }

        DIRSEL.NBRPRM = static_cast<int32_t>(params.size());
        DIRSEL.NBRLVL = static_cast<int32_t>(levels.size());
        DIRSEL.NBRFHR = static_cast<int32_t>(hours.size());
        // The sorts take 16-bit counts of levels and hours.
        if (levels.size() > 32767 || hours.size() > 32767) {
            runlog::line(" MAX DIRECTORY SIZE EXCEEDED >>");
            WTVLMLN(1, " DIRECTORY TOO LARGE: " + name.trimmed());
            return 999;
        }
        sort_lists(params, levels, hours);

        // Limits of the pointer words and blocks: refused, never wrapped.
        const int64_t npw = pointer_words(DIRSEL.NBRPRM, DIRSEL.NBRLVL);
        if (npw > max_dir || npw > static_cast<int64_t>(work.size())) {
            runlog::line((ListLine(" MAX DIRECTORY SIZE EXCEEDED >>") << max_dir).str());
            WTVLMLN(1, " DIRECTORY TOO LARGE: " + name.trimmed());
            return 999;
        }
        int64_t top = 0;
        for (const SlotEntry& e : slots)
            if (!e.header) top = std::max(top, e.pointer);
        if (top > 32767) {
            runlog::line(
                (ListLine(" GRID POINTER ABOVE 32767 >>") << static_cast<long long>(top)).str());
            WTVLMLN(1, " TOO MANY GRIDS IN FILE: " + name.trimmed());
            return 999;
        }

        Kgds& K = KGDBLK.KGDS;
        log_description(" GRID DESCRIPTION SECTION =        ", K);
        if (const int32_t s = derive_navigation(K, name); s != 0) return s;

        OBSFLG = K[99] == 0 ? K[98] : 0;
        NAVBLK.projection_copy = NAVBLK.IPJTYP;
        istart = next_free;
        write_slot(slot, slot_from_state(name, istart, R));
        write_gds(slot, K);

        // Tables, then one pointer block per hour.
        std::map<C8, int32_t> pidx;
        std::map<C4, int32_t> lidx;
        for (std::size_t i = 0; i < params.size(); ++i)
            pidx[params[i]] = static_cast<int32_t>(i);
        for (std::size_t i = 0; i < levels.size(); ++i)
            lidx[levels[i]] = static_cast<int32_t>(i);
        write_tables(next_free, hours, levels, params, {});
        int32_t inventory_errors = 0;
        std::string first_error;
        for (const int16_t hour : hours) {
            std::fill_n(work.begin(), npw, int16_t{0});
            for (const SlotEntry& e : slots) {
                if (e.header || e.hour != hour) continue;
                const auto p = pidx.find(e.param);
                const auto l = lidx.find(e.level);
                if (p == pidx.end() || l == lidx.end()) {
                    const std::string field =
                        e.param.trimmed() + "," + e.level.str() + "," + std::to_string(e.hour);
                    runlog::line("ERROR CREATING FIELD INVENTORY -- ");
                    runlog::line("FILE= " + name.trimmed());
                    runlog::line("FIELD:  NAME,LEVEL,HOUR= " + field);
                    if (inventory_errors++ == 0) first_error = field;
                    continue;
                }
                work[static_cast<std::size_t>(l->second) * params.size() + p->second] =
                    static_cast<int16_t>(e.pointer);
            }
            write_tables(next_free, {}, {}, {}, work.first(static_cast<std::size_t>(npw)));
        }
        if (inventory_errors > 0)
            show_error("INVENTORY ERROR AT " + std::to_string(inventory_errors) +
                       " FIELD(S) - FIRST FIELD: NAME,LEVEL,HOUR = " + first_error);
    }

    // Common finish, also for a reused directory.
    KGDBLK.saved_KGDS = KGDBLK.KGDS;
    const GridNav& f = NAVBLK.file;
    runlog::line((ListLine("GRDDRX2: GMESHL,GLONVT,ALAT11,ALON11,TRULAT 1 = ")
                  << f.GMESHL << f.GLONVT << NAVBLK.ALAT11 << NAVBLK.ALON11 << f.TRULAT)
                     .str());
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
    W3FB05(static_cast<float>(GRDHDR.IXS), static_cast<float>(GRDHDR.JYS), f.GMESHL, f.GLONVT,
           NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, CNTBLK.lat_start,
           CNTBLK.lon_start);
    W3FB05(static_cast<float>(GRDHDR.IXE), static_cast<float>(GRDHDR.JYE), f.GMESHL, f.GLONVT,
           NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, CNTBLK.lat_end, CNTBLK.lon_end);

    if (KGDBLK.CGRFLG) {
        log_description(" GRID DESCRIPTION SECTION USER =    ", KGDBLK.custom_KGDS);
        custom_navigation();
        NAVBLK.IXS = 1;
        NAVBLK.IXE = NAVBLK.IMAX;
        NAVBLK.JYS = 1;
        NAVBLK.JYE = NAVBLK.JMAX;
    } else {
        NAVBLK.GLONVT = f.GLONVT;
        NAVBLK.GPOLEI = f.GPOLEI;
        NAVBLK.GPOLEJ = f.GPOLEJ;
        NAVBLK.GMESHL = f.GMESHL;
        NAVBLK.TRULAT = f.TRULAT;
        NAVBLK.IXS = GRDHDR.IXS;
        NAVBLK.IXE = GRDHDR.IXE;
        NAVBLK.JYS = GRDHDR.JYS;
        NAVBLK.JYE = GRDHDR.JYE;
    }
    NAVBLK.display_nx = NAVBLK.IXE - NAVBLK.IXS + 1;
    NAVBLK.display_ny = NAVBLK.JYE - NAVBLK.JYS + 1;
    nx = NAVBLK.display_nx;
    ny = NAVBLK.display_ny;
    SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
    NAVBLK.model = GRDHDR.IMODEL;
    NAVBLK.build_word = 1;
    DIRSEL.ISTART = istart;
    // A rebuilt directory invalidates the look-up cache.
    DIRSEL.IFH = -99;
    DIRSEL.ILV = -99;
    DIRSEL.IPRFL = -99;
    DIRSEL.cached_level = "....";
    DIRSEL.cached_hour = -9876;

    const int32_t status = note_navigation() == before ? 0 : -1;
    if (OBSFLG >= 1 && OBSFLG <= 3) match_fronts();
    return status;
}

} // namespace

void GRDDRX2(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int32_t max_dir,
             int32_t& istart, int32_t& next_free, int32_t& status) {
    trace("grddrx2 (grddir) start ");
    GRDHDR.LSTREC = 0;
    KGDBLK.WAFSFLG = 0;
    status = build(name, nx, ny, work, max_dir, istart, next_free);
    if (status >= 1 && status <= 3) {
        runlog::line((ListLine("grddrx2: ERROR OPENING GRID FILE - ERROR = ") << status).str());
        status = 999;
    }
    trace((ListLine("grddrx2 (grddir) end ") << DIRSEL.NBRLVL).str());
}
