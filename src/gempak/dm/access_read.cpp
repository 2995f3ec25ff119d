// Word readers and the block cache.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "gempak/dm/access.h"
#include "gempak/dm/fl.h"
#include "gempak/dm/mv.h"
#include "gempak/records.h"
#include "kit/trace.h"

using namespace nimbo::dm;

namespace {

bool valid_file(int32_t iflno) {
    return iflno >= 1 && iflno <= kMaxFiles;
}

// True when words isword .. isword + n - 1 lie inside the file.
bool inside(const DmFile& f, int64_t isword, std::size_t n) {
    // The start is subtracted from the length instead of adding n to it, so a large isword cannot
    // overflow. In a file of 10 words, 3 words from word 8 fit (3 <= 3), but from word 9 they do
    // not (3 <= 2).
    return isword >= 1 && static_cast<int64_t>(n) <= f.words - (isword - 1);
}

// Copies n raw words from the cached blocks to out (bytes).
nimbo::GempakStatus gather(int32_t iflno, int64_t isword, std::size_t n, unsigned char* out) {
    if (!valid_file(iflno)) return nimbo::kDmBadFileNumber;
    if (n == 0) return nimbo::kNoFailure;
    if (!inside(DMTBLK.file(iflno), isword, n)) return nimbo::kDmOutsideFile;
    int64_t word = isword;
    std::size_t done = 0;
    // Each turn copies what one block can give. If a later block fails, the earlier words are
    // already in out, so the callers clear their whole span on failure.
    while (done < n) {
        int64_t iblk = 0;
        int32_t ipos = 0, islot = 0;
        nimbo::GempakStatus ier;
        bool rderr = false;
        // The status of this call is overwritten by the next one; inside() has already made sure
        // that the word is 1 or more.
        DM_WORD(word, iblk, ipos, ier);
        DM_RREC(iflno, iblk, islot, rderr, ier);
        if (ier != nimbo::kNoFailure) return ier;
        // At the second last position of a block two words are left, so a request for 5 takes 2
        // here and the other 3 from the start of the next block.
        const std::size_t take =
            std::min(n - done, static_cast<std::size_t>(kBlockWords - ipos + 1));
        std::memcpy(out + done * 4,
                    DMTBLK.cache[static_cast<std::size_t>(islot - 1)].words.data() + (ipos - 1),
                    take * 4);
        done += take;
        word += static_cast<int64_t>(take);
    }
    return nimbo::kNoFailure;
}

// The swap comes first because f.imiss is held in the machine's order. Packed data must pass false
// for missing_step: a bit pattern that happens to equal the missing integer is still data there.
void convert_ints(const DmFile& f, std::span<int32_t> w, bool missing_step) {
    if (f.little != DMTBLK.machine_little) swap_words(w);
    if (missing_step && f.imiss != kImiss)
        for (int32_t& v : w)
            if (v == f.imiss) v = kImiss;
}

// The floats hold the raw file words on entry.
nimbo::GempakStatus convert_reals(const DmFile& f, std::span<float> r) {
    switch (f.kind) {
    case 2: {
        for (float& v : r) {
            // The bits are copied out first, so the conversion does not read the element it is
            // writing.
            const auto raw = std::bit_cast<int32_t>(v);
            vax_to_ieee(std::span(&raw, 1), std::span(&v, 1));
        }
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        if (f.little != DMTBLK.machine_little)
            for (float& v : r)
                v = std::bit_cast<float>(swap4(std::bit_cast<uint32_t>(v)));
        break;
    default:
        return nimbo::kDmBadMachineKind;
    }
    // A tolerance is used since reals seldom match exactly: with a missing real of -99, a value of
    // -99.05 becomes kRmiss and -98.8 stays.
    if (f.rmiss != kRmiss)
        for (float& v : r)
            if (std::fabs(v - f.rmiss) < 0.1f) v = kRmiss;
    return nimbo::kNoFailure;
}

template <class T> void zero(std::span<T> s) {
    std::fill(s.begin(), s.end(), T{});
}

// One read of whole words straight from the file.
nimbo::GempakStatus bulk(int32_t iflno, int64_t isword, std::span<int32_t> w) {
    if (!valid_file(iflno)) return nimbo::kDmBadFileNumber;
    if (w.empty()) return nimbo::kNoFailure;
    const DmFile& f = DMTBLK.file(iflno);
    if (!inside(f, isword, w.size()) ||
        !fl_read_words(f.unit, isword, w.data(), static_cast<int64_t>(w.size())))
        return nimbo::kDmOutsideFile;
    return nimbo::kNoFailure;
}

} // namespace

// Tests the range of the number only; it does not tell whether a file is open under it.
void DM_CHKF(int32_t iflno, nimbo::GempakStatus& iret) {
    iret = valid_file(iflno) ? nimbo::kNoFailure : nimbo::kDmBadFileNumber;
}

// Words, blocks and positions all count from 1, hence the subtraction before dividing: word
// kBlockWords is the last of block 1, and the word after it is position 1 of block 2.
void DM_WORD(int64_t iword, int64_t& iblk, int32_t& ipos, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    if (iword < 1) {
        iblk = 0;
        ipos = 0;
        iret = nimbo::kDmOutsideFile;
        return;
    }
    iblk = (iword - 1) / kBlockWords + 1;
    ipos = static_cast<int32_t>((iword - 1) % kBlockWords) + 1;
}

// Hands out the slots in turn, whichever was used last, and writes a pending block to its own file
// before the slot is used again. That file need not be the one now being read.
void DM_NXTC(int32_t& islot, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    // The slot after number 3 is 4, and after the last one the count returns to 1.
    DMTBLK.next_slot = DMTBLK.next_slot % kCacheSlots + 1;
    islot = DMTBLK.next_slot;
    DmCacheSlot& s = DMTBLK.cache[static_cast<std::size_t>(islot - 1)];
    if (s.pending) {
        nimbo::GempakStatus ier;
        const DmFile& f = DMTBLK.file(s.file);
        FL_WRIT(f.unit, static_cast<int32_t>(s.block), kBlockWords, s.words, ier);
        s.pending = false;
        if (ier != nimbo::kNoFailure) iret = nimbo::kDmWriteFailed;
    }
}

// Looks for the block in the cache and reads it into the next slot if it is not there. On success
// islot counts from 1; on a failed read it is 0 and must not be used as an index.
void DM_RREC(int32_t iflno, int64_t iblk, int32_t& islot, bool& rderr, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    rderr = false;
    for (int32_t k = 1; k <= kCacheSlots; ++k) {
        const DmCacheSlot& s = DMTBLK.cache[static_cast<std::size_t>(k - 1)];
        if (s.file == iflno && s.block == iblk) {
            islot = k;
            return;
        }
    }
    DM_NXTC(islot, iret);
    if (iret != nimbo::kNoFailure) return;
    DmCacheSlot& s = DMTBLK.cache[static_cast<std::size_t>(islot - 1)];
    nimbo::GempakStatus ier = nimbo::kFlReadFailed;
    // FL_READ and the slot both hold the block number in 32 bits, so a larger one is refused
    // before it is cut short.
    if (valid_file(iflno) && iblk >= 1 && iblk <= INT32_MAX)
        FL_READ(DMTBLK.file(iflno).unit, static_cast<int32_t>(iblk), kBlockWords, s.words, ier);
    if (ier != nimbo::kNoFailure) {
        // A block that cannot be read is not kept: the next read tries again.
        s.words.fill(0);
        // The failed read may have spoiled the slot's former words, so its old file and block
        // numbers must go too, or a later search would find them.
        s.file = 0;
        s.block = 0;
        islot = 0;
        rderr = true;
        iret = nimbo::kDmOutsideFile;
        return;
    }
    // The slot is named only after a good read, so a search can match no half-filled block.
    s.file = iflno;
    s.block = static_cast<int32_t>(iblk);
    s.pending = false;
}

// A write that fails does not stop the others; it is reported at the end. The blocks stay in the
// cache and can still be read from there.
void DM_FWRT(int32_t iflno, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    for (DmCacheSlot& s : DMTBLK.cache) {
        if (s.file != iflno || !s.pending) continue;
        nimbo::GempakStatus ier;
        FL_WRIT(DMTBLK.file(iflno).unit, s.block, kBlockWords, s.words, ier);
        s.pending = false;
        if (ier != nimbo::kNoFailure) iret = nimbo::kDmWriteFailed;
    }
}

// Gives integers in the machine's byte order with the file's missing value replaced by kImiss.
// When the read fails the whole span is 0, including words that had already arrived.
void DM_RINT(int32_t iflno, int64_t isword, std::span<int32_t> idata, nimbo::GempakStatus& iret) {
    iret = gather(iflno, isword, idata.size(), reinterpret_cast<unsigned char*>(idata.data()));
    if (iret != nimbo::kNoFailure) {
        zero(idata);
        return;
    }
    convert_ints(DMTBLK.file(iflno), idata, true);
}

// For a kind outside 2 to 11 the status is kDmBadMachineKind and the span keeps the unconverted
// words, so the values may be used only when iret shows no failure.
void DM_RFLT(int32_t iflno, int64_t isword, std::span<float> rdata, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RFLT start");
    iret = gather(iflno, isword, rdata.size(), reinterpret_cast<unsigned char*>(rdata.data()));
    if (iret != nimbo::kNoFailure)
        zero(rdata);
    else
        iret = convert_reals(DMTBLK.file(iflno), rdata);
    nimbo::trace("DM_RFLT end");
}

// Text is stored byte by byte, so it is copied without swapping in either byte order. Names that
// cannot be read are cleared.
void DM_RCH4(int32_t iflno, int64_t isword, std::span<nimbo::C4> names, nimbo::GempakStatus& iret) {
    static_assert(sizeof(nimbo::C4) == 4);
    iret = gather(iflno, isword, names.size(), reinterpret_cast<unsigned char*>(names.data()));
    if (iret != nimbo::kNoFailure)
        for (nimbo::C4& c : names)
            c.clear();
}

void DM_RSTR(int32_t iflno, int64_t isword, int32_t nchar, std::span<char> str,
             nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    if (nchar < 1) return;
    const auto n = std::min(static_cast<std::size_t>(nchar), str.size());
    // The file is read in whole words, so the length is rounded up: 5 characters need 2 words, or
    // 8 bytes, of which 5 are copied on. Characters of str beyond those asked for are not touched.
    std::vector<unsigned char> buf(((n + 3) / 4) * 4);
    iret = gather(iflno, isword, buf.size() / 4, buf.data());
    if (iret != nimbo::kNoFailure) std::fill(buf.begin(), buf.end(), 0);
    std::memcpy(str.data(), buf.data(), n);
}

namespace nimbo::dm {

// Leaves byte order and missing values alone, which lets DM_RLBL read the kind word before it
// knows the order.
GempakStatus read_cached_raw(int32_t iflno, int64_t isword, std::span<int32_t> words) {
    const GempakStatus iret =
        gather(iflno, isword, words.size(), reinterpret_cast<unsigned char*>(words.data()));
    if (iret != nimbo::kNoFailure) zero(words);
    return iret;
}

GempakStatus read_raw_words(int32_t iflno, int64_t isword, std::span<int32_t> words) {
    const GempakStatus iret = bulk(iflno, isword, words);
    if (iret != nimbo::kNoFailure) zero(words);
    return iret;
}

// Packed words get the machine's byte order, because the unpackers take bits out of whole words,
// but missing integers are not looked for.
GempakStatus read_packed_words(int32_t iflno, int64_t isword, std::span<int32_t> words) {
    const GempakStatus iret = read_raw_words(iflno, isword, words);
    if (iret == nimbo::kNoFailure) convert_ints(DMTBLK.file(iflno), words, false);
    return iret;
}

// Reads all values in one go past the block cache, and then converts them as DM_RFLT does.
GempakStatus read_reals(int32_t iflno, int64_t isword, std::span<float> reals) {
    if (!valid_file(iflno)) return kDmBadFileNumber;
    if (reals.empty()) return kNoFailure;
    const DmFile& f = DMTBLK.file(iflno);
    // The floats take the raw words first and are converted in place.
    if (!inside(f, isword, reals.size()) ||
        !fl_read_words(f.unit, isword, reals.data(), static_cast<int64_t>(reals.size()))) {
        zero(reals);
        return kDmOutsideFile;
    }
    return convert_reals(f, reals);
}

} // namespace nimbo::dm
