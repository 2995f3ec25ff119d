/*
 * Reads the data of one part at one row and column of a file and turns it into reals. DM_RDTR
 * follows the cell's pointer to its record, checks the length and reads the header, then goes by
 * part type: plain reals are read directly, packed reals go through DM_UNPK, and grids through
 * check_layout and DM_RPKG, which picks the unpacker. A status set at one step stops those after
 * it. DMTBLK.refused_grid and DMTBLK.non_numbers carry details beside the status and are reset
 * when DM_RDTR starts.
 */
#include "gempak/dm/record.h"

#include <array>
#include <cmath>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/dm/access.h"
#include "gempak/dm/dp.h"
#include "gempak/grib2/unpack.h"
#include "gempak/records.h"
#include "kit/trace.h"

using namespace nimbo::dm;

namespace {

// Integer and real words of a packing record.
struct PackingShape {
    int32_t ints = 0, reals = 0;
};

// The type word itself is not counted. The default serves types 1 and 2, as DM_RPKG has refused
// unknown types before it asks.
PackingShape packing_shape(int32_t ipktyp) {
    switch (ipktyp) {
    case 0:
        return {0, 0};
    case 3:
        return {4, 3};
    case 5:
        return {4, 1};
    default:
        return {3, 2};
    }
}

// Why the reals of a packing record make no grid: empty when each is a
// number. Their order in the record is the packing's.
std::string packing_reals_fault(int32_t packing, std::span<const float> reals) {
    // The three lists have the same length so that one reference can stand for any of them; the
    // unused places stay empty and are not reached, since reals holds no more values than the
    // packing has.
    static constexpr std::array<std::string_view, 3> kGrib = {"REFERENCE VALUE", "SCALE"};
    static constexpr std::array<std::string_view, 3> kDifference = {"FIRST VALUE", "SCALE",
                                                                    "DIFFERENCE REFERENCE"};
    static constexpr std::array<std::string_view, 3> kGrib2 = {"MISSING VALUE"};
    const auto& names = packing == 3 ? kDifference : packing == 5 ? kGrib2 : kGrib;
    // The first bad real decides the message; later ones are not reported.
    for (std::size_t k = 0; k < reals.size() && k < names.size(); ++k)
        if (!std::isfinite(reals[k]))
            return "ITS PACKING'S " + std::string(names[k]) + " IS NOT A NUMBER (" +
                   (std::isnan(reals[k]) ? "NAN"
                    : reals[k] > 0       ? "+INF"
                                         : "-INF") +
                   ")";
    return {};
}

// The values of an unpacked grid that are no number become missing (they
// are counted in DMTBLK.non_numbers); a packed grid whose values are no
// number is damaged (status -31, with the reason in DMTBLK.refused_grid).
nimbo::GempakStatus check_numbers(int32_t packing, std::span<float> values) {
    int64_t bad = 0;
    for (float& v : values)
        if (!std::isfinite(v)) {
            ++bad;
            // Only plain reals are repaired one by one. In a packed grid a bad value speaks
            // against the packing as a whole, so nothing is replaced and the grid is refused
            // below.
            if (packing == 0) v = static_cast<float>(kImiss);
        }
    // This also lets an empty grid through, which would otherwise meet the test for "none is a
    // number" with 0 equal to 0.
    if (bad == 0) return nimbo::kNoFailure;
    if (packing != 0) {
        DMTBLK.refused_grid = "ITS PACKING GIVES " + std::to_string(bad) +
                              " VALUES THAT ARE NO NUMBER (NAN, OR BEYOND SINGLE PRECISION)";
        return nimbo::kDmBadPacking;
    }
    if (bad == static_cast<int64_t>(values.size())) {
        DMTBLK.refused_grid = "NONE OF ITS " + std::to_string(bad) + " VALUES IS A NUMBER";
        return nimbo::kDmBadPacking;
    }
    // Set only for a grid that is accepted, so a count above 0 means that many points were turned
    // into missing.
    DMTBLK.non_numbers = bad;
    return nimbo::kNoFailure;
}

// A GRIB2-packed grid is laid out by the KX and KY of its packing record,
// a difference-packed one by its row length: with a row length other than
// the header's, the same count of values would fill every row shifted (or,
// differenced, run away along it). Status 0, or -31 with the reason.
nimbo::GempakStatus check_layout(int32_t iflno, int64_t first, std::span<const int32_t, 2> kxky) {
    std::array<int32_t, 5> lead{};
    nimbo::GempakStatus iret;
    // The type is read alone first, because a record of another packing may be shorter than the
    // words wanted below.
    DM_RINT(iflno, first, std::span(lead).first(1), iret);
    if (iret != nimbo::kNoFailure) return iret;
    const int32_t packing = lead[0];
    if (packing != 3 && packing != 5) return nimbo::kNoFailure;
    DM_RINT(iflno, first, std::span(lead).first(packing == 5 ? 4 : 5), iret);
    if (iret != nimbo::kNoFailure) return iret;
    // GRIB2: packing, power, KX, KY; difference: packing, bits, missing
    // flag, KX x KY, KX.
    const int32_t row = packing == 5 ? lead[2] : lead[4];
    // Difference packing stores no row count, so the header's is used and only the row length is
    // really compared; DM_RDTR compares the number of points after unpacking. A GRIB2 record of 6
    // x 10 under a header of 10 x 6 has the right 60 points but is refused here.
    const int32_t rows = packing == 5 ? lead[3] : kxky[1];
    if (row == kxky[0] && rows == kxky[1]) return nimbo::kNoFailure;
    DMTBLK.refused_grid = "ITS PACKING LAYS IT OUT IN ROWS OF " + std::to_string(row) +
                          (packing == 5 ? " BY " + std::to_string(rows) + " ROWS" : "") +
                          " WHERE ITS HEADER GIVES " + std::to_string(kxky[0]) + " X " +
                          std::to_string(kxky[1]) + " POINTS";
    return nimbo::kDmBadPacking;
}

} // namespace

