// Opening, loading and closing a data-management file, and its keys.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "gempak/dm/access.h"
#include "gempak/dm/dp.h"
#include "gempak/dm/fl.h"
#include "gempak/dm/mv.h"
#include "gempak/records.h"
#include "kit/trace.h"

using namespace nimbo::dm;
using nimbo::C4;

namespace {

// The 28 characters fill words 1 to 7 of a file exactly, trailing blank included, so the integer
// part of the label can start at word 8.
constexpr std::string_view kLabel = "GEMPAK DATA MANAGEMENT FILE ";

// Says which kinds store the least significant byte first. DM_RLBL asks only when the kind word
// itself could be taken as it was read.
bool little_kind(int32_t kind) {
    return kind == 2 || kind == 7 || kind == 8 || kind == 10 || kind == 11;
}

// DM_RREC finds a block by file number and block number alone, so a slot left behind would hand
// the old file's words to the next file opened under the same number. Pending words are dropped
// here without being written; a caller that wants them kept must call DM_FWRT first.
void forget_cached_blocks(int32_t iflno) {
    for (DmCacheSlot& s : DMTBLK.cache)
        if (s.file == iflno) {
            s.file = 0;
            s.block = 0;
            s.pending = false;
        }
}

// Only parts of type 4 own a slot, taken by DP_SETP in DM_RPRT. The slots come from one table of
// fixed size, so each one not given back is lost to later files. Setting pack_slot to 0 makes a
// second call harmless.
void release_pack_slots(DmFile& f) {
    for (DmPart& p : f.parts)
        if (p.type == 4 && p.pack_slot > 0) {
            nimbo::GempakStatus ier;
            DP_ENDP(p.pack_slot, ier);
            nimbo::ignore_status(ier); // the packing ends with the file
            p.pack_slot = 0;
        }
}

// Closes the file held under a number and gives its unit back.
void release_file(int32_t iflno) {
    DmFile& f = DMTBLK.file(iflno);
    forget_cached_blocks(iflno);
    release_pack_slots(f);
    // Unit 0 stands for no open file, so releasing a number that holds nothing closes nothing.
    if (f.unit != 0) {
        nimbo::GempakStatus ier;
        FL_CLOS(f.unit, ier);
        nimbo::ignore_status(ier); // a close that fails leaves nothing to do
        f.unit = 0;
    }
}

// Both ends count as inside: 0 is a valid count, and so is the limit itself.
bool in_range(int32_t v, int32_t high) {
    return v >= 0 && v <= high;
}

// Byte order of the text keys restored after the integer reader reversed it.
void restore_text_keys(int32_t iflno) {
    DmFile& f = DMTBLK.file(iflno);
    // The key position loc counts from 1 and is also the index into a header, because element 0
    // holds the header's first word and the keys follow it.
    const auto restore = [&](const std::string& type, int32_t loc, int32_t nword, bool gvcd) {
        const bool row = type == "ROW";
        const int32_t nkeys = row ? f.label.nrkeys : f.label.nckeys;
        // A group of words that would run past the last key is skipped whole: three words from key
        // 5 of 6 would need key 7, so none is swapped.
        if (loc < 1 || loc + nword - 1 > nkeys) return;
        // f.headers holds the row headers first and the column headers after them, so column
        // headers start at index nrow.
        const int32_t first = row ? 0 : f.label.nrow;
        const int32_t count = row ? f.label.nrow : f.label.ncol;
        for (int32_t k = 0; k < count; ++k) {
            DmHeader& h = f.headers[static_cast<std::size_t>(first + k)];
            // With gvcd set, a word of 6 or less is kept as the number it is, and only larger
            // values are taken for text and swapped back.
            for (int32_t w = loc; w < loc + nword; ++w)
                if (!gvcd || h[static_cast<std::size_t>(w)] > 6)
                    h[static_cast<std::size_t>(w)] = static_cast<int32_t>(
                        swap4(static_cast<uint32_t>(h[static_cast<std::size_t>(w)])));
        }
    };
    std::string type, stid_type;
    int32_t loc = 0;
    nimbo::GempakStatus ier;
    for (const char* key : {"STID", "STAT", "COUN"}) {
        DM_FKEY(iflno, key, type, loc, ier);
        if (ier == nimbo::kNoFailure) restore(type, loc, 1, false);
    }
    DM_FKEY(iflno, "STID", stid_type, loc, ier);
    const bool has_stid = ier == nimbo::kNoFailure;
    DM_FKEY(iflno, "STD2", type, loc, ier);
    if (ier == nimbo::kNoFailure && has_stid) restore(stid_type, loc, 1, false);
    // Three words are restored from here: GPM1 itself and the two keys that follow it in the
    // header.
    DM_FKEY(iflno, "GPM1", type, loc, ier);
    if (ier == nimbo::kNoFailure) restore(type, loc, 3, false);
    DM_FKEY(iflno, "GVCD", type, loc, ier);
    if (ier == nimbo::kNoFailure) restore(type, loc, 1, true);
}

} // namespace

