/*
 * Turns a version-1 grid data file into a directory in the caller's work array, with the grid
 * description and navigation left in shared blocks. GRDDRX1 clears the flags and calls build,
 * which takes a slot, decodes the lead from a short first read, works out the true record length
 * and reopens the file. A reusable slot with the same last record keeps its stored description;
 * otherwise build walks the header records, collects their entries and asks grid_type for the
 * grid. GRDHDR must hold the model code before grid_type runs, because both table lookups read it
 * there.
 */
#include "gridfile/builder_v1.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/gridnums.h"
#include "core/nav/kgds_words.h"
#include "core/text/datetime.h"
#include "gridfile/buildsteps.h"
#include "gridfile/gridnav.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace nimbo {

// The name field does double duty: text in a used slot, or a 32-bit integer of 0 or 9999 in an
// unused one, so the same four bytes are tested both ways.
bool Pgd1Entry::empty() const {
    if (param.blank()) return true;
    const int32_t w = get_i32(reinterpret_cast<const unsigned char*>(param.data()));
    return w == 0 || w == 9999;
}

// The lead fills exactly one 20-byte entry: four characters, one 32-bit word and six 16-bit words.
// The caller must pass at least 20 bytes.
Pgd1Lead pgd1_get_lead(std::span<const unsigned char> rec) {
    const unsigned char* p = rec.data();
    Pgd1Lead l;
    l.IMODEL = get_chars<4>(p);
    l.IGDSIZ = get_i32(p + 4);
    l.IXS = get_i16(p + 8);
    l.IXE = get_i16(p + 10);
    l.JYS = get_i16(p + 12);
    l.JYE = get_i16(p + 14);
    l.NRECFL = get_i16(p + 16);
    l.LSTREC = get_i16(p + 18);
    return l;
}

// Mirror of pgd1_get_lead; an offset changed in one must change in the other, or files written
// here no longer read back. Bytes after the first 20 are left as they are.
void pgd1_put_lead(std::span<unsigned char> rec, const Pgd1Lead& l) {
    unsigned char* p = rec.data();
    std::memcpy(p, l.IMODEL.data(), 4);
    put_i32(p + 4, l.IGDSIZ);
    put_i16(p + 8, l.IXS);
    put_i16(p + 10, l.IXE);
    put_i16(p + 12, l.JYS);
    put_i16(p + 14, l.JYE);
    put_i16(p + 16, l.NRECFL);
    put_i16(p + 18, l.LSTREC);
}

// Entries count from 1, so entry 2 starts at byte 20 and its year, month, day and hour lie at
// bytes 28, 30, 32 and 34. The record must hold at least 20 x k bytes.
Pgd1Entry pgd1_get_entry(std::span<const unsigned char> rec, int32_t k) {
    const unsigned char* p = rec.data() + kPgd1EntryBytes * (k - 1);
    Pgd1Entry e;
    e.param = get_chars<4>(p);
    e.level = get_chars<4>(p + 4);
    e.year = get_i16(p + 8);
    e.month = get_i16(p + 10);
    e.day = get_i16(p + 12);
    e.hour = get_i16(p + 14);
    e.fhour = get_i16(p + 16);
    e.count = get_i16(p + 18);
    return e;
}

// Uses the offsets of pgd1_get_entry and touches only the 20 bytes of entry k, so entries can be
// written in any order.
void pgd1_put_entry(std::span<unsigned char> rec, int32_t k, const Pgd1Entry& e) {
    unsigned char* p = rec.data() + kPgd1EntryBytes * (k - 1);
    std::memcpy(p, e.param.data(), 4);
    std::memcpy(p + 4, e.level.data(), 4);
    put_i16(p + 8, e.year);
    put_i16(p + 10, e.month);
    put_i16(p + 12, e.day);
    put_i16(p + 14, e.hour);
    put_i16(p + 16, e.fhour);
    put_i16(p + 18, e.count);
}

