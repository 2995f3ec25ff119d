/*
 * Turns a description of a GEMPAK data-management file into its bytes. The pack_ functions make
 * the data words of a grid, grid_file gathers grids into a DmSpec, build lays that out word by
 * word and write stores the result on disk. A word keeps its kind until put writes it at the end,
 * so the layout need not know the byte order. Pointers are word numbers from 1, and the label
 * holding them is filled last, once tables and records have their places.
 */
#include "gempakwriter/gempakwriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace nimbo::gempakwriter {

Word iw(int32_t v) {
    return {Word::Int, static_cast<uint32_t>(v)};
}
Word rw(float v) {
    return {Word::Real, std::bit_cast<uint32_t>(v)};
}
// Longer text is cut to four characters. The word is Raw, so put copies its characters without
// swapping them.
Word cw(std::string_view four) {
    unsigned char b[4] = {' ', ' ', ' ', ' '};
    std::memcpy(b, four.data(), std::min<std::size_t>(4, four.size()));
    return raw(b);
}
Word raw(const unsigned char* four) {
    uint32_t bits = 0;
    std::memcpy(&bits, four, 4); // memory order: the file's bytes in turn
    return {Word::Raw, bits};
}
Words ints(std::span<const int32_t> v) {
    Words w;
    for (int32_t x : v)
        w.push_back(iw(x));
    return w;
}
Words reals(std::span<const float> v) {
    Words w;
    for (float x : v)
        w.push_back(rw(x));
    return w;
}

namespace {

// Written independently of the reader: sign, exponent + 2 and fraction in
// two little-endian 16-bit halves, the half with the exponent first.
uint32_t vax_bits(float v) {
    // 1.0f has the bits 0x3f800000 and exponent 127, which becomes 129: q is 0x40800000 and the
    // bytes are 80 40 00 00.
    const auto p = std::bit_cast<uint32_t>(v);
    const uint32_t e = (p >> 23) & 0xff;
    // Zeros of either sign and subnormal numbers have exponent 0 and become the zero word.
    if (e == 0) return 0;
    // Exponent + 2 has to fit eight bits, so 253 is the largest accepted; infinities and NaN, with
    // 255, are refused too.
    if (e >= 254) throw std::runtime_error("gempakwriter: real too large for a VAX real");
    const uint32_t q = (p & 0x807fffffu) | ((e + 2) << 23);
    const uint32_t first = q >> 16, second = q & 0xffff;
    const unsigned char b[4] = {
        static_cast<unsigned char>(first), static_cast<unsigned char>(first >> 8),
        static_cast<unsigned char>(second), static_cast<unsigned char>(second >> 8)};
    uint32_t bits;
    std::memcpy(&bits, b, 4);
    return bits;
}

void put(unsigned char* out, const Word& w, const DmSpec& spec) {
    uint32_t v = w.bits;
    if (w.kind == Word::Raw || w.kind == Word::Text) {
        std::memcpy(out, &v, 4);
        return;
    }
    // VAX reals have one fixed byte arrangement, so big_endian has no say here.
    if (w.kind == Word::Real && spec.kind == 2) {
        v = vax_bits(std::bit_cast<float>(v));
        std::memcpy(out, &v, 4);
        return;
    }
    // The integer 1 becomes 00 00 00 01 when big_endian is set, else 01 00 00 00, on a host of
    // either order.
    for (int k = 0; k < 4; ++k) {
        const int shift = spec.big_endian ? 8 * (3 - k) : 8 * k;
        out[k] = static_cast<unsigned char>(v >> shift);
    }
}

// The growing file as one run of words, where word number n is element n - 1.
class Builder {
  public:
    // Appends words and returns the word number of the first.
    int32_t add(const Words& w) {
        // Taken before the insertion, so adding an empty list still returns a number, that of the
        // next word to come.
        const auto at = static_cast<int32_t>(words_.size() + 1);
        words_.insert(words_.end(), w.begin(), w.end());
        return at;
    }
    int32_t add(const Word& w) { return add(Words{w}); }
    // The word must have been added already, as there is no range check; the reference lasts only
    // until the vector grows.
    Word& at(int32_t word) { return words_[static_cast<std::size_t>(word - 1)]; }
    void pad_to(std::size_t n) {
        if (words_.size() < n) words_.resize(n, iw(0));
    }
    std::size_t size() const { return words_.size(); }
    const Words& words() const { return words_; }