// The answer is file number 1 every time, so a newly opened file takes the place of the one opened
// before it.
void DM_GETF(int32_t& iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_GETF start");
    iflno = 1;
    iret = nimbo::kNoFailure;
    nimbo::trace("DM_GETF end");
}

// Loads everything that describes the file into its DmFile, one table after another, and stops at
// the first step that fails. On failure the file is closed again, its record is emptied and the
// returned counts stay 0, so a caller must look at iret and not at iflno, which is set in either
// case.
void DM_OPEN(std::string_view filnam, bool wrtflg, bool shrflg, int32_t& iflno, int32_t& iftype,
             int32_t& ifsrce, int32_t& nrow, int32_t& ncol, int32_t& nprt, int32_t& nfhdrs,
             nimbo::GempakStatus& iret) {
    nimbo::trace("DM_OPEN start");
    (void)shrflg; // the file is always opened
    iftype = ifsrce = nrow = ncol = nprt = nfhdrs = 0;
    DM_GETF(iflno, iret);
    // The number may still hold an earlier file. Its unit and packing slots must go back before
    // the record is overwritten below, because the record is what remembers them.
    release_file(iflno);
    DmFile& f = DMTBLK.file(iflno);
    // An empty record matters for the lists that are only appended to: DM_RDMG adds to
    // free_entries without clearing them.
    f = DmFile{};
    int32_t lun = 0;
    nimbo::GempakStatus ier;
    FL_DOPN(filnam, kBlockWords, wrtflg, lun, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDmCannotOpen;
        nimbo::trace_end("DM_OPEN", iret.number());
        return;
    }
    f.unit = lun;
    f.write = wrtflg;
    // Each later read is checked against this length, so it has to be set before DM_RLBL reads the
    // first word.
    f.words = fl_words(lun);
    // The text explains one refusal only; left in place it would seem to describe this file.
    DMTBLK.refused_label.clear();
    // The label comes first because it supplies the byte order, the missing values, the counts and
    // the locations that all the other readers use.
    DM_RLBL(iflno, iret);
    // An unknown kind is refused only for writing. For reading, DM_RLBL lets it pass, and the
    // integers and texts can still be read.
    if (iret == nimbo::kNoFailure && wrtflg && (f.kind < 2 || f.kind > 11))
        iret = nimbo::kDmBadKindForWriting;
    if (iret == nimbo::kNoFailure) {
        // The data-management block is not used: only a count beyond its
        // table refuses the file.
        DM_RDMG(iflno, ier);
        // Other failures, such as a block location outside the file, do not stop the opening.
        if (ier == nimbo::kDmBadCount) iret = ier;
        // Its first word is the next free word: a file that ends before
        // it was cut short, and its last records are gone.
        if (ier == nimbo::kNoFailure && f.dmg_words[0] > f.words + 1) iret = nimbo::kDmOutsideFile;
    }
    // The order counts: DM_RHDA looks up text keys by name and so needs the names that DM_RKEY has
    // loaded.
    for (auto* load : {DM_RKEY, DM_RHDA, DM_RPRT, DM_RFIL})
        if (iret == nimbo::kNoFailure) load(iflno, iret);
    // DM_RPRT may have taken packing slots for some parts before a later step failed; release_file
    // finds them in f.parts, so it must run before the record is emptied.
    if (iret != nimbo::kNoFailure) {
        release_file(iflno);
        f = DmFile{};
        nimbo::trace_end("DM_OPEN", iret.number());
        return;
    }
    f.search = DmSearch{};
    iftype = f.label.ftype;
    ifsrce = f.label.fsrce;
    nrow = f.label.nrow;
    ncol = f.label.ncol;
    nprt = f.label.nprt;
    nfhdrs = f.label.nfhdrs;
    nimbo::trace_end("DM_OPEN", iret.number());
}