// Both window ends count as points: columns 1 to 73 and rows 1 to 73 give 73 x 73 = 5329. Each
// side is narrowed to 16 bits first, and the product is then formed in 32 bits.
PgdLayout pgd1_layout(const Pgd1Lead& l) {
    const auto nx = static_cast<int16_t>(l.IXE - l.IXS + 1);
    const auto ny = static_cast<int16_t>(l.JYE - l.JYS + 1);
    const int32_t npts = static_cast<int32_t>(nx) * static_cast<int32_t>(ny);
    return pgd_record_rule(npts, npts, l.IGDSIZ, 2);
}

// For example 100 becomes 2000 and 199 becomes 2099, while 1998 and negative values come back
// unchanged.
int32_t pgd1_year(int32_t year) {
    if (year >= 0 && year <= 99) return widen_year(year);
    if (year >= 100 && year <= 199) return year + 1900;
    return year;
}

// Fixed columns, counted from 0: the code at 0, five numbers of width 10 from 5, two of width 5
// from 55 and the projection word at 66. That last field ends at column 69, hence the minimum of
// 70 characters. One bad number rejects the whole line.
std::optional<MapTypeLine> parse_maptype_line(std::string_view line) {
    if (line.size() < 70) return std::nullopt;
    // The number must fill its field apart from blanks around it: " 60.0 " is accepted, "12 34"
    // and "6x" are not. The end pointer of strtod shows where the number stopped.
    auto number = [&](std::size_t at, std::size_t width, double& out) {
        const std::string f(line.substr(at, width));
        const auto first = f.find_first_not_of(' ');
        if (first == std::string::npos) {
            out = 0; // a blank field reads as zero
            return true;
        }
        char* end = nullptr;
        out = std::strtod(f.c_str() + first, &end);
        return end != f.c_str() + first &&
               f.find_first_not_of(' ', end - f.c_str()) == std::string::npos;
    };
    MapTypeLine m;
    m.code = C4(line.substr(0, 4));
    double r[5], n[2];
    for (int k = 0; k < 5; ++k)
        if (!number(5 + 10 * k, 10, r[k])) return std::nullopt;
    for (int k = 0; k < 2; ++k)
        if (!number(55 + 5 * k, 5, n[k])) return std::nullopt;
    m.GLONVT = static_cast<float>(r[0]);
    m.GPOLEI = static_cast<float>(r[1]);
    m.GPOLEJ = static_cast<float>(r[2]);
    m.GMESHL = static_cast<float>(r[3]);
    m.TRULAT = static_cast<float>(r[4]);
    // The sizes are read as floating-point numbers and cut to integers, so a field written as
    // "73." still gives 73.
    m.IMAX = static_cast<int32_t>(n[0]);
    m.JMAX = static_cast<int32_t>(n[1]);
    m.IPJTYP = C4(line.substr(66, 4));
    return m;
}

} // namespace nimbo

