/*
 * Turns a grid description into a packed file made of groups, each a header record followed by the
 * grids its entries describe, and keeps a text table of map types. Sizes are settled first, since
 * the header lead that starts each group carries the slot count and the file's last record.
 * Failures come back as text in the result, or as false from the table function.
 */
#include "pgdwriter/writer_v1.h"

#include <algorithm>
#include <cstdio>

#include "kit/own_files.h"
#include "kit/read_files.h"

namespace fs = std::filesystem;

namespace nimbo::pgdwriter {

WriteResult write_pgd1(const fs::path& path, const FileSpec& spec) {
    WriteResult res;
    const Window w = window_of(spec);
    if (!spec_usable(spec, w, res)) return res;
    Pgd1Lead lead;
    lead.IMODEL = spec.model;
    lead.IXS = w.ixs;
    lead.IXE = w.ixe;
    lead.JYS = w.jys;
    lead.JYE = w.jye;
    lead.IGDSIZ = spec.igdsiz != 0 ? spec.igdsiz : w.nx() * w.ny();
    res.layout = pgd1_layout(lead);
    const PgdLayout& L = res.layout;
    if (L.IGDREC < 1 || L.IFLNTH < 12 || L.IFLNTH > 32767 || 12 + 2 * L.W > L.IGDREC * L.IFLNTH) {
        res.error = "grid size word gives no usable record length";
        return res;
    }

    WindowPoints pts(spec);
    const std::vector<Field> fields = fields_with_latlon(spec);
    if (!slots_per_group(spec, fields.size(), std::min(L.IFLNTH / kPgd1EntryBytes, 32767), res))
        return res;
    const int32_t G = res.nrecfl;
    const int32_t R = L.IGDREC;
    const auto nfields = static_cast<int64_t>(fields.size());
    // Slot 1 of a group is its header, so a group holds G - 1 fields and G must be at least 2.
    // With G = 5 and 9 fields this gives (9 + 3) / 4 = 3 groups; no fields still gives one.
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    // Continuing that example, two full groups take 10 slots, then a header and one field, so the
    // last pointer is 12.
    const int64_t last_pointer = (groups - 1) * G + 1 + (nfields - (groups - 1) * (G - 1));
    const int64_t lstrec = pgd_grid_record(last_pointer, G, R) + R - 1;
    if (lstrec > 32767) {
        res.error = "file too large for the 16-bit last-record word";
        return res;
    }
    res.lstrec = static_cast<int32_t>(lstrec);
    lead.NRECFL = static_cast<int16_t>(G);
    lead.LSTREC = static_cast<int16_t>(lstrec);

    PlacedFile out;
    std::error_code ec;
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    if (!out.create(path)) {
        res.error = out.error();
        return res;
    }
    std::vector<unsigned char> header(static_cast<std::size_t>(L.IFLNTH));
    std::vector<unsigned char> grid;
    std::vector<float> values;
    for (int64_t q = 0; q < groups; ++q) {
        std::fill(header.begin(), header.end(), 0);
        pgd1_put_lead(header, lead);
        for (int32_t k = 2; k <= G; ++k) {
            // With G = 5, slot 2 of group 1 is field 4.
            const int64_t f = q * (G - 1) + (k - 2);
            Pgd1Entry e;
            e.year = spec.year;
            e.month = spec.month;
            e.day = spec.day;
            e.hour = spec.hour;
            e.count = lead.LSTREC;
            // Slots past the last field keep the run date and record count but name no field.
            if (f < nfields) {
                const Field& fd = fields[static_cast<std::size_t>(f)];
                e.param = C4(fd.param);
                e.level = fd.level == " SFC" ? C4("0000") : C4(fd.level);
                e.fhour = fd.hour;
                if (!field_values(fd, pts, values, res.error)) return res;
                if (!store_packed(out, L.IFLNTH, fd, values, w, pgd_grid_record(q * G + k, G, R), R,
                                  grid, res))
                    return res;
            }
            pgd1_put_entry(header, k, e);
        }
        // Written after the group's grids, once its entries are complete.
        if (!out.write(record_start(pgd_header_record(q, G, R), L.IFLNTH), header)) {
            res.error = out.error();
            return res;
        }
    }
    end_file(out, lstrec, L.IFLNTH, res);
    return res;
}

bool add_maptype_line(const fs::path& table, const MapTypeLine& m) {
    {
        // The inner block closes the reader before the table is reopened for appending.
        FileReader in(table);
        for (std::string line; std::getline(in, line);)
            if (line.size() >= 4 && m.code == std::string_view(line).substr(0, 4)) return true;
    }
    std::error_code ec;
    fs::create_directories(table.parent_path(), ec);
    OwnFile out(table, std::ios::app);
    char buf[96];
    // The precision in %-4.4s stops at four characters, so the codes need no terminator.
    std::snprintf(buf, sizeof buf, "%-4.4s %10.4f%10.4f%10.4f%10.4f%10.4f%5d%5d %-4.4s",
                  m.code.data(), m.GLONVT, m.GPOLEI, m.GPOLEJ, m.GMESHL, m.TRULAT, m.IMAX, m.JMAX,
                  m.IPJTYP.data());
    out << buf << '\n';
    // Closing first lets a failed flush of buffered text show in the result.
    return out.close() && out;
}

} // namespace nimbo::pgdwriter
