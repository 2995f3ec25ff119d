/*
 * Turns packed integers back into real numbers, for whole grids and for single records of
 * parameters. The grid unpackers check their arguments first and then need nothing but what they
 * are given. Records work through a slot in the shared table DMTBLK.pack_slots: DP_SETP works out
 * where each parameter lies and returns a slot number, DP_UNPK uses it for any number of records,
 * and DP_ENDP frees it. The two sides number bits differently: DP_UGRB and DP_UDIF start at the
 * highest bit of a word, records at the lowest.
 */
#include "gempak/dm/dp.h"

#include <cmath>

#include "gempak/records.h"

using namespace nimbo::dm;

namespace {

// Calls f(i, value) for values 0 .. n-1 of `nbits` bits (1 to 32) each,
// taken one after another from the bit string of the words. The caller has
// made sure that n x nbits bits are there.
template <class F>
inline void for_each_value(std::span<const int32_t> w, int32_t nbits, int64_t n, F&& f) {
    const std::size_t nw = w.size();
    // The value is first moved to the top of 64 bits and then down by this amount, which removes
    // the bits on both sides of it.
    const unsigned drop = 64u - static_cast<unsigned>(nbits);
    uint64_t pos = 0;
    for (int64_t i = 0; i < n; ++i, pos += static_cast<uint64_t>(nbits)) {
        const std::size_t k = static_cast<std::size_t>(pos >> 5);
        // Two words always hold a whole value, as it starts at most 31 bits into the first and has
        // at most 32 bits. With 12 bits, value 2 starts at bit 24: it takes the last 8 bits of
        // word 0 and the first 4 of word 1.
        uint64_t two = static_cast<uint64_t>(static_cast<uint32_t>(w[k])) << 32;
        // The last word has no follower; the lower half then stays 0 and no bits of the value are
        // missing, since the caller has checked the length.
        if (k + 1 < nw) two |= static_cast<uint32_t>(w[k + 1]);
        f(i, static_cast<uint32_t>((two << (pos & 31u)) >> drop));
    }
}

// The arguments of a grid unpacker: bits per value (-10), scale (-12), room
// for the points (-18) and packed words for `values` values (-31).
nimbo::GempakStatus check_args(bool bits_ok, bool scale_ok, std::span<const int32_t> idata,
                               int64_t values, int32_t nbits, int32_t kxky, std::span<float> grid) {
    if (!bits_ok) return nimbo::kDpBadBits;
    if (!scale_ok) return nimbo::kDpBadScale;
    if (kxky < 0 || static_cast<std::size_t>(kxky) > grid.size()) return nimbo::kDpNoRoom;
    // For 100 values of 12 bits, 1200 bits are needed: 38 words are enough, 37 hold only 1184. The
    // product is formed in 64 bits.
    if (values * nbits > static_cast<int64_t>(idata.size()) * 32) return nimbo::kDpTooFewWords;
    return nimbo::kNoFailure;
}

// A scale and references that make numbers of the packed values.
bool reals_ok(float scale, float a, float b = 0.0f) {
    return std::isfinite(scale) && std::isfinite(a) && std::isfinite(b);
}

} // namespace

// Each point is v x scale + qmin. With 8 bits, qmin 200 and scale 0.5, a packed 10 gives 205. The
// highest value, 255, means missing if misflg is set and otherwise gives 327.5.
void DP_UGRB(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float qmin, float scale,
             bool misflg, std::span<float> grid, nimbo::GempakStatus& iret) {
    iret = check_args(nbits >= 2 && nbits <= 31, scale != 0.0f && reals_ok(scale, qmin), idata,
                      kxky, nbits, kxky, grid);
    if (iret != nimbo::kNoFailure) return;
    // The limit of 31 bits keeps this shift valid and lets each packed value fit a signed integer.
    const uint32_t imax = (1u << nbits) - 1;
    float* out = grid.data();
    if (misflg)
        for_each_value(idata, nbits, kxky, [&](int64_t i, uint32_t v) {
            out[i] =
                v == imax ? kRmiss : static_cast<float>(static_cast<int32_t>(v)) * scale + qmin;
        });
    else
        for_each_value(idata, nbits, kxky, [&](int64_t i, uint32_t v) {
            out[i] = static_cast<float>(static_cast<int32_t>(v)) * scale + qmin;
        });
}

