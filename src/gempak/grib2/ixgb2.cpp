// Index records of the fields of a GRIB2 message held in memory.
//
// One record per field, octets counted from 1, numbers big-endian:
//   1-4 record length          5-8 octets before the message in the buffer
//   9-12 offset of section 2 (0: none)   13-16 section 3   17-20 section 4
//   21-24 section 5   25-28 section 6 (for bit-map indicator 254 the last
//   section 6 with an indicator below 254)   29-32 section 7   33-36 0
//   37-40 message length   41 edition (2)   42 discipline
//   43-44 field number from 1   45 on: sections 1, 3 and 4, section 5, and
//   the first 6 octets of section 6.
#include <algorithm>
#include <new>

#include "core/io/gbytes.h"
#include "core/text/numerics.h"
#include "gempak/grib2/utilities.h"

namespace {

using Octets = std::vector<unsigned char>;

void put(Octets& rec, int32_t octet, int32_t octets, int32_t value) {
    // Octets count from 1 and bits from 0: octet 37 with 4 octets is bit 288, 32 bits long.
    SBYTEC(rec, value, 8 * (octet - 1), 8 * octets);
}

void append(Octets& rec, std::span<const unsigned char> part) {
    rec.insert(rec.end(), part.begin(), part.end());
}

} // namespace

