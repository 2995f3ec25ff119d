/*
 * Stores the slot records, grid descriptions and per-file tables of the open data files as
 * fixed-length records, turning structs into bytes and back at fixed offsets. Each reading or
 * writing function opens the working file it needs for itself, so nothing is held in memory
 * between calls. The slot record ties the parts together: its ISTART and its three counts are all
 * that locates a file's tables, so read_tables and pointer_place depend on the exact record order
 * that write_tables lays down. A slot number doubles as the record number in both files.
 */
#include "gridfile/workdir.h"

#include <cstring>
#include <filesystem>

#include "gridfile/pgdfile.h"
#include "kit/paths.h"
#include "kit/trace.h"

namespace fs = std::filesystem;

namespace nimbo {

namespace {

// Tries an existing file first, so Create is reached only when the read-write open fails.
bool open_working(DirectFile& f, std::string_view name, std::size_t reclen) {
    const fs::path p = resolve(name);
    if (f.open(p, reclen, DirectFile::Mode::ReadWrite)) return true;
    return f.open(p, reclen, DirectFile::Mode::Create);
}

} // namespace

// Clears the whole record first, because the fields end at byte 162 and the remaining bytes of a
// 300-byte record would otherwise keep what the buffer held. The offsets are the file format:
// unpack_slot repeats them, so a change here must be made there too. Several values lie at offsets
// that are no multiple of their size, such as the 32-bit NBRPRM at 138, so the record cannot be
// overlaid with a struct.
void pack_slot(std::span<unsigned char> rec, const SlotRecord& s) {
    std::fill(rec.begin(), rec.end(), 0);
    unsigned char* p = rec.data();
    put_chars(p, s.name);
    put_i32(p + 60, s.NRECFL);
    put_i32(p + 64, s.ISTART);
    put_chars(p + 68, s.IMODEL);
    put_i16(p + 72, s.LYT);
    put_i16(p + 74, s.LMT);
    put_i16(p + 76, s.LDT);
    put_i16(p + 78, s.HR);
    put_i32(p + 80, s.IGDSIZ);
    put_i16(p + 84, s.IXS);
    put_i16(p + 86, s.IXE);
    put_i16(p + 88, s.JYS);
    put_i16(p + 90, s.JYE);
    put_i32(p + 92, s.LSTREC);
    put_i16(p + 96, s.IFLNTH);
    put_i16(p + 98, s.IGDREC);
    put_i16(p + 100, 0);
    put_chars(p + 102, s.IPJTYP);
    // The order of this list is the order on disk, from byte 106 to 133 in steps of 4;
    // unpack_slot's list must match it.
    const float reals[7] = {s.GLONVT, s.GPOLEI, s.GPOLEJ, s.GMESHL, s.TRULAT, s.ALAT11, s.ALON11};
    for (int k = 0; k < 7; ++k)
        put_f32(p + 106 + 4 * k, reals[k]);
    put_i16(p + 134, s.IMAX);
    put_i16(p + 136, s.JMAX);
    put_i32(p + 138, s.NBRPRM);
    put_i32(p + 142, s.NBRLVL);
    put_i32(p + 146, s.NBRFHR);
    put_i32(p + 150, s.WAFSFLG);
    put_i32(p + 154, s.OBSFLG);
    put_i32(p + 158, s.ENSPRBLTY ? 1 : 0);
}

SlotRecord unpack_slot(std::span<const unsigned char> rec) {
    const unsigned char* p = rec.data();
    SlotRecord s;
    s.name = get_chars<60>(p);
    s.NRECFL = get_i32(p + 60);
    s.ISTART = get_i32(p + 64);
    s.IMODEL = get_chars<4>(p + 68);
    s.LYT = get_i16(p + 72);
    s.LMT = get_i16(p + 74);
    s.LDT = get_i16(p + 76);
    s.HR = get_i16(p + 78);
    s.IGDSIZ = get_i32(p + 80);
    s.IXS = get_i16(p + 84);
    s.IXE = get_i16(p + 86);
    s.JYS = get_i16(p + 88);
    s.JYE = get_i16(p + 90);
    s.LSTREC = get_i32(p + 92);
    s.IFLNTH = get_i16(p + 96);
    s.IGDREC = get_i16(p + 98);
    s.IPJTYP = get_chars<4>(p + 102);
    float* reals[7] = {&s.GLONVT, &s.GPOLEI, &s.GPOLEJ, &s.GMESHL, &s.TRULAT, &s.ALAT11, &s.ALON11};
    for (int k = 0; k < 7; ++k)
        *reals[k] = get_f32(p + 106 + 4 * k);
    s.IMAX = get_i16(p + 134);
    s.JMAX = get_i16(p + 136);
    s.NBRPRM = get_i32(p + 138);
    s.NBRLVL = get_i32(p + 142);
    s.NBRFHR = get_i32(p + 146);
    s.WAFSFLG = get_i32(p + 150);
    s.OBSFLG = get_i32(p + 154);
    // Any nonzero value reads as true, though pack_slot writes only 0 or 1.
    s.ENSPRBLTY = get_i32(p + 158) != 0;
    return s;
}

bool open_directory_file(DirectFile& f) {
    return open_working(f, "GRIDRCTY.DAT", kSlotRecordBytes);
}
bool open_gds_file(DirectFile& f) {
    return open_working(f, "GRIDGDS.DAT", kGdsRecordBytes);
}

bool read_slot(int32_t n, SlotRecord& s) {
    // Reset before any check, so each failing return leaves the caller with a default record
    // rather than the previous slot's values.
    s = SlotRecord{};
    if (n < 1 || n > kMaxSlots) return false;
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    if (!f.read(static_cast<std::size_t>(n), rec)) return false;
    s = unpack_slot(rec);
    return true;
}

bool write_slot(int32_t n, const SlotRecord& s) {
    if (n < 1 || n > kMaxSlots) return false;
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    pack_slot(rec, s);
    return f.write(static_cast<std::size_t>(n), rec);
}

// On failure kgds keeps what it held, unlike read_slot, which resets its result first.
bool read_gds(int32_t n, Kgds& kgds) {
    if (n < 1 || n > kMaxSlots) return false;
    DirectFile f;
    if (!open_gds_file(f)) return false;
    std::vector<unsigned char> rec(kGdsRecordBytes);
    if (!f.read(static_cast<std::size_t>(n), rec)) return false;
    for (int k = 0; k < 100; ++k)
        kgds[k] = get_i32(rec.data() + 4 * k);
    return true;
}

bool write_gds(int32_t n, const Kgds& kgds) {
    if (n < 1 || n > kMaxSlots) return false;
    DirectFile f;
    if (!open_gds_file(f)) return false;
    std::vector<unsigned char> rec(kGdsRecordBytes);
    // 100 words of 4 bytes fill the 400-byte record exactly.
    for (int k = 0; k < 100; ++k)
        put_i32(rec.data() + 4 * k, kgds[k]);
    return f.write(static_cast<std::size_t>(n), rec);
}

SlotChoice find_slot(const C45& name) {
    DirectFile f;
    const bool open = open_directory_file(f);
    std::vector<unsigned char> rec(kSlotRecordBytes);
    for (int32_t n = 1; n <= kMaxSlots; ++n) {
        // A file that does not open or a record that does not read counts as a free slot, so with
        // no usable directory the answer is slot 1.
        if (!open || !f.read(static_cast<std::size_t>(n), rec)) return {n, false};
        const C60 held = get_chars<60>(rec.data());
        if (held.blank()) return {n, false};
        // The record holds 60 characters but the search name only 45, so the held name is cut to
        // the same length before comparing.
        if (C45(held.view().substr(0, 45)) == name) return {n, true};
    }
    return {};
}

bool clear_slots() {
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    // Packing a default record, rather than writing zeros, gives the name field its blanks, which
    // is what find_slot tests for.
    pack_slot(rec, SlotRecord{});
    // Every slot's record in one write.
    std::vector<unsigned char> all;
    all.reserve(rec.size() * kMaxSlots);
    for (int32_t n = 1; n <= kMaxSlots; ++n)
        all.insert(all.end(), rec.begin(), rec.end());
    // The 99 records start at record 1 and so end just before the first table record, 100.
    return f.write_records(1, all);
}

// Skips the hour, level and parameter tables, then the blocks of earlier hours, then whole records
// within the block. With istart 100, 5 hours, 10 levels and 20 parameters, the tables take 3
// records and a block has 256 words, or 4 records. For h 2, l 4, p 5 the word is 3 * 20 + 5 = 65,
// so the record is 100 + 3 + 4 + 1 = 108 and the position 1.
PointerPlace pointer_place(int32_t istart, int32_t nbrfhr, int32_t nbrlvl, int32_t nbrprm,
                           int32_t h, int32_t l, int32_t p) {
    const int64_t npw = pointer_words(nbrprm, nbrlvl);
    const int64_t w = static_cast<int64_t>(l - 1) * nbrprm + p;
    PointerPlace place;
    place.record = static_cast<int64_t>(istart) + hour_records(nbrfhr) + level_records(nbrlvl) +
                   param_records(nbrprm) + static_cast<int64_t>(h - 1) * (npw / 64) + (w - 1) / 64;
    place.position = static_cast<int32_t>((w - 1) % 64) + 1;
    return place;
}

bool write_tables(int32_t& next_free, std::span<const int16_t> hours, std::span<const C4> levels,
                  std::span<const C8> params, std::span<const int16_t> blocks) {
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    // The tables' records, written together from the first free one.
    std::vector<unsigned char> all;
    // Kept apart because emit moves next_free on while the records are gathered, before anything
    // is written.
    const int32_t first = next_free;
    auto emit = [&]() {
        all.insert(all.end(), rec.begin(), rec.end());
        ++next_free;
    };
    // Each table fills whole records; unused entries hold 0 or blanks.
    for (std::size_t k = 0; k < hours.size(); k += 64) {
        std::fill(rec.begin(), rec.end(), 0);
        for (std::size_t e = 0; e < 64 && k + e < hours.size(); ++e)
            put_i16(rec.data() + 2 * e, hours[k + e]);
        emit();
    }
    for (std::size_t k = 0; k < levels.size(); k += 32) {
        std::fill(rec.begin(), rec.end(), 0);
        // Runs through all 32 entries, unlike the hour loop, since unused names must be blanks and
        // not the zeros of the fill.
        for (std::size_t e = 0; e < 32; ++e)
            put_chars(rec.data() + 4 * e, k + e < levels.size() ? levels[k + e] : C4());
        emit();
    }
    for (std::size_t k = 0; k < params.size(); k += 32) {
        std::fill(rec.begin(), rec.end(), 0);
        for (std::size_t e = 0; e < 32; ++e)
            put_chars(rec.data() + 8 * e, k + e < params.size() ? params[k + e] : C8());
        emit();
    }
    // Blocks run on without a break between hours; each hour starts on a new record only because a
    // block's length is a multiple of 64 words.
    for (std::size_t k = 0; k < blocks.size(); k += 64) {
        std::fill(rec.begin(), rec.end(), 0);
        for (std::size_t e = 0; e < 64 && k + e < blocks.size(); ++e)
            put_i16(rec.data() + 2 * e, blocks[k + e]);
        emit();
    }
    return all.empty() || f.write_records(static_cast<std::size_t>(first), all);
}

// Walks the records in the order write_tables wrote them, with the counts of the slot record
// deciding where each table ends. A failed read returns false with the tables read so far left in
// t.
bool read_tables(const SlotRecord& s, DirectoryTables& t) {
    t = DirectoryTables{};
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    int64_t r = s.ISTART;
    auto next = [&]() { return f.read(static_cast<std::size_t>(r++), rec); };
    for (int32_t k = 0; k < s.NBRFHR; k += 64) {
        if (!next()) return false;
        // The second condition drops the padding of the last record: 70 hours take 64 entries from
        // the first record and 6 from the second.
        for (int32_t e = 0; e < 64 && k + e < s.NBRFHR; ++e)
            t.hours.push_back(get_i16(rec.data() + 2 * e));
    }
    for (int32_t k = 0; k < s.NBRLVL; k += 32) {
        if (!next()) return false;
        for (int32_t e = 0; e < 32 && k + e < s.NBRLVL; ++e)
            t.levels.push_back(get_chars<4>(rec.data() + 4 * e));
    }
    for (int32_t k = 0; k < s.NBRPRM; k += 32) {
        if (!next()) return false;
        for (int32_t e = 0; e < 32 && k + e < s.NBRPRM; ++e)
            t.params.push_back(get_chars<8>(rec.data() + 8 * e));
    }
    const int64_t words = pointer_words(s.NBRPRM, s.NBRLVL) * s.NBRFHR;
    for (int64_t k = 0; k < words; k += 64) {
        if (!next()) return false;
        // Takes all 64 words without a bound, as the total is a multiple of 64; the padding stays
        // in t.pointers, so each hour's block keeps its full length.
        for (int e = 0; e < 64; ++e)
            t.pointers.push_back(get_i16(rec.data() + 2 * e));
    }
    return true;
}

} // namespace nimbo