void DP_UNMC(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float qmin, float scale,
             bool misflg, std::span<float> grid, nimbo::GempakStatus& iret) {
    (void)misflg; // this packing has no missing points
    iret = check_args(nbits == 16, scale != 0.0f && reals_ok(scale, qmin), idata, kxky, nbits, kxky,
                      grid);
    if (iret != nimbo::kNoFailure) return;
    for (int32_t i = 0; i < kxky; ++i) {
        const auto w = static_cast<uint32_t>(idata[static_cast<std::size_t>(i / 2)]);
        // The lower half of a word is the earlier point, and each half is signed: 0x0002ffff gives
        // -1 and then 2, before scaling.
        const auto half = static_cast<int16_t>(i % 2 == 0 ? (w & 0xffffu) : (w >> 16));
        grid[static_cast<std::size_t>(i)] = static_cast<float>(half) * scale + qmin;
    }
}

// Each point is stored as a difference from the one before it in its row, and the first of a row
// as a difference from the start of the previous row. With p1 10, p2 -1, scale 0.5 and kx 3,
// packed 0, 4, 2, 6 give 10, 11, 11 and then 12, which is counted from 10 and not from 11.
void DP_UDIF(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float p1, float p2,
             float scale, bool misflg, int32_t kx, std::span<float> grid,
             nimbo::GempakStatus& iret) {
    // Only whole rows are unpacked: 10 points with kx 3 give 9. A kx below 1 gives 0 here to avoid
    // the division and is refused below.
    const int64_t npts = kxky >= 0 && kx >= 1 ? int64_t{kxky} / kx * kx : 0;
    iret = check_args(nbits >= 2 && nbits <= 31, reals_ok(scale, p1, p2), idata, npts, nbits, kxky,
                      grid);
    if (iret == nimbo::kNoFailure && kx < 1) iret = nimbo::kDpTooFewWords;
    if (iret != nimbo::kNoFailure) return;
    const uint32_t imax = (1u << nbits) - 1;
    float* out = grid.data();
    bool first = true, row_started = false;
    float row_start = 0, prev = 0;
    for_each_value(idata, nbits, npts, [&](int64_t i, uint32_t v) {
        if (i % kx == 0) row_started = false;
        // A missing point changes neither prev nor row_start, so the next difference counts from
        // the last point that had a value.
        if (misflg && v == imax) {
            out[i] = kRmiss;
            return;
        }
        float value;
        // The first point that is not missing is p1 itself; its packed bits are not used.
        if (first) {
            value = p1;
            row_start = value;
            first = false;
        } else if (!row_started) {
            value = row_start + p2 + static_cast<float>(static_cast<int32_t>(v)) * scale;
            row_start = value;
        } else {
            value = (static_cast<float>(static_cast<int32_t>(v)) * scale + prev) + p2;
        }
        row_started = true;
        prev = value;
        out[i] = value;
    });
}