// Walks the sections once, building a record from section 4 on and storing it at section 7. The
// first mlen octets of cbuf hold the numfld finished records, and these stay usable whatever
// status ends the walk. On entry lgrib is the message length; after a walk it is what remains from
// the section that stopped it. The early returns leave it alone.
void IXGB2(std::span<const unsigned char> buffer, int32_t lskip, int32_t& lgrib,
           std::vector<char>& cbuf, int32_t& numfld, int32_t& mlen, bool& more,
           nimbo::Grib2Status& status) {
    numfld = 0;
    mlen = 0;
    status = nimbo::kNoFailure;
    try {
        cbuf.assign(50000, 0);
    } catch (const std::bad_alloc&) {
        status = nimbo::kIxNoBuffer;
        return;
    }
    const auto skip = std::min(static_cast<std::size_t>(std::max(lskip, 0)), buffer.size());
    const auto msg = buffer.subspan(
        skip, std::min(static_cast<std::size_t>(std::max(lgrib, 0)), buffer.size() - skip));
    const auto head = msg.first(std::min<std::size_t>(msg.size(), 5000));
    int32_t v = 0;
    // Edition is octet 8 of the message, hence bit 56; discipline is octet 7, and the length of
    // section 1 starts at octet 17, just after the 16 octets of section 0.
    GBYTEC(head, v, 7 * 8, 8);
    if (v != 2) {
        status = nimbo::kIxNotEdition2;
        return;
    }
    int32_t discipline = 0, len1 = 0;
    GBYTEC(head, discipline, 6 * 8, 8);
    GBYTEC(head, len1, 16 * 8, 32);
    // A section of the message, bounded by it.
    const auto section = [&](int64_t at, int64_t len) {
        // Start and length are both cut to the message, so a false length gives a shorter or empty
        // span, not a read outside it.
        const auto a =
            static_cast<std::size_t>(std::clamp<int64_t>(at, 0, static_cast<int64_t>(msg.size())));
        return msg.subspan(
            a, std::min(static_cast<std::size_t>(std::max<int64_t>(len, 0)), msg.size() - a));
    };
    const auto sec1 = section(16, static_cast<uint32_t>(len1));
    const bool counting = !more;
    int32_t products = 0;
    Octets sec3, rec;
    // These offsets and sec3 outlive a record: a message may repeat sections 4 to 7 for further
    // fields, which then share the last sections 2 and 3 seen.
    int32_t off2 = 0, off3 = 0, last6 = 0;
    int64_t off = 16 + int64_t{static_cast<uint32_t>(len1)};
    // Only a status ends the loop, even for a sound message: the closing "7777" read as a length
    // is 926365495, which does not fit a smaller message, so the walk stops with kIxBadSection.
    while (status == nimbo::kNoFailure) {
        int32_t len = 0, number = 0, indicator = 0;
        GBYTEC(section(off, 6), len, 0, 32);
        GBYTEC(section(off, 6), number, 32, 8);
        GBYTEC(section(off, 6), indicator, 40, 8);
        const auto ulen = int64_t{static_cast<uint32_t>(len)};
        // A section has at least its 5-octet header; demanding that also keeps off moving, since a
        // length of 0 would loop for ever.
        const bool fits = ulen >= 5 && off + ulen <= static_cast<int64_t>(msg.size());
        const bool in_record = !rec.empty();
        const auto here = static_cast<int32_t>(off);
        // Sections 5 to 7 need a record begun by section 4; without one they count as bad.
        if (!fits || (number > 4 && !in_record)) number = 0;
        switch (number) {
        case 2:
            off2 = here;
            break;
        case 3: {
            off3 = here;
            const auto s = section(off, ulen);
            sec3.assign(s.begin(), s.end());
            break;
        }
        case 4:
            // Starts afresh, dropping a record that has not reached section 7. The 44 fixed octets
            // come first because later sections fill their offsets in there while their contents
            // are appended.
            rec.assign(44, 0);
            put(rec, 5, 4, lskip);
            put(rec, 9, 4, off2);
            put(rec, 13, 4, off3);
            put(rec, 17, 4, here);
            put(rec, 37, 4, lgrib);
            put(rec, 41, 1, 2);
            put(rec, 42, 1, discipline);
            put(rec, 43, 2, numfld + 1);
            append(rec, sec1);
            append(rec, sec3);
            append(rec, section(off, ulen));
            if (counting) ++products;
            break;
        case 5:
            put(rec, 21, 4, here);
            append(rec, section(off, ulen));
            break;
        case 6:
            // Indicator 254 reuses an earlier bit map: after a map at offset 500, a section 6 at
            // 9000 with 254 records 500.
            if (indicator < 254) last6 = here;
            put(rec, 25, 4, indicator == 254 ? last6 : here);
            {
                char six[6] = {};
                CGBYTESC(section(off, 6), six, 0, 8, 0, 6);
                rec.insert(rec.end(), six, six + 6);
            }
            // The length can be set now, as section 7 only fills in a fixed octet group and
            // appends nothing.
            put(rec, 1, 4, static_cast<int32_t>(rec.size()));
            break;
        case 7: {
            put(rec, 29, 4, here);
            ++numfld;
            // Growth is by 10000 octets or by the record if larger: with 49900 used, a 300-octet
            // record needs 50200 and the buffer goes from 50000 to 60000.
            const auto need = static_cast<std::size_t>(mlen) + rec.size();
            if (need > cbuf.size()) {
                nimbo::ArrayStatus st; // the resizing's own
                REALLOC_C1(
                    cbuf, mlen,
                    static_cast<int32_t>(cbuf.size() + std::max<std::size_t>(10000, rec.size())),
                    st);
                if (st != nimbo::kNoFailure) {
                    // Takes back the count, so numfld matches the records stored. The break leaves
                    // only the switch; the status ends the loop.
                    --numfld;
                    status = nimbo::kIxBufferNotGrown;
                    break;
                }
            }
            std::copy(rec.begin(), rec.end(), cbuf.begin() + mlen);
            mlen += static_cast<int32_t>(rec.size());
            // An empty record tells the next pass that a new section 4 must come before sections 5
            // to 7.
            rec.clear();
            break;
        }
        default:
            status = nimbo::kIxBadSection;
        }
        if (status == nimbo::kNoFailure) off += ulen;
    }
    // With more false on entry, it turns true when the message held over one section 4; if true
    // already, it is left so.
    if (counting && products > 1) more = true;
    lgrib -= static_cast<int32_t>(off);
}
