/*
 * Finds out which kind and version a data file is, records that in NAVBLK and reads the file's
 * lead for the caller. The label is tested first, then version 1, then the pair of version words,
 * because each later test reads bytes that have a meaning only if the earlier ones did not match.
 * Foreign means that the file is not the program's own, ReadFailure that it seems to be but is
 * damaged; fault carries the wording where there is one.
 */
#include "gridfile/file_recognition.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "gridfile/file_kind.h"
#include "gridfile/pgdfile.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "kit/read_files.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// The first bytes of a file, as many as it holds up to `n`.
std::string first_bytes(const fs::path& file, std::size_t n) {
    FileReader in(file, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    // A short file makes the read fail, but gcount still gives the bytes that arrived, and the
    // string is cut to them so that its size tells the file's length up to n.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

} // namespace

OpenExit nimbo::recognise_data_file(const fs::path& file, const std::string& full, FileLead& lead,
                                    std::string& fault) {
    DirectFile f;
    std::vector<unsigned char> rec(80);
    // This open only proves that the file can be opened; read_lead opens it again with the record
    // length of its version.
    if (!f.open(file, 80, DirectFile::Mode::Read)) return OpenExit::OpenFailure;
    const std::string head = first_bytes(file, kKindBytes);
    const std::string text = head.substr(0, 80);
    const auto label = text.find("GEMPAK DATA MANAGEMENT FILE");
    if (label == 0) {
        runlog::line(text.substr(0, 27));
        NAVBLK.gempak = true;
        NAVBLK.own_format = false;
        // A GEMPAK file is done here with lead left as the caller passed it.
        return OpenExit::Done;
    }
    // A label elsewhere is no file of ours and no GEMPAK file either.
    if (label != std::string::npos) {
        // No version words have been read yet, so the lead itself is tested; if it looks
        // plausible, the file counts as unreadable, not foreign.
        fault = foreign_file(head, false);
        return fault.empty() ? OpenExit::ReadFailure : OpenExit::Foreign;
    }
    NAVBLK.own_format = true;
    NAVBLK.gempak = false;

    // Fills the caller's lead from record 1. Version 1 has 16-bit values at bytes 16 and 18 in a
    // 20-byte record, later versions 32-bit values at 16 and 20 in 24 bytes; the fields before
    // them are the same.
    auto read_lead = [&](std::size_t reclen, bool v1) {
        rec.assign(reclen, 0);
        if (!f.open(file, reclen, DirectFile::Mode::Read) || !f.read(1, rec)) return false;
        const unsigned char* p = rec.data();
        std::copy_n(reinterpret_cast<const char*>(p), 4, lead.IMODEL.data());
        lead.IGDSIZ = get_i32(p + 4);
        lead.IXS = get_i16(p + 8);
        lead.IXE = get_i16(p + 10);
        lead.JYS = get_i16(p + 12);
        lead.JYE = get_i16(p + 14);
        lead.NRECFL = v1 ? get_i16(p + 16) : get_i32(p + 16);
        lead.LSTREC = v1 ? get_i16(p + 18) : get_i32(p + 20);
        return true;
    };
    if (text.size() == 80 && pgd_is_version1(text)) {
        NAVBLK.version = 1;
        runlog::line("FILE IS VERSION 1");
        if (!read_lead(20, true)) return OpenExit::ReadFailure;
    } else {
        if (head.size() < kKindBytes) {
            fault = foreign_file(head, false);
            if (fault.empty()) fault = "IT ENDS BEFORE ITS FIRST HEADER RECORD DOES";
            return OpenExit::Foreign;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(head.data());
        // The words start at byte 32 and count from 1, so word 99 lies at 32 + 4 * 98 = 424 and
        // word 100 at 428.
        const int32_t v = get_i32(p + 32 + 4 * 98);
        const int32_t w = get_i32(p + 32 + 4 * 99);
        const int16_t ensemble = get_i16(p + 436);
        const bool version_known = v == 0 || (v == 1 && w != 0) || (v >= 1 && v <= 3 && w == 0) ||
                                   ((v == 3 || v == 4) && w != 0);
        if (fault = foreign_file(head, version_known); !fault.empty()) return OpenExit::Foreign;
        bool grib = true, known = true;
        // Version 3 with sub-kind 0 is an observation file's pair; the run
        // of a version-3 file beside it shows its word 100 damaged.
        const C45 slot_name(OPNSTA.name.view().substr(0, 45));
        const int16_t year = get_i16(p + 24), month = get_i16(p + 26), day = get_i16(p + 28),
                      hour = get_i16(p + 30);
        // Must come before the observation branch, which would otherwise accept this same pair.
        if (v == 3 && w == 0 && run_inventory_exists(slot_name, year, month, day, hour)) {
            fault = "ITS SUB-KIND (WORD 100, BYTES 428-431) IS 0 WITH VERSION 3 (WORD 99), AN "
                    "OBSERVATION FILE'S, BUT THE RUN DIRECTORY MODEL\\" +
                    run_directory_name(year, month, day, hour) + " HOLDS ITS FIELD INVENTORY " +
                    inventory_name(slot_name).trimmed() +
                    " AS A VERSION-3 FILE'S RUN DOES: WORD 100 IS DAMAGED";
            known = false;
        } else if (v == 0 || (v == 1 && w != 0)) {
            NAVBLK.version = 2;
            runlog::line("FILE IS VERSION 2 - GRIB");
        } else if ((v >= 1 && v <= 3 && w == 0) || full.find("OBS") != std::string::npos) {
            NAVBLK.version = 2;
            grib = false;
            runlog::line("FILE IS VERSION 2 - OBS");
        } else if ((v == 3 || v == 4) && w != 0) {
            NAVBLK.version = static_cast<int16_t>(v);
            runlog::line(v == 3 ? "FILE IS VERSION 3 - GRIB" : "FILE IS VERSION 4 - GRIB");
        } else {
            known = false; // the window stays empty: unreadable below
            fault = version_fault(v, w);
        }
        // When known is false the lead is not read, and the fault set above ends the call after
        // the log lines.
        if (known && !read_lead(24, false)) return OpenExit::ReadFailure;
        if (known && grib && ensemble == 1) MSCBLK.ENSPRBLTY = true;
    }
    auto opened = [](const C4& model, int32_t size, int32_t a, int32_t b, int32_t c, int32_t d,
                     int32_t g, int32_t l) {
        runlog::line(" OPENED - " + model.str() + fmt_i(size, 6) + fmt_i(a, 6) + fmt_i(b, 6) +
                     fmt_i(c, 6) + fmt_i(d, 6) + fmt_i(g, 8) + fmt_i(l, 8));
    };
    // Two lines are logged: first the header values held in the shared blocks, then those just
    // read from this file.
    opened(GRDHDR.IMODEL, GRDHDR.IGDSIZ, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE,
           GRDHDR.NRECFL, GRDHDR.LSTREC);
    opened(lead.IMODEL, lead.IGDSIZ, lead.IXS, lead.IXE, lead.JYS, lead.JYE, lead.NRECFL,
           lead.LSTREC);
    if (!fault.empty()) return OpenExit::ReadFailure;
    // A file whose version was known skipped the lead test in foreign_file, so a bad size or
    // window shows up here and counts as damage.
    if (lead.IGDSIZ > 999999 || lead.IXS >= lead.IXE || lead.JYS >= lead.JYE) {
        fault = lead_fault(lead.IGDSIZ, lead.IXS, lead.IXE, lead.JYS, lead.JYE);
        return OpenExit::ReadFailure;
    }
    return OpenExit::Done;
}
