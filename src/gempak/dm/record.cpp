#include "gempak/dm/record.h"

#include <array>
#include <new>
#include <string>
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

} // namespace

void DM_RPKG(int32_t iflno, int64_t isword, int32_t nword, std::span<float> data, int32_t& nout,
             int32_t& iret) {
    nimbo::trace("DM_RPKG start");
    nout = 0;
    std::array<int32_t, 1> ipktyp{};
    DM_RINT(iflno, isword, ipktyp, iret);
    if (iret == 0 && nword < 1) iret = -31;
    const int32_t packing = ipktyp[0];
    if (iret == 0 && packing != 0 && packing != 1 && packing != 2 && packing != 3 && packing != 5)
        iret = -31;
    if (iret != 0) {
        nimbo::trace_end("DM_RPKG", iret);
        return;
    }
    if (packing == 0) {
        const int32_t n = nword - 1;
        if (static_cast<std::size_t>(n) > data.size())
            iret = -18;
        else
            iret = read_reals(iflno, isword + 1, data.first(static_cast<std::size_t>(n)));
        if (iret == 0) nout = n;
        nimbo::trace_end("DM_RPKG", iret);
        return;
    }
    const PackingShape shape = packing_shape(packing);
    const int32_t npacked = nword - 1 - shape.ints - shape.reals;
    std::array<int32_t, 4> iiword{};
    std::array<float, 3> rrword{};
    if (npacked < 0) iret = -31;
    if (iret == 0)
        DM_RINT(iflno, isword + 1, std::span(iiword).first(static_cast<std::size_t>(shape.ints)),
                iret);
    if (iret == 0)
        DM_RFLT(iflno, isword + 1 + shape.ints,
                std::span(rrword).first(static_cast<std::size_t>(shape.reals)), iret);
    const int64_t first = isword + 1 + shape.ints + shape.reals;
    if (iret == 0 && packing == 5) {
        DM_RPKG2(iflno, first, npacked, iiword, rrword[0], nout, data, iret);
    } else if (iret == 0) {
        const int32_t kxky = iiword[2];
        if (kxky < 0 || static_cast<std::size_t>(kxky) > data.size()) iret = -18;
        std::vector<int32_t> packed;
        if (iret == 0) {
            packed.resize(static_cast<std::size_t>(npacked));
            iret = read_packed_words(iflno, first, packed);
        }
        const bool misflg = iiword[1] != 0;
        if (iret == 0 && packing == 1)
            DP_UGRB(packed, kxky, iiword[0], rrword[0], rrword[1], misflg, data, iret);
        else if (iret == 0 && packing == 2)
            DP_UNMC(packed, kxky, iiword[0], rrword[0], rrword[1], misflg, data, iret);
        else if (iret == 0)
            DP_UDIF(packed, kxky, iiword[0], rrword[0], rrword[2], rrword[1], misflg, iiword[3],
                    data, iret);
        if (iret == 0) nout = kxky;
    }
    nimbo::trace_end("DM_RPKG", iret);
}

void DM_RPKG2(int32_t iflno, int64_t isword, int32_t nword, std::span<const int32_t, 4> iiword,
              float rrword, int32_t& nout, std::span<float> data, int32_t& iret) {
    nimbo::trace("DM_RPKG2 start");
    nout = 0;
    std::vector<int32_t> message;
    try {
        message.resize(static_cast<std::size_t>(std::max(nword, 0)));
    } catch (const std::bad_alloc&) {
        iret = -35;
        nimbo::trace_end("DM_RPKG2", iret);
        return;
    }
    // The message bytes keep their file order.
    iret = read_raw_words(iflno, isword, message);
    DMTBLK.grib2_missing = rrword;
    if (iret == 0) DP_UGB2(message, nword, iiword, rrword, nout, data, iret);
    nimbo::trace_end("DM_RPKG2", iret);
}

void DM_UNPK(int32_t iflno, int32_t iprt, int32_t nword, std::span<const int32_t> ibitst,
             int32_t& nout, std::span<float> data, int32_t& iret) {
    nimbo::trace("DM_UNPK start");
    nout = 0;
    DM_CHKF(iflno, iret);
    const DmFile& f = DMTBLK.file(iflno);
    if (iret == 0 && (iprt < 1 || iprt > static_cast<int32_t>(f.parts.size()))) iret = -19;
    if (iret == 0) {
        const DmPart& p = f.parts[static_cast<std::size_t>(iprt - 1)];
        if (p.type != 4 || p.pack_slot <= 0 || p.words_per_record < 1) iret = -19;
        if (iret == 0 && nword >= 1) {
            const int32_t wpr = p.words_per_record;
            const int32_t nrec = (nword - 1) / wpr + 1;
            if (int64_t{nrec} * wpr != nword)
                iret = -24;
            else if (static_cast<std::size_t>(nword) > ibitst.size())
                iret = -19;
            else if (int64_t{nrec} * p.nparm > static_cast<int64_t>(data.size()))
                iret = -18;
            for (int32_t k = 0; iret == 0 && k < nrec; ++k) {
                int32_t ier = 0;
                DP_UNPK(
                    p.pack_slot,
                    ibitst.subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(wpr),
                                   static_cast<std::size_t>(wpr)),
                    data.subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(p.nparm),
                                 static_cast<std::size_t>(p.nparm)),
                    ier);
                if (ier != 0) iret = -19;
            }
            if (iret == 0) nout = nrec * p.nparm;
        }
    }
    nimbo::trace_end("DM_UNPK", iret);
}