// Writes the pending blocks before release_file forgets them. A failed write is reported, but the
// file is closed all the same. DM_CHKF tests only the range of the number, so closing a number
// that holds no open file is no error.
void DM_CLOS(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_CLOS start");
    DM_CHKF(iflno, iret);
    if (iret == nimbo::kNoFailure) {
        nimbo::GempakStatus ier;
        DM_FWRT(iflno, ier);
        if (ier != nimbo::kNoFailure) iret = nimbo::kDmWriteFailed;
        release_file(iflno);
    }
    nimbo::trace_end("DM_CLOS", iret.number());
}

// Reads the label in the order its parts depend on each other: the text shows that it is such a
// file, the kind word gives the byte order, and only then can the integers and the missing real be
// converted. The counts are checked last, and the later loaders rely on these limits.
void DM_RLBL(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RLBL start");
    DmFile& f = DMTBLK.file(iflno);
    DMTBLK.machine_little = true;
    DMTBLK.machine_vax = false;
    // While the file's missing values equal the program's own, the converters replace nothing, so
    // the label's words come through as they are.
    f.imiss = kImiss;
    f.rmiss = kRmiss;
    // A file too short to hold a label is no data-management file either.
    std::array<char, 28> text{};
    DM_RSTR(iflno, 1, 28, text, iret);
    if (iret != nimbo::kNoFailure || std::string_view(text.data(), text.size()) != kLabel) {
        iret = nimbo::kDmNoLabel;
        nimbo::trace_end("DM_RLBL", iret.number());
        return;
    }
    // The kind is written in the writer's byte order: a value above 100 is
    // the other order. Kinds of either order written in the other one (a
    // little-endian kind on a big-endian machine) are read in the order
    // they were written in.
    std::array<int32_t, 1> raw{};
    // Word 26 is read without conversion, because the byte order that a conversion needs is only
    // worked out from it.
    iret = read_cached_raw(iflno, 26, raw);
    if (iret != nimbo::kNoFailure) {
        nimbo::trace_end("DM_RLBL", iret.number());
        return;
    }
    // A kind of 6 written in the other order reads as 0x06000000, or 100663296, which is far above
    // 100; swapping its bytes gives 6 again.
    const bool swapped = raw[0] > 100;
    f.kind = swapped ? static_cast<int32_t>(swap4(static_cast<uint32_t>(raw[0]))) : raw[0];
    f.little = swapped ? !DMTBLK.machine_little : little_kind(f.kind);

    std::array<int32_t, 23> words{};
    // Element i holds file word 8 + i, so these are words 8 to 30. The kind, word 26, is element
    // 18 and is passed over below because it has been read already.
    DM_RINT(iflno, 8, words, iret);
    if (iret != nimbo::kNoFailure) {
        nimbo::trace_end("DM_RLBL", iret.number());
        return;
    }
    DmLabel& l = f.label;
    // Words 8 to 25 fill the label by position, so the order of the members in DmLabel must stay
    // the order of the words in the file.
    l = DmLabel{words[0],  words[1],  words[2],  words[3],  words[4],  words[5],
                words[6],  words[7],  words[8],  words[9],  words[10], words[11],
                words[12], words[13], words[14], words[15], words[16], words[17]};
    // This is word 27. From here on DM_RINT turns this value into kImiss wherever it meets it.
    f.imiss = words[19];
    std::array<float, 1> rmiss{};
    nimbo::GempakStatus ier;
    // An unknown kind gives kDmBadMachineKind, which is let through: f.rmiss then keeps kRmiss and
    // the file can still be opened for reading. Any other failure refuses it.
    DM_RFLT(iflno, 31, rmiss, ier);
    if (ier == nimbo::kNoFailure)
        f.rmiss = rmiss[0];
    else if (ier != nimbo::kDmBadMachineKind)
        iret = ier;
    // Every real read within 0.1 of the file's missing real is taken for
    // missing: one that is no number, or within 0.1 of 0 (an integer in its
    // place reads as next to nothing), would turn packing scales and values
    // near 0 into missing ones and the grids into others.
    if (iret == nimbo::kNoFailure && (!std::isfinite(f.rmiss) || std::fabs(f.rmiss) < 0.1f)) {
        std::ostringstream v;
        v << std::uppercase << std::setprecision(5) << f.rmiss;
        // Words count from 1 and bytes from 0, so word 31 starts at byte 30 x 4 = 120.
        DMTBLK.refused_label =
            "ITS LABEL WORD 31 (BYTES 120-123) HOLDS " + v.str() + ", NO MISSING REAL";
        iret = nimbo::kDmBadCount;
    }
    // Each count is checked by itself as well as in the sum, since a negative row count could
    // otherwise hide a column count that is too large. DM_RKEY, DM_RHDA and DM_RPRT size their
    // reads and index fixed arrays by these counts without testing them again.
    if (iret == nimbo::kNoFailure &&
        (!in_range(l.nfhdrs, kMaxFileHeaders) || !in_range(l.nrow, kMaxHeaders) ||
         !in_range(l.ncol, kMaxHeaders) || l.nrow + l.ncol > kMaxHeaders ||
         !in_range(l.nrkeys, kMaxKeys) || !in_range(l.nckeys, kMaxKeys) ||
         !in_range(l.nprt, kMaxParts)))
        iret = nimbo::kDmBadCount;
    nimbo::trace_end("DM_RLBL", iret.number());
}