namespace {

// The grid of the model code from DATA\MAPTYPE.DAT. True on a match.
bool grid_from_maptype(Kgds& K) {
    FileReader table(resolve("DATA\\MAPTYPE.DAT"));
    for (std::string line; std::getline(table, line);) {
        // On a file with CR LF line ends getline leaves the CR. Without this a 69-character line
        // would pass the length test with the CR as the last character of its projection word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto m = parse_maptype_line(line);
        // A line that does not parse, such as a heading, is passed over and the search goes on;
        // the first line with the right code wins.
        if (!m || !(m->code == GRDHDR.IMODEL)) continue;
        runlog::line("GRDDRX1: WAFS GRID");
        NAVBLK.file = {m->GLONVT, m->GPOLEI, m->GPOLEJ, m->GMESHL, m->TRULAT};
        NAVBLK.row_ratio = 1;
        NAVBLK.IMAX = static_cast<int16_t>(m->IMAX);
        NAVBLK.JMAX = static_cast<int16_t>(m->JMAX);
        NAVBLK.IPJTYP = m->IPJTYP;
        // The description holds integers, so longitude and latitude lose their fractions (97.5
        // becomes 97), while the mesh is kept in thousandths (1.25 becomes 1250). The latlon view
        // is filled for every projection word, and the words not set here keep the zeros build
        // gave them.
        K[kgds::kNx] = m->IMAX;
        K[kgds::kNy] = m->JMAX;
        K[kgds::kLon1] = static_cast<int32_t>(m->GLONVT);
        kgds::view<kgds::latlon>(K)[kgds::latlon::kLat2] = static_cast<int32_t>(m->TRULAT);
        kgds::view<kgds::latlon>(K)[kgds::latlon::kDlat] =
            static_cast<int32_t>(1000.0f * m->GMESHL);
        // An interval of 1.25 gives a GMESHL of about 138.89 and a fixed_interval of about 138889.
        // The description word above was taken from the line itself and stays in degrees. Other
        // projections leave fixed_interval at the 0 set in build.
        if (m->IPJTYP == "LTLN") {
            // The line gives the interval in degrees.
            NAVBLK.file.GMESHL = m->GMESHL * 111.11111f;
            NAVBLK.fixed_interval = NAVBLK.file.GMESHL * 1000.0f;
        }
        // GRDDRX1 clears this flag on each call, so after a fresh build a 1 means that the grid
        // came from MAPTYPE.DAT.
        KGDBLK.WAFSFLG = 1;
        return true;
    }
    return false;
}

// The grid of the model code: DATA\MAPTYPE.DAT, else the grid-number table
// through GRIB\GRID.DAT. Returns 0 or kFileFailed; a failure leaves NAVBLK as it was.
nimbo::FileStatus grid_type(Kgds& K) {
    if (grid_from_maptype(K)) return nimbo::kNoFailure;
    runlog::line(std::string("GRID TYPE IS NOT LISTED IN MAPTYPE.DAT, '//CHAR(13)//          "
                             "'LOOKING IN GRID.")
                     .substr(0, 80));
    // Shared end of the lookups that find no grid. A fault reported by the grid-number table
    // replaces the general text in the message shown to the user, since it says more about the
    // cause.
    auto not_listed = [] {
        runlog::line("*** UNABLE TO OPEN GRIB\\GRID.DAT ");
        runlog::line("GRID TYPE IS NOT LISTED IN GRID.DAT OR MAPTYPE.DAT");
        const std::string fault = grid_table_fault();
        show_error(fault.empty() ? "GRID TYPE IS NOT LISTED IN \rGRID.DAT OR MAPTYPE.DAT" : fault);
        return kFileFailed;
    };
    int32_t number = 0;
    if (!find_grid_number(GRDHDR.IMODEL[3], number) || number == 0) return not_listed();
    // The table's description goes into D and reaches K only once the pole is known, so a failed
    // lookup leaves K untouched as well.
    Kgds D{};
    nimbo::GridNumberStatus st;
    W3FI71(number, D, st);
    if (st != nimbo::kNoFailure) {
        runlog::line((ListLine("grddrx1 : GRID NUMBER NOT IN THE GRID TABLE") << number).str());
        return not_listed();
    }

    GridNavigation g = derive_grid_navigation(D, GRDHDR.IMODEL, NavRules::Version1);
    if (g.known && g.IPJTYP == "NPST") {
        // A standard polar grid's pole comes from its number.
        constexpr float kUnknown = -1.0e30f;
        // Both values start at a marker no real pole can have; if either still holds it after the
        // call, the number has no pole position. The exact comparison works because the marker is
        // assigned, not computed.
        float pi = kUnknown, pj = kUnknown;
        gridfile_routes().getpole(number, pi, pj);
        if (pi == kUnknown || pj == kUnknown) {
            runlog::line((ListLine("grddrx1 : NO POLE POSITION FOR GRID") << number).str());
            WTVLMLN(1, " NO POLE POSITION FOR GRID " + std::to_string(number));
            return kFileFailed;
        }
        g.nav.GPOLEI = pi;
        g.nav.GPOLEJ = pj;
    }
    K = D;                    // the description as the table gives it
    apply_grid_navigation(g); // an unknown projection keeps the navigation
    return nimbo::kNoFailure;
}

void open_error(const C60& name) {
    WTVLMLN(1, " ERROR OPENING GRID FILE:  " + name.trimmed());
}

// Does the work of GRDDRX1 and returns at the first failure. The caller's nx and ny go only to
// finish_build, so they are not set by this function when it stops earlier.
nimbo::FileStatus build(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                        int32_t max_dir, int32_t& istart, int32_t& next_free) {
    // Has to come before the steps that change NAVBLK, because finish_build needs the navigation
    // of the previous file.
    const NavNote before = note_navigation();
    FILBLK.slot_name = C45(name.view().substr(0, 45));
    SlotStart start;
    if (!take_slot(start, istart)) return kFileFailed;

    // Record 1 (the lead and entry 2's date), then the file with its true
    // record length.
    const std::string full = data_file_path(name);
    FILBLK.full_path = full;
    FILBLK.data_open = false;
    DirectFile data;
    std::vector<unsigned char> rec(kPgd1FirstRead);
    // The true record length is computed from the lead, so the file is first opened with 36-byte
    // records, which makes record 1 simply its first 36 bytes.
    if (!data.open(resolve(full), kPgd1FirstRead, DirectFile::Mode::Read) || !data.read(1, rec)) {
        open_error(name);
        return kOpenError;
    }
    const Pgd1Lead lead = pgd1_get_lead(rec);
    // Bytes 28-35: the run date words of entry 2.
    const int16_t run_month = get_i16(rec.data() + 30), run_day = get_i16(rec.data() + 32),
                  run_hour = get_i16(rec.data() + 34);
    const PgdLayout layout = pgd1_layout(lead);
    // The lead is copied into the common header type so that header_fault can check it. The
    // directory size passed along is 20 bytes per entry: 100 entries need 2000 bytes.
    PgdHeader as_header;
    as_header.IXS = lead.IXS;
    as_header.IXE = lead.IXE;
    as_header.JYS = lead.JYS;
    as_header.JYE = lead.JYE;
    as_header.NRECFL = lead.NRECFL;
    as_header.LSTREC = lead.LSTREC;
    if (const std::string fault = header_fault(as_header, layout.IGDREC, layout.IFLNTH,
                                               static_cast<int64_t>(kPgd1EntryBytes) * lead.NRECFL);
        !fault.empty()) {
        runlog::line("grddrx1 : " + fault + " - " + name.trimmed() + " - RECORD LENGTH" +
                     fmt_i(layout.IFLNTH, 11));
        open_error(name);
        return kOpenError;
    }
    // Only a lead that passed the check gets here, so a refused file does not replace the model
    // code and window of the previous one.
    GRDHDR.IMODEL = lead.IMODEL;
    GRDHDR.IGDSIZ = lead.IGDSIZ;
    GRDHDR.IXS = lead.IXS;
    GRDHDR.IXE = lead.IXE;
    GRDHDR.JYS = lead.JYS;
    GRDHDR.JYE = lead.JYE;
    GRDHDR.NRECFL = lead.NRECFL;
    FILBLK.packed_words = layout.W;
    FILBLK.IFLNTH = static_cast<int16_t>(layout.IFLNTH);
    FILBLK.reader_reclen = layout.IFLNTH;
    MSCBLK.ENSPRBLTY = false;
    // The buffer grows from 36 bytes to a full record before the walk reads into it.
    rec.assign(static_cast<std::size_t>(layout.IFLNTH), 0);
    if (!data.open(resolve(full), static_cast<std::size_t>(layout.IFLNTH),
                   DirectFile::Mode::Read)) {
        open_error(name);
        return kOpenError;
    }

    // A changed last record number means that the file has grown or been replaced, so its
    // directory is built anew.
    if (start.reusable && start.stored_lstrec == lead.LSTREC) {
        KGDBLK.KGDS = start.stored_kgds;
    } else {
        FILBLK.data_open = true;
        NAVBLK.fixed_interval = 0;
        NAVBLK.build_word = 1;
        runlog::line((ListLine(" GSZ,XS/E,YS/E=")
                      << lead.IGDSIZ << lead.IXS << lead.IXE << lead.JYS << lead.JYE)
                         .str());
        // The group walk. A slot's pointer is its place among all slots,
        // empty ones included: the grid reader finds the grid's records
        // from it.
        const int32_t G = lead.NRECFL;
        const int32_t R = layout.IGDREC;
        DirectoryLists d;
        Pgd1Entry last;
        // Each group is one header record followed by G - 1 grids of R records. With G = 100 and R
        // = 2 the headers are records 1, 200 and 399. The count is 64-bit so that the step cannot
        // overflow.
        for (int64_t r = 1, q = 0;; ++q) {
            if (!data.read(static_cast<std::size_t>(r), rec)) {
                open_error(name);
                return kOpenError;
            }
            const Pgd1Lead h = pgd1_get_lead(rec);
            // Later headers must repeat the model code, size and window of record 1. At this point
            // last is still entry G of the previous group, whose count must equal the lead's last
            // record.
            if (q > 0 && (!(h.IMODEL == lead.IMODEL) || h.IGDSIZ != lead.IGDSIZ ||
                          h.IXS != lead.IXS || h.IXE != lead.IXE || h.JYS != lead.JYS ||
                          h.JYE != lead.JYE || last.count != lead.LSTREC)) {
                runlog::line(
                    (ListLine("grddrx1 : HEADER RECORD DIFFERS FROM RECORD 1") << r).str());
                return kFileFailed;
            }
            // With G = 100 the second group's header gets pointer 101 and its first entry 102.
            d.add_header(h.IMODEL, h.IGDSIZ, h.JYE, q * G + 1);
            for (int32_t k = 2; k <= G; ++k) {
                // Stored before the empty test, so that after the loop last is entry G even when
                // that slot is empty; its count is needed below.
                last = pgd1_get_entry(rec, k);
                if (last.empty()) continue;
                d.add_field(C8(last.param.view()), last.level, last.fhour, q * G + k);
            }
            if (q == 0) {
                FILBLK.run_year = static_cast<int16_t>(pgd1_year(last.year));
                FILBLK.run_month = run_month;
                FILBLK.run_day = run_day;
                FILBLK.run_hour = run_hour;
            }
            GRDHDR.LSTREC = last.count;
            r += static_cast<int64_t>(G - 1) * R + 1;
            if (r > lead.LSTREC) break;
        }
        if (settle_lists(d, max_dir, work, name) != nimbo::kNoFailure) {
            show_error("MAX DIRECTORY SIZE EXCEEDED >>" + std::to_string(max_dir));
            return kFileFailed;
        }
        // A file whose slots are all empty ends here, before the grid lookup can change the
        // navigation.
        if (DIRSEL.NBRFHR == 0) {
            runlog::line("grddrx1 : NO FIELDS IN GRID FILE:  " + name.trimmed());
            WTVLMLN(1, " NO FIELDS IN GRID FILE:  " + name.trimmed());
            return kFileFailed;
        }
        // The file holds no description: it comes from the grid tables.
        Kgds K{};
        if (grid_type(K) != nimbo::kNoFailure) return kFileFailed;
        KGDBLK.KGDS = K;
        OBSFLG = 0;
        log_description("grddrx1: GRID DESCRIPTION SECTION =", K);
        NAVBLK.projection_copy = NAVBLK.IPJTYP;
        // The new directory starts at the free end of work. The position is noted first because
        // write_directory is handed next_free too.
        istart = next_free;
        write_directory(start.slot, name, istart, R, d, work, next_free);
    }

    // The saved description and a custom grid are not this file's concern.
    const nimbo::FileStatus status = finish_build(before, istart, false, nx, ny);
    FILBLK.data_open = false;
    return status;
}

} // namespace

void GRDDRX1(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int32_t max_dir,
             int32_t& istart, int32_t& next_free, nimbo::FileStatus& status) {
    trace("grddrx1 (grddir) start");
    FILBLK.data_open = false;
    KGDBLK.WAFSFLG = 0;
    GRDHDR.LSTREC = 0;
    status = build(name, nx, ny, work, max_dir, istart, next_free);
    // The failure returns inside build skip its own reset, so the flag is cleared here for every
    // outcome.
    FILBLK.data_open = false;
    // The log keeps the detailed number, while the caller gets the single status kFileFailed.
    if (first_builder_failure(status)) {
        runlog::line((ListLine(" ERROR OPENING GRID FILE - ERROR = ") << status.number()).str());
        status = kFileFailed;
    }
    trace("grddrx1 (grddir) end");
}