  private:
    Words words_;
};

Words names(const std::vector<std::string>& v) {
    Words w;
    for (const auto& s : v)
        w.push_back(cw(s));
    return w;
}

} // namespace

Bytes build(const DmSpec& spec, Layout* layout) {
    Builder b;
    // Reserved as zeros, so the first table starts at word 129.
    b.pad_to(128); // the label block
    Layout l;
    const auto nfh = static_cast<int32_t>(spec.file_headers.size());
    l.pfhdr = b.add(Words{});
    {
        Words dir;
        for (const auto& h : spec.file_headers)
            dir.push_back(cw(h.name));
        for (const auto& h : spec.file_headers)
            dir.push_back(iw(h.declared.value_or(static_cast<int32_t>(h.values.size()))));
        for (const auto& h : spec.file_headers)
            dir.push_back(iw(h.type));
        for (const auto& h : spec.file_headers) {
            const auto n = static_cast<int32_t>(h.values.size());
            const int32_t declared = h.declared.value_or(n);
            dir.push_back(iw(h.stored.value_or(n)));
            Words v = h.values;
            // Filled or cut to the declared length, so the next header starts where the declared
            // lengths add up to. Three values declared as 5 get two zeros; a negative length
            // leaves none.
            v.resize(static_cast<std::size_t>(std::max(declared, 0)), iw(0));
            dir.insert(dir.end(), v.begin(), v.end());
        }
        l.pfhdr = b.add(dir);
    }
    l.prkeys = b.add(names(spec.row_keys));
    l.pckeys = b.add(names(spec.col_keys));
    // Each header takes 1 + nkeys words, absent keys as zeros and surplus ones dropped, so the
    // headers of a table are evenly spaced.
    const auto header_words = [](const Header& h, std::size_t nkeys) {
        Words w{iw(h.flag)};
        w.insert(w.end(), h.keys.begin(), h.keys.end());
        w.resize(1 + nkeys, iw(0));
        return w;
    };
    l.prowh = static_cast<int32_t>(b.size() + 1);
    for (const auto& h : spec.rows)
        b.add(header_words(h, spec.row_keys.size()));
    l.pcolh = static_cast<int32_t>(b.size() + 1);
    for (const auto& h : spec.cols)
        b.add(header_words(h, spec.col_keys.size()));
    {
        // The table goes by columns: four arrays with an entry per part, then four with an entry
        // per parameter, part after part. The parameter counts tell which parameters belong to
        // which part.
        Words t;
        for (const auto& p : spec.parts)
            t.push_back(cw(p.name));
        for (const auto& p : spec.parts)
            t.push_back(iw(p.lenhdr));
        for (const auto& p : spec.parts)
            t.push_back(iw(p.type));
        for (const auto& p : spec.parts)
            t.push_back(iw(static_cast<int32_t>(p.params.size())));
        for (const auto& p : spec.parts)
            for (const auto& q : p.params)
                t.push_back(cw(q.name));
        for (const auto& p : spec.parts)
            for (const auto& q : p.params)
                t.push_back(iw(q.scale));
        for (const auto& p : spec.parts)
            for (const auto& q : p.params)
                t.push_back(iw(q.offset));
        for (const auto& p : spec.parts)
            for (const auto& q : p.params)
                t.push_back(iw(q.nbits));
        l.pprt = spec.parts.empty() ? static_cast<int32_t>(b.size() + 1) : b.add(t);
    }
    {
        const auto nfree = static_cast<int32_t>(spec.free_entries.size());
        Words d{iw(0), iw(spec.nfree >= 0 ? spec.nfree : nfree), iw(0), iw(0)};
        for (const auto& e : spec.free_entries) {
            d.push_back(iw(e[0]));
            d.push_back(iw(e[1]));
        }
        l.pdmg = b.add(d);
    }
    const auto nrow = static_cast<int64_t>(spec.rows.size());
    const auto ncol = static_cast<int64_t>(spec.cols.size());
    const auto nprt = static_cast<int64_t>(spec.parts.size());
    l.pdata = static_cast<int32_t>(b.size() + 1);
    // One pointer per row, column and part; a slot without a record stays zero.
    b.pad_to(b.size() + static_cast<std::size_t>(nrow * ncol * nprt));
    for (const auto& r : spec.records) {
        const auto len = static_cast<int32_t>(r.header.size() + r.data.size());
        const int32_t ptr = b.add(iw(r.length.value_or(len)));
        b.add(r.header);
        b.add(r.data);
        l.records.push_back(ptr);
        // Parts vary fastest, then columns, then rows: with 3 columns and 2 parts, row 2, column
        // 1, part 2 is at pdata + (3 + 0) * 2 + 1 = pdata + 7. Nothing checks that the three lie
        // within the tables. When two records share a slot, both are stored and the later pointer
        // stays.
        const int64_t slot = l.pdata + ((r.row - 1) * ncol + (r.col - 1)) * nprt + (r.part - 1);
        b.at(static_cast<int32_t>(slot)) = iw(r.pointer.value_or(ptr));
    }
    // The label.
    Words label = names({spec.label.substr(0, 4), spec.label.substr(4, 4), spec.label.substr(8, 4),
                         spec.label.substr(12, 4), spec.label.substr(16, 4),
                         spec.label.substr(20, 4), spec.label.substr(24, 4)});
    // Words 8 to 30, after seven words of text. The label text needs at least 24 characters, or
    // the last substr throws.
    const int32_t values[] = {spec.version,
                              nfh,
                              l.pfhdr,
                              static_cast<int32_t>(nrow),
                              static_cast<int32_t>(spec.row_keys.size()),
                              l.prkeys,
                              l.prowh,
                              static_cast<int32_t>(ncol),
                              static_cast<int32_t>(spec.col_keys.size()),
                              l.pckeys,
                              l.pcolh,
                              static_cast<int32_t>(nprt),
                              l.pprt,
                              l.pdmg,
                              static_cast<int32_t>(4 + 2 * spec.free_entries.size()),
                              l.pdata,
                              spec.file_type,
                              spec.source,
                              spec.kind,
                              spec.missing_int,
                              0,
                              0,
                              0};
    for (int32_t v : values)
        label.push_back(iw(v));
    label.push_back(rw(spec.missing_real));
    // Overrides come after the regular values so that they win. at() throws for a word outside 1
    // to 31, and the new word is an integer even where text or the missing real stood.
    for (const auto& [word, v] : spec.label_words)
        label.at(static_cast<std::size_t>(word - 1)) = iw(v);
    for (std::size_t k = 0; k < label.size(); ++k)
        b.at(static_cast<int32_t>(k + 1)) = label[k];
    // Whole blocks, like the files of the package.
    b.pad_to((b.size() + 127) / 128 * 128);
    // Counted before the cut below, so a truncated file still reports its full length.
    l.words = static_cast<int64_t>(b.size());

    Bytes out(b.size() * 4);
    for (std::size_t k = 0; k < b.size(); ++k)
        put(out.data() + 4 * k, b.words()[k], spec);
    if (spec.truncate >= 0 && static_cast<std::size_t>(spec.truncate) < out.size())
        out.resize(static_cast<std::size_t>(spec.truncate));
    if (layout) *layout = l;
    return out;
}