// The record is a type word, then the integers, the reals and the packed words, and nword counts
// them all. On failure nout is 0, though data may already have been written in part.
void DM_RPKG(int32_t iflno, int64_t isword, int32_t nword, std::span<float> data, int32_t& nout,
             nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RPKG start");
    nout = 0;
    std::array<int32_t, 1> ipktyp{};
    DM_RINT(iflno, isword, ipktyp, iret);
    if (iret == nimbo::kNoFailure && nword < 1) iret = nimbo::kDmBadPacking;
    const int32_t packing = ipktyp[0];
    if (iret == nimbo::kNoFailure && packing != 0 && packing != 1 && packing != 2 && packing != 3 &&
        packing != 5)
        iret = nimbo::kDmBadPacking;
    if (iret != nimbo::kNoFailure) {
        nimbo::trace_end("DM_RPKG", iret.number());
        return;
    }
    if (packing == 0) {
        // Without packing, everything after the type word is data.
        const int32_t n = nword - 1;
        if (static_cast<std::size_t>(n) > data.size())
            iret = nimbo::kDmNoRoom;
        else
            iret = read_reals(iflno, isword + 1, data.first(static_cast<std::size_t>(n)));
        if (iret == nimbo::kNoFailure)
            iret = check_numbers(packing, data.first(static_cast<std::size_t>(n)));
        if (iret == nimbo::kNoFailure) nout = n;
        nimbo::trace_end("DM_RPKG", iret.number());
        return;
    }
    const PackingShape shape = packing_shape(packing);
    // For type 1 and nword 100 this leaves 100 - 1 - 3 - 2 = 94 packed words, starting at isword +
    // 6; for type 3 it leaves 92, starting at isword + 8. A record too short for its own integers
    // and reals gives a negative count and is refused before they are read.
    const int32_t npacked = nword - 1 - shape.ints - shape.reals;
    std::array<int32_t, 4> iiword{};
    std::array<float, 3> rrword{};
    if (npacked < 0) iret = nimbo::kDmBadPacking;
    if (iret == nimbo::kNoFailure)
        DM_RINT(iflno, isword + 1, std::span(iiword).first(static_cast<std::size_t>(shape.ints)),
                iret);
    if (iret == nimbo::kNoFailure)
        DM_RFLT(iflno, isword + 1 + shape.ints,
                std::span(rrword).first(static_cast<std::size_t>(shape.reals)), iret);
    const int64_t first = isword + 1 + shape.ints + shape.reals;
    if (iret == nimbo::kNoFailure) {
        // Checked before unpacking, so the message can name the real at fault instead of counting
        // the bad points it would produce.
        DMTBLK.refused_grid =
            packing_reals_fault(packing, std::span(rrword).first(std::size_t(shape.reals)));
        if (!DMTBLK.refused_grid.empty()) iret = nimbo::kDmPackingNotANumber;
    }
    if (iret == nimbo::kNoFailure && packing == 5) {
        DM_RPKG2(iflno, first, npacked, iiword, rrword[0], nout, data, iret);
    } else if (iret == nimbo::kNoFailure) {
        // For types 1, 2 and 3 the integers begin with the bit count, the missing flag and the
        // number of points. The number is held against the room before anything is allocated or
        // unpacked.
        const int32_t kxky = iiword[2];
        if (kxky < 0 || static_cast<std::size_t>(kxky) > data.size()) iret = nimbo::kDmNoRoom;
        std::vector<int32_t> packed;
        if (iret == nimbo::kNoFailure) {
            packed.resize(static_cast<std::size_t>(npacked));
            iret = read_packed_words(iflno, first, packed);
        }
        const bool misflg = iiword[1] != 0;
        // Types 1 and 2 store the reference and then the scale. Type 3 stores first value, scale
        // and difference reference, while DP_UDIF takes the scale last, hence the order 0, 2, 1 of
        // its reals.
        if (iret == nimbo::kNoFailure && packing == 1)
            DP_UGRB(packed, kxky, iiword[0], rrword[0], rrword[1], misflg, data, iret);
        else if (iret == nimbo::kNoFailure && packing == 2)
            DP_UNMC(packed, kxky, iiword[0], rrword[0], rrword[1], misflg, data, iret);
        else if (iret == nimbo::kNoFailure)
            DP_UDIF(packed, kxky, iiword[0], rrword[0], rrword[2], rrword[1], misflg, iiword[3],
                    data, iret);
        if (iret == nimbo::kNoFailure) nout = kxky;
    }
    // Looks at the points delivered, not at the whole of data, which may be longer and hold values
    // from before.
    if (iret == nimbo::kNoFailure)
        iret = check_numbers(packing, data.first(static_cast<std::size_t>(nout)));
    if (iret != nimbo::kNoFailure) nout = 0;
    nimbo::trace_end("DM_RPKG", iret.number());
}

