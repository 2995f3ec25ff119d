// The scan record: what a decoding child hands its parent, as bytes.
#include <bit>

#include "core/io/binio.h"
#include "gribdecode.h"

namespace nimbo::converters {

namespace {

// Scan records: little-endian numbers and counted texts.
class Writer {
  public:
    void i64(int64_t v) {
        unsigned char b[8];
        put_i64(b, v);
        out.insert(out.end(), b, b + 8);
    }
    void text(const std::string& s) {
        i64(static_cast<int64_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<unsigned char> out;
};

class Reader {
  public:
    explicit Reader(std::span<const unsigned char> b) : b_(b) {}
    // A failure sticks: once ok is false, reads return 0 or an empty text and at_ stays put, so
    // callers can read on and test once at the end. at_ never passes the size, so the subtraction
    // cannot wrap.
    int64_t i64() {
        if (!ok || b_.size() - at_ < 8) {
            ok = false;
            return 0;
        }
        const int64_t v = get_i64(b_.data() + at_);
        at_ += 8;
        return v;
    }
    std::string text() {
        const int64_t n = i64();
        // The length is compared with what is left rather than added to at_, so a huge n cannot
        // overflow. A negative one is refused before the unsigned cast.
        if (!ok || n < 0 || static_cast<uint64_t>(n) > b_.size() - at_) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(b_.data() + at_), static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return s;
    }
    // A count of items that each take at least `least` bytes.
    std::size_t count(std::size_t least) {
        // Bounds the count by the bytes left before the caller resizes a vector with it: with 100
        // bytes left and items of at least 16, 6 passes and 7 fails. On failure the count is 0, so
        // the caller's loop has nothing to read.
        const int64_t n = i64();
        if (!ok || n < 0 || static_cast<uint64_t>(n) > (b_.size() - at_) / least) {
            ok = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    // Bytes left over after the last item make the record invalid, just as missing ones do.
    bool done() const { return ok && at_ == b_.size(); }
    bool ok = true;

  private:
    std::span<const unsigned char> b_;
    std::size_t at_ = 0;
};

constexpr int64_t kScanMark = 0x4E5343414E31LL; // "1NACSN"

} // namespace

std::vector<unsigned char> encode_scan(const FileScan& s) {
    Writer w;
    w.i64(kScanMark);
    // The order of writes from here on is the format: nothing in the record names a member, so
    // decode_scan has to read the same members in the same order. A member added here also changes
    // the least item sizes given to count() there.
    for (const long v : {s.messages, s.fields, s.converted, s.unmapped, s.skipped})
        w.i64(v);
    w.i64(s.broken ? 1 : 0);
    w.i64(static_cast<int64_t>(s.grids.size()));
    for (const ScannedGrid& g : s.grids) {
        for (const int32_t k : g.grid.kgds)
            w.i64(k);
        for (const int64_t v :
             {int64_t{g.grid.nx}, int64_t{g.grid.ny}, int64_t{g.grid.letter},
              int64_t{g.grid.number}, int64_t{g.grid.octant}, int64_t{g.grid.navigated},
              int64_t{g.grid.closed_form_step}, g.lat_at, g.lon_at})
            w.i64(v);
    }
    w.i64(static_cast<int64_t>(s.found.size()));
    for (const ScannedField& f : s.found) {
        w.text(f.model);
        for (const int64_t v :
             {int64_t{f.year}, int64_t{f.month}, int64_t{f.day}, int64_t{f.hour}, int64_t{f.grid}})
            w.i64(v);
        w.text(f.param);
        w.text(f.level);
        w.i64(f.step);
        w.i64(f.values_at);
        w.i64(f.packed_at);
        w.i64(f.message);
        w.i64(f.ordinal);
        w.i64(f.undefined);
        // The bits of the double travel as an integer, so the value comes back exactly, without
        // rounding through text.
        w.i64(std::bit_cast<int64_t>(f.precision));
        w.i64(f.packs ? 1 : 0);
        // The float's 32 bits are widened with their sign to 64; decode_scan narrows them to
        // int32_t again, which restores the same bits.
        w.i64(std::bit_cast<int32_t>(f.lo));
        w.i64(std::bit_cast<int32_t>(f.hi));
        w.text(f.processed);
        w.i64(f.member);
        w.i64(f.label);
    }
    w.i64(static_cast<int64_t>(s.notes.size()));
    for (const ScanNote& n : s.notes) {
        w.i64(static_cast<int64_t>(n.kind));
        w.text(n.text);
    }
    w.i64(static_cast<int64_t>(s.dropped.size()));
    for (const DroppedField& d : s.dropped)
        for (const std::string* t : {&d.param, &d.level, &d.reason, &d.value})
            w.text(*t);
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // buffer would be copied.
    return std::move(w.out);
}

bool decode_scan(std::span<const unsigned char> bytes, FileScan& s) {
    Reader r(bytes);
    // Clears what the caller passed in. On a false return s may be partly filled, so it is to be
    // used only after true.
    s = FileScan{};
    if (r.i64() != kScanMark) return false;
    for (long* v : {&s.messages, &s.fields, &s.converted, &s.unmapped, &s.skipped})
        *v = static_cast<long>(r.i64());
    s.broken = r.i64() != 0;
    // A grid takes 109 numbers of 8 bytes: the words of kgds and the nine values after them. Grids
    // hold no texts, so this is their exact size.
    s.grids.resize(r.count(8 * 109));
    for (ScannedGrid& g : s.grids) {
        for (int32_t& k : g.grid.kgds)
            k = static_cast<int32_t>(r.i64());
        g.grid.nx = static_cast<int32_t>(r.i64());
        g.grid.ny = static_cast<int32_t>(r.i64());
        g.grid.letter = static_cast<char>(r.i64());
        g.grid.number = static_cast<int32_t>(r.i64());
        g.grid.octant = static_cast<char>(r.i64());
        g.grid.navigated = r.i64() != 0;
        g.grid.closed_form_step = r.i64() != 0;
        g.lat_at = r.i64();
        g.lon_at = r.i64();
    }
    // A field takes at least 21 numbers of 8 bytes: 17 plain ones and the lengths of its four
    // texts, which may be empty.
    s.found.resize(r.count(8 * 21));
    for (ScannedField& f : s.found) {
        f.model = r.text();
        f.year = static_cast<int16_t>(r.i64());
        f.month = static_cast<int16_t>(r.i64());
        f.day = static_cast<int16_t>(r.i64());
        f.hour = static_cast<int16_t>(r.i64());
        f.grid = static_cast<int32_t>(r.i64());
        f.param = r.text();
        f.level = r.text();
        f.step = static_cast<int16_t>(r.i64());
        f.values_at = r.i64();
        f.packed_at = r.i64();
        f.message = static_cast<long>(r.i64());
        f.ordinal = static_cast<int32_t>(r.i64());
        f.undefined = r.i64();
        f.precision = std::bit_cast<double>(r.i64());
        f.packs = r.i64() != 0;
        f.lo = std::bit_cast<float>(static_cast<int32_t>(r.i64()));
        f.hi = std::bit_cast<float>(static_cast<int32_t>(r.i64()));
        f.processed = r.text();
        f.member = static_cast<int32_t>(r.i64());
        f.label = static_cast<int32_t>(r.i64());
        // -1 is the lowest value accepted for both. A failed check only clears ok: the loop runs
        // on, with later reads giving zeros, and done() then refuses the record.
        if (f.member < -1 || f.label < -1) r.ok = false;
        // Written as a negated comparison so that NaN is refused along with negative values.
        if (!(f.precision >= 0)) r.ok = false;
        // A field refers to its grid by index, which can be checked here because the grids come
        // before the fields in the record.
        if (f.grid < 0 || static_cast<std::size_t>(f.grid) >= s.grids.size()) r.ok = false;
    }
    // At least 16 bytes for a note: its kind and the length of its text.
    s.notes.resize(r.count(16));
    for (ScanNote& n : s.notes) {
        const int64_t kind = r.i64();
        // Accepts the kinds 0 to 2. The cast below still runs for another value, but the record is
        // refused at the end.
        if (kind < 0 || kind > 2) r.ok = false;
        n.kind = static_cast<NoteKind>(kind);
        n.text = r.text();
    }
    // At least 32 bytes for a dropped field: the lengths of its four texts.
    s.dropped.resize(r.count(32));
    for (DroppedField& d : s.dropped)
        for (std::string* t : {&d.param, &d.level, &d.reason, &d.value})
            *t = r.text();
    return r.done();
}

} // namespace nimbo::converters
