#include "gridfile/gridmatch.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/gridnums.h"
#include "core/nav/kgds_words.h"
#include "gridfile/builder_v1.h"
#include "gridfile/gridnav.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The projection word last derived, kept from one call to the next.
C4 g_file_word(std::string_view("\0\0\0\0", 4));

// Record 1 of the data file with the given record length; 1 open error, 2
// read error, 0 read.
int32_t read_first_record(std::string_view path, std::size_t reclen,
                          std::vector<unsigned char>& rec) {
    DirectFile f;
    if (!f.open(resolve(path), reclen, DirectFile::Mode::Read)) return 1;
    rec.assign(reclen, 0);
    return f.read(1, rec) ? 0 : 2;
}

void report_file_error(int32_t error, const C60& name) {
    C78 message(error == 1 ? "ERROR OPENING FORECAST FILE" : "ERROR READING FORECAST FILE");
    WTVLMMSG(message, name.trimmed(), 1, 1);
}

void show_box(const std::string& text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
}

// A difference: the log line, then the text line, naming the file it is
// about (the picture and the status bar still show another), and a short
// pause (not on going back to the file drawn).
void show_difference(const std::string& what, const C60& name) {
    runlog::line("GRIDMATCH: " + what + " ");
    if (OPNSTA.returning) return;
    BLVLMLN(0);
    WTVLMLN(0, C80(what + " - RECALCULATING GRID FOR " + name.trimmed()).str());
    TWAIT(-1);
}

int32_t kind_of_word(const C4& w) {
    if (w == C4("LTLN")) return 0;
    if (w == C4("MERC")) return 1;
    if (w == C4("NLCC")) return 3;
    if (w == C4("NPST")) return 5;
    return -1;
}

// The file's grid as far as the comparison needs it.
struct FileGrid {
    float GLONVT = 0;
    int32_t kind = -1; // grid kind for the longitude test; -1: no test
};

// Decodes a description with the builder's rules; an unknown grid keeps
// the previous projection word and gets no longitude test.
FileGrid decode(Kgds& d, const C4& model, NavRules rules) {
    FileGrid f;
    const GridNavigation g = derive_grid_navigation(d, model, rules);
    if (!g.known) return f; // no longitude test
    if (g.wafs != 0) {
        if (rules == NavRules::Version2)
            runlog::line(g.wafs == 1 ? "WAFS GRID VERSION 1" : "WAFS GRID VERSION 2");
        KGDBLK.WAFSFLG = 1;
    }
    g_file_word = g.IPJTYP;
    f.GLONVT = g.nav.GLONVT;
    f.kind = g.wafs != 0 ? 0 : g.kind;
    return f;
}

// The DATA\MAPTYPE.DAT line of the model word.
std::optional<MapTypeLine> map_type_of(const C4& model) {
    FileReader table(resolve("DATA\\MAPTYPE.DAT"));
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto m = parse_maptype_line(line);
        if (m && m->code == model) return m;
    }
    return std::nullopt;
}

// Version 1: the grid type from DATA\MAPTYPE.DAT, else its number from
// GRIB\GRID.DAT and the grid-number table. False when it is not listed.
bool version1_grid(const C4& model, FileGrid& f) {
    if (const auto line = map_type_of(model)) {
        runlog::line("GRIDMATCH - WAFS GRID");
        g_file_word = line->IPJTYP;
        f.GLONVT = line->IPJTYP == C4("LTLN") ? NAVBLK.GLONVT : line->GLONVT;
        f.kind = kind_of_word(line->IPJTYP);
        KGDBLK.WAFSFLG = 1;
        return true;
    }
    show_box("GRID TYPE IS NOT LISTED IN MAPTYPE.DAT,\rLOOKING IN GRID.DAT");
    int32_t grid = 0;
    if (!find_grid_number(model[3], grid)) {
        const std::string fault = grid_table_fault();
        show_box(fault.empty() ? "GRID TYPE IS NOT LISTED IN \rGRID.DAT OR MAPTYPE.DAT" : fault);
        return false;
    }
    Kgds d{};
    nimbo::GridNumberStatus st;
    W3FI71(grid, d, st);
    if (st != nimbo::kNoFailure) {
        // An unknown number would read as a latitude/longitude grid at 0.
        show_box("GRID TYPE IS NOT LISTED IN THE GRID TABLE:\rGRID " + std::to_string(grid));
        return false;
    }
    f = decode(d, model, NavRules::Version1);
    return true;
}