// Fetches the GRIB2 message as raw words, unlike the other packings, whose words are read as
// integers, and hands it to DP_UGB2 with the integers and the missing value of the packing record.
void DM_RPKG2(int32_t iflno, int64_t isword, int32_t nword, std::span<const int32_t, 4> iiword,
              float rrword, int32_t& nout, std::span<float> data, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RPKG2 start");
    nout = 0;
    std::vector<int32_t> message;
    try {
        // A negative count gives an empty message, and a failed allocation becomes a status
        // instead of leaving as an exception.
        message.resize(static_cast<std::size_t>(std::max(nword, 0)));
    } catch (const std::bad_alloc&) {
        iret = nimbo::kDmNoBuffer;
        nimbo::trace_end("DM_RPKG2", iret.number());
        return;
    }
    // The message bytes keep their file order.
    iret = read_raw_words(iflno, isword, message);
    // Kept whether or not the read went well; only the unpacking depends on the status.
    DMTBLK.grib2_missing = rrword;
    if (iret == nimbo::kNoFailure) DP_UGB2(message, nword, iiword, rrword, nout, data, iret);
    nimbo::trace_end("DM_RPKG2", iret.number());
}

// Unpacks whole records one after another with the part's own packing slot. An nword below 1 on a
// valid packed part is no failure and gives nout 0.
void DM_UNPK(int32_t iflno, int32_t iprt, int32_t nword, std::span<const int32_t> ibitst,
             int32_t& nout, std::span<float> data, nimbo::GempakStatus& iret) {
    nimbo::trace("DM_UNPK start");
    nout = 0;
    DM_CHKF(iflno, iret);
    const DmFile& f = DMTBLK.file(iflno);
    if (iret == nimbo::kNoFailure && (iprt < 1 || iprt > static_cast<int32_t>(f.parts.size())))
        iret = nimbo::kDmNotPackedPart;
    if (iret == nimbo::kNoFailure) {
        const DmPart& p = f.parts[static_cast<std::size_t>(iprt - 1)];
        if (p.type != 4 || p.pack_slot <= 0 || p.words_per_record < 1)
            iret = nimbo::kDmNotPackedPart;
        if (iret == nimbo::kNoFailure && nword >= 1) {
            const int32_t wpr = p.words_per_record;
            // Rounds up, so that the product below shows a remainder: with 4 words per record, 8
            // words give 2 records and pass, while 10 give 3, and 12 is not 10.
            const int32_t nrec = (nword - 1) / wpr + 1;
            if (int64_t{nrec} * wpr != nword)
                iret = nimbo::kDmPartialRecords;
            else if (static_cast<std::size_t>(nword) > ibitst.size())
                iret = nimbo::kDmNotPackedPart;
            else if (int64_t{nrec} * p.nparm > static_cast<int64_t>(data.size()))
                iret = nimbo::kDmNoRoom;
            // Record k starts at word k x wpr and fills the reals from k x nparm. With 4 words and
            // 5 parameters, the second record takes words 4 to 7 and fills reals 5 to 9. The first
            // failure ends the loop.
            for (int32_t k = 0; iret == nimbo::kNoFailure && k < nrec; ++k) {
                nimbo::GempakStatus ier;
                DP_UNPK(
                    p.pack_slot,
                    ibitst.subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(wpr),
                                   static_cast<std::size_t>(wpr)),
                    data.subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(p.nparm),
                                 static_cast<std::size_t>(p.nparm)),
                    ier);
                if (ier != nimbo::kNoFailure) iret = nimbo::kDmNotPackedPart;
            }
            if (iret == nimbo::kNoFailure) nout = nrec * p.nparm;
        }
    }
    nimbo::trace_end("DM_UNPK", iret.number());
}