void write(const std::filesystem::path& path, const DmSpec& spec, Layout* layout) {
    const Bytes bytes = build(spec, layout);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("gempakwriter: cannot write " + path.string());
}

DmSpec grid_file(const std::vector<Grid>& grids, int32_t lenhdr, std::string_view projection) {
    DmSpec s;
    s.row_keys = {"GRID"};
    s.col_keys = {"GDT1", "GTM1", "GDT2", "GTM2", "GLV1", "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"};
    s.rows = {Header{1, {iw(1)}}};
    s.parts = {Part{"GRID", lenhdr, 5, {}}};
    // The navigation block takes its size from the first grid alone.
    int32_t kx = grids.empty() ? 0 : grids[0].kx, ky = grids.empty() ? 0 : grids[0].ky;
    Words navb = {rw(2.0f),
                  cw(projection),
                  rw(1.0f),
                  rw(1.0f),
                  rw(static_cast<float>(kx)),
                  rw(static_cast<float>(ky))};
    navb.resize(256, rw(0.0f));
    s.file_headers = {FileHeader{"NAVB", 1, navb}, FileHeader{"ANLB", 1, Words(128, rw(0.0f))}};
    int32_t col = 0;
    for (const auto& g : grids) {
        ++col;
        // Twelve characters keep the substr calls below in range: TMPK gives TMPK and two words of
        // blanks.
        std::string p = g.param;
        p.resize(12, ' ');
        // Deleting a grid changes only its column flag; its record and pointer are still written.
        Header h{g.deleted ? -9999 : 1,
                 {iw(g.time1[0]), iw(g.time1[1]), iw(g.time2[0]), iw(g.time2[1]), iw(g.level1),
                  iw(g.level2), g.vcord, cw(p.substr(0, 4)), cw(p.substr(4, 4)),
                  cw(p.substr(8, 4))}};
        s.cols.push_back(h);
        Record r;
        r.row = 1;
        r.col = col;
        r.header = {iw(g.kx), iw(g.ky)};
        r.header.insert(r.header.end(), g.extra_header.begin(), g.extra_header.end());
        // Cut or filled to the length the part declares, so a lenhdr of 2 drops the extra header
        // words.
        r.header.resize(static_cast<std::size_t>(std::max(lenhdr, 0)), iw(0));
        r.data = g.data;
        s.records.push_back(r);
    }
    return s;
}