// Takes the lowest free slot and fills it with the place, mask, offset and scale of each
// parameter. All checks come before the slot is touched, so a refused call uses none up and
// returns slot number 0.
void DP_SETP(int32_t nparm, std::span<const int32_t> iscale, std::span<const int32_t> ioffst,
             std::span<const int32_t> nbits, int32_t& iprkno, int32_t& nwordp,
             nimbo::GempakStatus& iret) {
    iprkno = 0;
    nwordp = 0;
    int32_t slot = 0;
    if (DMTBLK.pack_slots.empty()) DMTBLK.pack_slots.resize(kPackSlots);
    for (int32_t k = 1; k <= kPackSlots && slot == 0; ++k)
        if (!DMTBLK.pack_slots[static_cast<std::size_t>(k - 1)].used) slot = k;
    if (slot == 0) {
        iret = nimbo::kDpNoFreeSlot;
        return;
    }
    const auto n = static_cast<std::size_t>(std::max(nparm, 0));
    if (nparm < 1 || nparm > kMaxParams || iscale.size() < n || ioffst.size() < n ||
        nbits.size() < n) {
        iret = nimbo::kDpBadParameterCount;
        return;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (nbits[k] < 1 || nbits[k] > 31) {
            iret = nimbo::kDpBadBitCount;
            return;
        }
    DpSlot& s = DMTBLK.pack_slots[static_cast<std::size_t>(slot - 1)];
    s = DpSlot{};
    s.nparm = nparm;
    int32_t bit = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Fields follow each other without gaps, and words and bits count from 1. Widths of 10, 12
        // and 14 start at bits 1, 11 and 23 of word 1; the last runs over into word 2, and the 36
        // bits need (36 - 1) / 32 + 1 = 2 words.
        s.word[k] = bit / 32 + 1;
        s.bit[k] = bit % 32 + 1;
        s.nbits[k] = nbits[k];
        s.mask[k] = static_cast<int32_t>((1u << nbits[k]) - 1);
        s.offset[k] = ioffst[k];
        s.scale[k] = static_cast<float>(std::pow(10.0, iscale[k]));
        bit += nbits[k];
    }
    s.words_per_record = (bit - 1) / 32 + 1;
    s.used = true;
    iprkno = slot;
    nwordp = s.words_per_record;
    iret = nimbo::kNoFailure;
}

// Unpacks one record by the plan in the slot. The status starts as a failure, so each early return
// reports one and leaves data as it was.
void DP_UNPK(int32_t iprkno, std::span<const int32_t> ibitst, std::span<float> data,
             nimbo::GempakStatus& iret) {
    iret = nimbo::kDpNotUnpacked;
    if (iprkno < 1 || iprkno > static_cast<int32_t>(DMTBLK.pack_slots.size())) return;
    const DpSlot& s = DMTBLK.pack_slots[static_cast<std::size_t>(iprkno - 1)];
    if (!s.used || ibitst.size() < static_cast<std::size_t>(s.words_per_record) ||
        data.size() < static_cast<std::size_t>(s.nparm))
        return;
    for (std::size_t k = 0; k < static_cast<std::size_t>(s.nparm); ++k) {
        const auto w = static_cast<std::size_t>(s.word[k] - 1);
        uint32_t v = static_cast<uint32_t>(ibitst[w]) >> (s.bit[k] - 1);
        // A 14-bit field at bit 23 has 10 bits in this word, and the next word supplies the rest,
        // moved up by 33 - 23 = 10. A sum of exactly 33 ends on the word's last bit and needs no
        // second word.
        if (s.bit[k] + s.nbits[k] > 33)
            v |= static_cast<uint32_t>(ibitst[w + 1]) << (33 - s.bit[k]);
        v &= static_cast<uint32_t>(s.mask[k]);
        // A field with all bits set means missing. Otherwise the offset is added before scaling:
        // 250 with offset -100 and scale 0.1 gives 15.
        data[k] = v == static_cast<uint32_t>(s.mask[k])
                      ? kRmiss
                      : static_cast<float>(int64_t{v} + s.offset[k]) * s.scale[k];
    }
    iret = nimbo::kNoFailure;
}

// Only marks the slot as free; DP_SETP clears the old contents when it takes the slot again.
// Freeing a slot twice is no error.
void DP_ENDP(int32_t iprkno, nimbo::GempakStatus& iret) {
    if (iprkno < 1 || iprkno > kPackSlots) {
        iret = nimbo::kDpBadSlot;
        return;
    }
    if (static_cast<std::size_t>(iprkno) <= DMTBLK.pack_slots.size())
        DMTBLK.pack_slots[static_cast<std::size_t>(iprkno - 1)].used = false;
    iret = nimbo::kNoFailure;
}