void DM_RDTR(int32_t iflno, int32_t irow, int32_t icol, std::string_view prtnam,
             std::span<int32_t> header, std::span<float> data, int32_t& nword, int32_t& iret) {
    nword = 0;
    DM_CHKF(iflno, iret);
    if (iret != 0) return;
    const DmFile& f = DMTBLK.file(iflno);
    if (irow < 1 || irow > f.label.nrow || icol < 1 || icol > f.label.ncol) {
        iret = -9;
        return;
    }
    const nimbo::C4 name(prtnam);
    int32_t iprt = 0;
    for (int32_t k = 1; k <= static_cast<int32_t>(f.parts.size()); ++k)
        if (f.parts[static_cast<std::size_t>(k - 1)].name == name) iprt = k;
    if (iprt == 0) {
        iret = -10;
        return;
    }
    const DmPart& part = f.parts[static_cast<std::size_t>(iprt - 1)];
    if (part.type != 1 && part.type != 4 && part.type != 5) {
        iret = -21;
        return;
    }
    const int64_t where = int64_t{f.label.pdata} +
                          ((int64_t{irow} - 1) * f.label.ncol + (icol - 1)) * f.label.nprt +
                          (iprt - 1);
    std::array<int32_t, 1> word{};
    DM_RINT(iflno, where, word, iret);
    if (iret != 0) return;
    const int64_t ptr = word[0];
    if (ptr == 0) {
        iret = -15;
        return;
    }
    if (ptr < 1 || ptr > f.words) {
        iret = -7;
        return;
    }
    DM_RINT(iflno, ptr, word, iret);
    if (iret != 0) return;
    const int32_t length = word[0], lenhdr = part.lenhdr;
    if (length <= lenhdr) {
        iret = -15;
        return;
    }
    if (length > kMaxRecord || length > f.words - ptr) {
        iret = -34;
        return;
    }
    // The header as far as the caller has room; the first two words of a
    // grid header are KX and KY.
    std::array<int32_t, 2> kxky{kImiss, kImiss};
    DM_RINT(iflno, ptr + 1, header.first(std::min(header.size(), static_cast<std::size_t>(lenhdr))),
            iret);
    if (iret == 0 && part.type == 5 && lenhdr >= 2) DM_RINT(iflno, ptr + 1, kxky, iret);
    if (iret != 0) return;
    const int32_t ndata = length - lenhdr;
    const int64_t first = ptr + 1 + lenhdr;
    int32_t count = 0;
    if (part.type == 1) {
        if (static_cast<std::size_t>(ndata) > data.size())
            iret = -18;
        else
            iret = read_reals(iflno, first, data.first(static_cast<std::size_t>(ndata)));
        count = ndata;
    } else if (part.type == 5) {
        // A grid of KX x KY points: the packing must deliver exactly that.
        auto room = data;
        int64_t points = -1;
        if (lenhdr >= 2) {
            points = int64_t{kxky[0]} * kxky[1];
            if (kxky[0] < 1 || kxky[1] < 1) // two negative sides make a positive count
                iret = -31;
            else if (points > static_cast<int64_t>(data.size()))
                iret = -18;
            else if (points >= 0)
                room = data.first(static_cast<std::size_t>(points));
        }
        if (iret == 0) DM_RPKG(iflno, first, ndata, room, count, iret);
        if (iret == 0 && lenhdr >= 2 && count != points) iret = -31;
        // A GRIB2-packed grid is laid out by the KX and KY of its packing
        // record: with a row length other than the header's, the same count
        // of values would fill every row shifted.
        std::array<int32_t, 1> packing{};
        if (iret == 0 && lenhdr >= 2) DM_RINT(iflno, first, packing, iret);
        if (iret == 0 && lenhdr >= 2 && packing[0] == 5) {
            std::array<int32_t, 4> lead{}; // packing, power, KX, KY
            DM_RINT(iflno, first, lead, iret);
            if (iret == 0 && (lead[2] != kxky[0] || lead[3] != kxky[1])) iret = -31;
        }
    } else {
        std::vector<int32_t> packed(static_cast<std::size_t>(ndata));
        iret = read_packed_words(iflno, first, packed);
        if (iret == 0) DM_UNPK(iflno, iprt, ndata, packed, count, data, iret);
    }
    if (iret == 0) nword = count;
}