// Loads the block at pdmg and the list of number pairs that starts four words after it. Its second
// word says how many pairs there are.
void DM_RDMG(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RDMG start");
    DmFile& f = DMTBLK.file(iflno);
    DM_RINT(iflno, f.label.pdmg, f.dmg_words, iret);
    if (iret == nimbo::kNoFailure) {
        const int32_t nfree = f.dmg_words[1];
        // The count is tested before it sizes the vector, because a negative one would become a
        // huge size.
        if (!in_range(nfree, kMaxFree)) {
            iret = nimbo::kDmBadCount;
        } else {
            std::vector<int32_t> w(static_cast<std::size_t>(2 * nfree));
            DM_RINT(iflno, int64_t{f.label.pdmg} + 4, w, iret);
            // Pairs lie side by side: with nfree 3 there are 6 words, and pair k = 1 is made of
            // w[2] and w[3].
            for (int32_t k = 0; iret == nimbo::kNoFailure && k < nfree; ++k)
                f.free_entries.emplace_back(w[static_cast<std::size_t>(2 * k)],
                                            w[static_cast<std::size_t>(2 * k + 1)]);
        }
    }
    nimbo::trace_end("DM_RDMG", iret.number());
}

// Row key names and column key names lie at separate locations. The counts must have passed
// DM_RLBL, since first() may not go beyond the fixed key arrays.
void DM_RKEY(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RKEY start");
    DmFile& f = DMTBLK.file(iflno);
    DM_RCH4(iflno, f.label.prkeys,
            std::span(f.row_keys).first(static_cast<std::size_t>(f.label.nrkeys)), iret);
    if (iret == nimbo::kNoFailure)
        DM_RCH4(iflno, f.label.pckeys,
                std::span(f.col_keys).first(static_cast<std::size_t>(f.label.nckeys)), iret);
    nimbo::trace_end("DM_RKEY", iret.number());
}