void DM_RDTR(int32_t iflno, int32_t irow, int32_t icol, std::string_view prtnam,
             std::span<int32_t> header, std::span<float> data, int32_t& nword,
             nimbo::GempakStatus& iret) {
    nword = 0;
    // Cleared before any check, so a call that fails early does not show the details of an earlier
    // grid.
    DMTBLK.refused_grid.clear();
    DMTBLK.non_numbers = 0;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    if (irow < 1 || irow > f.label.nrow || icol < 1 || icol > f.label.ncol) {
        iret = nimbo::kDmOutsideTable;
        return;
    }
    const nimbo::C4 name(prtnam);
    int32_t iprt = 0;
    // The search runs to the end, so among parts of the same name the last one is taken.
    for (int32_t k = 1; k <= static_cast<int32_t>(f.parts.size()); ++k)
        if (f.parts[static_cast<std::size_t>(k - 1)].name == name) iprt = k;
    if (iprt == 0) {
        iret = nimbo::kDmNoSuchPart;
        return;
    }
    const DmPart& part = f.parts[static_cast<std::size_t>(iprt - 1)];
    if (part.type != 1 && part.type != 4 && part.type != 5) {
        iret = nimbo::kDmWrongDataType;
        return;
    }
    // The pointers lie row by row, within a row column by column, and within a column part by
    // part. With 10 columns and 2 parts, row 2, column 3, part 1 is (10 + 2) x 2 + 0 = 24 words
    // after pdata.
    const int64_t where = int64_t{f.label.pdata} +
                          ((int64_t{irow} - 1) * f.label.ncol + (icol - 1)) * f.label.nprt +
                          (iprt - 1);
    std::array<int32_t, 1> word{};
    DM_RINT(iflno, where, word, iret);
    if (iret != nimbo::kNoFailure) return;
    const int64_t ptr = word[0];
    if (ptr == 0) {
        iret = nimbo::kDmNoData;
        return;
    }
    if (ptr < 1 || ptr > f.words) {
        iret = nimbo::kDmOutsideFile;
        return;
    }
    DM_RINT(iflno, ptr, word, iret);
    if (iret != nimbo::kNoFailure) return;
    // The word at ptr counts the header and the data after it but not itself, so the record ends
    // at word ptr + length.
    const int32_t length = word[0], lenhdr = part.lenhdr;
    if (length <= lenhdr) {
        iret = nimbo::kDmNoData;
        return;
    }
    // The last word must lie inside the file: with 1000 words and ptr 990, a length of 10 is the
    // longest allowed. This also bounds the buffer allocated for packed reals below.
    if (length > kMaxRecord || length > f.words - ptr) {
        iret = nimbo::kDmBadCount;
        return;
    }
    // The header as far as the caller has room; the first two words of a
    // grid header are KX and KY.
    std::array<int32_t, 2> kxky{kImiss, kImiss};
    DM_RINT(iflno, ptr + 1, header.first(std::min(header.size(), static_cast<std::size_t>(lenhdr))),
            iret);
    // KX and KY are read on their own because the caller's header span may be too short to hold
    // them.
    if (iret == nimbo::kNoFailure && part.type == 5 && lenhdr >= 2)
        DM_RINT(iflno, ptr + 1, kxky, iret);
    if (iret != nimbo::kNoFailure) return;
    const int32_t ndata = length - lenhdr;
    const int64_t first = ptr + 1 + lenhdr;
    int32_t count = 0;
    if (part.type == 1) {
        if (static_cast<std::size_t>(ndata) > data.size())
            iret = nimbo::kDmNoRoom;
        else
            iret = read_reals(iflno, first, data.first(static_cast<std::size_t>(ndata)));
        count = ndata;
    } else if (part.type == 5) {
        // A grid of KX x KY points: the packing must deliver exactly that.
        auto room = data;
        int64_t points = -1;
        if (lenhdr >= 2) {
            // Multiplied in 64 bits, as two 32-bit sides can exceed a 32-bit product. With a
            // header of fewer than two words, points stays -1 and no size is checked.
            points = int64_t{kxky[0]} * kxky[1];
            if (kxky[0] < 1 || kxky[1] < 1) // two negative sides make a positive count
                iret = nimbo::kDmBadPacking;
            else if (points > static_cast<int64_t>(data.size()))
                iret = nimbo::kDmNoRoom;
            else if (points >= 0)
                room = data.first(static_cast<std::size_t>(points));
            if (iret == nimbo::kNoFailure) iret = check_layout(iflno, first, kxky);
        }
        if (iret == nimbo::kNoFailure) DM_RPKG(iflno, first, ndata, room, count, iret);
        // Catches a packing that delivers fewer points than the header gives, which would leave
        // the rest of the grid unfilled.
        if (iret == nimbo::kNoFailure && lenhdr >= 2 && count != points) {
            DMTBLK.refused_grid = "ITS PACKING HOLDS " + std::to_string(count) +
                                  " POINTS WHERE KX X KY IS " + std::to_string(points);
            iret = nimbo::kDmBadPacking;
        }
    } else {
        // ndata is at least 1 here, since a length not above lenhdr has already returned.
        std::vector<int32_t> packed(static_cast<std::size_t>(ndata));
        iret = read_packed_words(iflno, first, packed);
        if (iret == nimbo::kNoFailure) DM_UNPK(iflno, iprt, ndata, packed, count, data, iret);
    }
    // nword stays 0 on failure, whatever count the unpacking reached.
    if (iret == nimbo::kNoFailure) nword = count;
}