// Newer versions: record 1 holds the model word and the description.
int32_t newer_grid(std::string_view path, C4& model, FileGrid& f) {
    runlog::line("GRIDMATCH: NOT VERSION 1 - CHECK FOR NEWER VERSION...");
    std::vector<unsigned char> rec;
    if (const int32_t e = read_first_record(path, 500, rec); e != 0) return e;
    model = C4(std::string_view(reinterpret_cast<const char*>(rec.data()), 4));
    Kgds d{};
    for (std::size_t n = 0; n < d.size(); ++n)
        d[n] = get_i32(rec.data() + 32 + 4 * n);
    const int32_t v = d[kgds::kVersion], w = d[kgds::kSubKind];
    runlog::line((ListLine("GRIDMATCH:*** TGDS 99/100 = ") << v << w).str());
    if (v <= 2 && w != 0) {
        runlog::line("FILE IS VERSION 2");
    } else if (v == 3 && w == 0) {
        runlog::line("FILE IS VERSION 2 - OBS");
    } else if (v >= 3 && w != 0) {
        runlog::line("GRIDMATCH:VERSION 3 OR 4...");
        if (v == 3) runlog::line("FILE IS VERSION 3 - GRIB");
        if (v == 4) runlog::line("FILE IS VERSION 4 - GRIB");
    }
    f = decode(d, model, v >= 3 && w != 0 ? NavRules::Version34 : NavRules::Version2);
    return 0;
}

nimbo::GridFitStatus compare(const FileGrid& f, const C4& display_word, const C60& name) {
    if (KGDBLK.CGRFLG) return kGridsFit;
    if (display_word != g_file_word) {
        show_difference("GRID PROJECTION DIFFERENT", name);
        return kGridsDiffer;
    }
    if (f.kind < 0) return kGridsFit;
    const long d = std::lround(NAVBLK.GLONVT) - std::lround(f.GLONVT);
    if ((f.kind == 0 || f.kind == 1) && std::labs(d) > 4) {
        show_difference("LATLON/MERCATOR LONGITUDE DIFFERENT", name);
        return kGridsDiffer;
    }
    if (f.kind == 3 && std::labs(d) > 1) {
        show_difference("NLCC LONGITUDE DIFFERENT", name);
        return kGridsDiffer;
    }
    if (f.kind == 5 && std::labs(d) > 1) {
        show_difference("POLAR LONGITUDE DIFFERENT", name);
        return kGridsDiffer;
    }
    return kGridsFit;
}

// The work of one call; returns the status.
nimbo::GridFitStatus match(int32_t open_flag, const C60& name, std::string_view path) {
    const C4 display_word = NAVBLK.IPJTYP;
    FILBLK.slot_name = C45(name.view().substr(0, 45));
    FileGrid f;
    if ((open_flag & 1) == 0) {
        runlog::line((ListLine("GRIDMATCH: NUMFIL = ") << FILBLK.current_file).str());
        SlotRecord s;
        read_slot(FILBLK.current_file, s);
        g_file_word = s.IPJTYP;
        f.GLONVT = s.GLONVT;
        f.kind = kind_of_word(s.IPJTYP);
        return compare(f, display_word, name);
    }
    std::vector<unsigned char> probe;
    if (const int32_t e = read_first_record(path, 100, probe); e != 0) {
        report_file_error(e, name);
        return kGridsNotCompared;
    }
    // The opener's rule: the builder of a file this takes for a newer
    // version would read it as version 1.
    if (pgd_is_version1(std::string_view(reinterpret_cast<const char*>(probe.data()), 80))) {
        runlog::line("GRIDMATCH - FILE IS VERSION 1");
        std::vector<unsigned char> rec;
        if (const int32_t e = read_first_record(path, 20, rec); e != 0) {
            report_file_error(e, name);
            return kGridsNotCompared;
        }
        const C4 model(std::string_view(reinterpret_cast<const char*>(rec.data()), 4));
        if (!version1_grid(model, f)) return kGridsNotCompared;
    } else {
        C4 model;
        if (const int32_t e = newer_grid(path, model, f); e != 0) {
            report_file_error(e, name);
            return kGridsNotCompared;
        }
    }
    return compare(f, display_word, name);
}

} // namespace

void GRIDMATCH(int32_t open_flag, const C60& name, int32_t, const std::string& path,
               nimbo::GridFitStatus& status) {
    if (TRCFLG)
        runlog::line(
            (ListLine("GRIDMATCH start ") << open_flag << FILBLK.open_count << FILBLK.current_file)
                .str());
    status = nimbo::kNoFailure;
    KGDBLK.WAFSFLG = 0;
    status = match(open_flag, name, path);
    if (TRCFLG) runlog::line((ListLine("GRIDMATCH end ") << status.number()).str());
}

void GRIDMATCH(int32_t open_flag, const C60& name, int32_t unused, const C60& path,
               nimbo::GridFitStatus& status) {
    GRIDMATCH(open_flag, name, unused, path.trimmed(), status);
}