// Row headers come first in the file and column headers follow directly, each with one word in
// front of its keys. All are read at once and then spread over headers of fixed size.
void DM_RHDA(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RHDA start");
    DmFile& f = DMTBLK.file(iflno);
    const DmLabel& l = f.label;
    const int32_t rlen = 1 + l.nrkeys, clen = 1 + l.nckeys;
    // With 2 rows of 2 keys and 10 columns of 3 keys this is 2 x 3 + 10 x 4 = 46 words. The sum is
    // formed in 64 bits so that large counts cannot overflow it.
    const int64_t total = int64_t{l.nrow} * rlen + int64_t{l.ncol} * clen;
    iret = nimbo::kNoFailure;
    // The headers are read only when they lie inside the file: the table
    // is never larger than the file justifies.
    if (total > 0 && (l.prowh < 1 || total > f.words - (l.prowh - 1))) iret = nimbo::kDmOutsideFile;
    std::vector<int32_t> w;
    if (iret == nimbo::kNoFailure && total > 0) {
        w.resize(static_cast<std::size_t>(total));
        DM_RINT(iflno, l.prowh, w, iret);
    }
    if (iret != nimbo::kNoFailure) {
        nimbo::trace_end("DM_RHDA", iret.number());
        return;
    }
    DmHeader empty;
    // Rows and columns may have different numbers of keys, and the elements behind a header's last
    // key stay missing.
    empty.fill(kImiss);
    f.headers.assign(static_cast<std::size_t>(l.nrow + l.ncol), empty);
    f.last_row = f.last_col = 0;
    std::size_t p = 0;
    for (int32_t k = 0; k < l.nrow + l.ncol; ++k) {
        const int32_t len = k < l.nrow ? rlen : clen;
        DmHeader& h = f.headers[static_cast<std::size_t>(k)];
        std::copy_n(w.begin() + static_cast<std::ptrdiff_t>(p), len, h.begin());
        p += static_cast<std::size_t>(len);
        // A missing first word marks a header that is not in use. DM_RINT has already turned the
        // file's own missing integer into kImiss, so one comparison is enough. Gaps are allowed:
        // with rows 1 and 3 in use, last_row ends as 3.
        if (h[0] == kImiss) continue;
        if (k < l.nrow)
            f.last_row = k + 1;
        else
            f.last_col = k - l.nrow + 1;
    }
    // This has to wait until all headers are spread out, because it works on f.headers and not on
    // the words read.
    if (f.little != DMTBLK.machine_little) restore_text_keys(iflno);
    nimbo::trace_end("DM_RHDA", iret.number());
}

// The tables are lists over all parts, not one record per part. With 2 parts at word 100, the
// names are words 100 and 101, the header lengths, types and parameter counts are words 102 to
// 107, and the parameter lists start at word 108.
void DM_RPRT(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RPRT start");
    DmFile& f = DMTBLK.file(iflno);
    const int32_t n = f.label.nprt;
    const int64_t base = f.label.pprt;
    iret = nimbo::kNoFailure;
    f.parts.assign(static_cast<std::size_t>(n), DmPart{});
    if (n > 0) {
        std::vector<C4> names(static_cast<std::size_t>(n));
        std::vector<int32_t> ints(static_cast<std::size_t>(3 * n));
        DM_RCH4(iflno, base, names, iret);
        if (iret == nimbo::kNoFailure) DM_RINT(iflno, base + n, ints, iret);
        int64_t nparms = 0;
        for (int32_t k = 0; iret == nimbo::kNoFailure && k < n; ++k) {
            DmPart& p = f.parts[static_cast<std::size_t>(k)];
            p.name = names[static_cast<std::size_t>(k)];
            p.lenhdr = ints[static_cast<std::size_t>(k)];
            p.type = ints[static_cast<std::size_t>(n + k)];
            p.nparm = ints[static_cast<std::size_t>(2 * n + k)];
            // The parameter count has to be within its limit before it adds to the sizes below and
            // before params, scale, offset and nbits are filled by it.
            if (p.lenhdr < 0 || !in_range(p.nparm, kMaxParams)) iret = nimbo::kDmBadCount;
            nparms += p.nparm;
        }
        // Then the parameter names, scale exponents, offsets and bit counts,
        // each list over all parts in part order.
        std::vector<C4> pnames;
        std::vector<int32_t> pints;
        if (iret == nimbo::kNoFailure) {
            pnames.resize(static_cast<std::size_t>(nparms));
            pints.resize(static_cast<std::size_t>(3 * nparms));
            DM_RCH4(iflno, base + 4 * n, pnames, iret);
        }
        if (iret == nimbo::kNoFailure) DM_RINT(iflno, base + 4 * n + nparms, pints, iret);
        // The index runs on from part to part. With parts of 1 and 2 parameters, the second part
        // starts at 1, so its first scale is pints[1], its offset pints[4] and its bit count
        // pints[7].
        std::size_t at = 0;
        for (int32_t k = 0; iret == nimbo::kNoFailure && k < n; ++k) {
            DmPart& p = f.parts[static_cast<std::size_t>(k)];
            for (int32_t j = 0; j < p.nparm; ++j, ++at) {
                const auto sj = static_cast<std::size_t>(j);
                p.params[sj] = pnames[at];
                p.scale[sj] = pints[at];
                p.offset[sj] = pints[static_cast<std::size_t>(nparms) + at];
                p.nbits[sj] = pints[static_cast<std::size_t>(2 * nparms) + at];
            }
            // Only type 4 holds packed data. The slot number kept here is what DP_UNPK needs later
            // and what release_pack_slots gives back.
            if (p.type == 4) {
                const auto m = static_cast<std::size_t>(p.nparm);
                nimbo::GempakStatus ier;
                DP_SETP(p.nparm, std::span(p.scale).first(m), std::span(p.offset).first(m),
                        std::span(p.nbits).first(m), p.pack_slot, p.words_per_record, ier);
                if (ier != nimbo::kNoFailure) iret = nimbo::kDmPackingNotSetUp;
            }
        }
    }
    nimbo::trace_end("DM_RPRT", iret.number());
}