Words bit_string(std::span<const uint32_t> values, int32_t nbits) {
    const int64_t bits = static_cast<int64_t>(values.size()) * nbits;
    std::vector<uint32_t> w(static_cast<std::size_t>((bits + 31) / 32), 0);
    int64_t pos = 0;
    for (uint32_t v : values) {
        // {5, 1} at 3 bits is 101 001, hence the word 0xa4000000. A value may run on into the next
        // word, and bits above nbits are dropped; nbits can be 32 at most.
        for (int32_t k = nbits - 1; k >= 0; --k, ++pos)
            if ((v >> k) & 1u) w[static_cast<std::size_t>(pos / 32)] |= 1u << (31 - pos % 32);
    }
    Words out;
    for (uint32_t x : w)
        out.push_back(iw(static_cast<int32_t>(x)));
    return out;
}

Words pack_none(std::span<const float> values) {
    Words w{iw(0)};
    for (float v : values)
        w.push_back(rw(v));
    return w;
}

Words pack_grib(std::span<const uint32_t> values, int32_t nbits, float ref, float scale,
                int32_t misflg, std::optional<int32_t> npts) {
    // npts can claim another count than the number of values packed.
    Words w{iw(1),   iw(nbits), iw(misflg), iw(npts.value_or(static_cast<int32_t>(values.size()))),
            rw(ref), rw(scale)};
    const Words b = bit_string(values, nbits);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

Words pack_grib_reals(std::span<const float> values, int32_t nbits, float ref, float scale) {
    std::vector<uint32_t> v;
    // nbits must be 1 to 31 for this shift. With 4 bits the missing value is 15, so real values
    // have to pack to 14 or less to stay distinct from it.
    const uint32_t all = (1u << nbits) - 1;
    bool missing = false;
    for (float x : values) {
        if (x == -9999.0f) {
            v.push_back(all);
            missing = true;
        } else {
            // With ref 280 and scale 0.5, 285 packs to 10. Values must not lie below ref, since
            // the packed number has no sign.
            v.push_back(static_cast<uint32_t>(std::lround((x - ref) / scale)));
        }
    }
    return pack_grib(v, nbits, ref, scale, missing ? 1 : 0);
}

Words pack_nmc(std::span<const int16_t> values, float ref, float scale,
               std::optional<int32_t> npts) {
    Words w{iw(2),   iw(16),   iw(0), iw(npts.value_or(static_cast<int32_t>(values.size()))),
            rw(ref), rw(scale)};
    for (std::size_t k = 0; k < values.size(); k += 2) {
        // Going through uint16_t keeps a negative low half from spreading its sign into the high
        // one: {1, -1} gives 0xffff0001. An odd last value gets a zero high half.
        const uint32_t lo = static_cast<uint16_t>(values[k]);
        const uint32_t hi = k + 1 < values.size() ? static_cast<uint16_t>(values[k + 1]) : 0u;
        w.push_back(iw(static_cast<int32_t>(lo | (hi << 16))));
    }
    return w;
}

Words pack_dif(std::span<const uint32_t> values, int32_t nbits, int32_t misflg, int32_t ppr,
               float first, float scale, float dref, std::optional<int32_t> npts) {
    // The values are packed as they come; taking the differences is up to the caller.
    Words w{iw(3),   iw(nbits), iw(misflg), iw(npts.value_or(static_cast<int32_t>(values.size()))),
            iw(ppr), rw(first), rw(scale),  rw(dref)};
    const Words b = bit_string(values, nbits);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

Words pack_grib2(std::span<const unsigned char> framed, int32_t power, int32_t kx, int32_t ky,
                 int32_t scan, float missing) {
    Words w{iw(5), iw(power), iw(kx), iw(ky), iw(scan), rw(missing)};
    for (std::size_t k = 0; k < framed.size(); k += 4) {
        unsigned char b[4] = {0, 0, 0, 0};
        std::memcpy(b, framed.data() + k, std::min<std::size_t>(4, framed.size() - k));
        // A raw word keeps the octets in order in files of either byte order. The last one is
        // filled with zeros: 10 octets make 3 words.
        w.push_back(raw(b));
    }
    return w;
}

Words pack_records(std::span<const Param> params, std::span<const std::vector<uint32_t>> records) {
    int32_t total = 0;
    for (const auto& p : params)
        total += p.nbits;
    // Each record begins on a new word: 32 bits take one word, 33 take two.
    const int32_t wpr = (total - 1) / 32 + 1;
    Words out;
    for (const auto& rec : records) {
        std::vector<uint64_t> w(static_cast<std::size_t>(wpr) + 1, 0);
        int32_t bit = 0;
        for (std::size_t k = 0; k < params.size(); ++k) {
            // The 64-bit mask allows a width of 32. Values 3 and 5 in widths 4 and 6 give 3 + 5 *
            // 16 = 83. A record needs a value for each parameter.
            const uint64_t v = rec[k] & ((uint64_t{1} << params[k].nbits) - 1);
            for (int32_t j = 0; j < params[k].nbits; ++j, ++bit)
                if ((v >> j) & 1u)
                    w[static_cast<std::size_t>(bit / 32)] |= uint64_t{1} << (bit % 32);
        }
        for (int32_t k = 0; k < wpr; ++k)
            out.push_back(
                iw(static_cast<int32_t>(static_cast<uint32_t>(w[static_cast<std::size_t>(k)]))));
    }
    return out;
}

} // namespace nimbo::gempakwriter