// The names come first, then all lengths, then all types: with 2 headers, ints[0] and ints[1] are
// lengths and ints[2] and ints[3] are types.
void DM_RFIL(int32_t iflno, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RFIL start");
    DmFile& f = DMTBLK.file(iflno);
    const int32_t m = f.label.nfhdrs;
    iret = nimbo::kNoFailure;
    f.file_headers.assign(static_cast<std::size_t>(m), DmFileHeader{});
    if (m > 0) {
        std::vector<C4> names(static_cast<std::size_t>(m));
        std::vector<int32_t> ints(static_cast<std::size_t>(2 * m));
        DM_RCH4(iflno, f.label.pfhdr, names, iret);
        if (iret == nimbo::kNoFailure) DM_RINT(iflno, int64_t{f.label.pfhdr} + m, ints, iret);
        for (int32_t k = 0; iret == nimbo::kNoFailure && k < m; ++k) {
            DmFileHeader& h = f.file_headers[static_cast<std::size_t>(k)];
            h.name = names[static_cast<std::size_t>(k)];
            h.length = ints[static_cast<std::size_t>(k)];
            h.type = ints[static_cast<std::size_t>(m + k)];
            if (h.length < 0) iret = nimbo::kDmBadCount;
        }
    }
    nimbo::trace_end("DM_RFIL", iret.number());
}

// The counts returned are those of the file, even when a span is shorter and receives only the
// first names. A caller should compare the two.
void DM_KEYS(int32_t iflno, int32_t& nrkeys, std::span<C4> keyrow, int32_t& nckeys,
             std::span<C4> keycol, nimbo::GempakStatus& iret) {
    nrkeys = nckeys = 0;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    nrkeys = f.label.nrkeys;
    nckeys = f.label.nckeys;
    std::copy_n(f.row_keys.begin(),
                std::min<std::size_t>(keyrow.size(), static_cast<std::size_t>(nrkeys)),
                keyrow.begin());
    std::copy_n(f.col_keys.begin(),
                std::min<std::size_t>(keycol.size(), static_cast<std::size_t>(nckeys)),
                keycol.begin());
}

// Row keys are searched before column keys, so a name found in both is reported as a row key. The
// location counts from 1; when nothing is found, type is empty and loc is 0.
void DM_FKEY(int32_t iflno, std::string_view key, std::string& type, int32_t& loc,
             nimbo::GempakStatus& iret) {
    type.clear();
    loc = 0;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    const C4 name(key);
    for (int32_t k = 0; k < f.label.nrkeys; ++k)
        if (f.row_keys[static_cast<std::size_t>(k)] == name) {
            type = "ROW";
            loc = k + 1;
            return;
        }
    for (int32_t k = 0; k < f.label.nckeys; ++k)
        if (f.col_keys[static_cast<std::size_t>(k)] == name) {
            type = "COL";
            loc = k + 1;
            return;
        }
    iret = nimbo::kDmNoSuchKey;
}
