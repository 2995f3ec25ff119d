#include "kit/png.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "kit/own_files.h"

namespace nimbo {
namespace {

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data and the CRC of type and data.
void chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
           std::size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The colours of a picture in the order met, up to 256 of them.
class Palette {
  public:
    Palette() { slots_.fill(-1); }
    // The colour's index, added when new; -1 once it would be the 257th.
    int index(QRgb c) {
        c &= 0xffffff;
        std::size_t s = (c * 2654435761u) >> 22; // 10 bits: a table four times the palette
        while (slots_[s] >= 0) {
            if (colours_[static_cast<std::size_t>(slots_[s])] == c) return slots_[s];
            s = (s + 1) & (slots_.size() - 1);
        }
        if (colours_.size() == 256) return -1;
        slots_[s] = static_cast<int16_t>(colours_.size());
        colours_.push_back(c);
        return slots_[s];
    }
    // The PLTE chunk's data: red, green, blue of each colour.
    std::vector<unsigned char> entries() const {
        std::vector<unsigned char> out;
        for (const QRgb c : colours_)
            out.insert(out.end(),
                       {static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                        static_cast<unsigned char>(qBlue(c))});
        return out;
    }

  private:
    std::array<int16_t, 1024> slots_;
    std::vector<QRgb> colours_;
};

// One row as palette indices after the filter byte "None" (runs of one
// colour are runs of one byte); false when the picture has more than 256
// colours. A run is found eight pixels at a time and its bytes set
// together; the palette meets the colours in the order of the pixels.
bool indexed_row(const QRgb* px, uint32_t w, Palette& palette, unsigned char* line) {
    line[0] = 0;
    int at = palette.index(px[0]);
    if (at < 0) return false;
    line[1] = static_cast<unsigned char>(at);
    for (uint32_t x = 1; x < w;) {
        // The run of the colour before x goes on to `end`.
        uint32_t end = x;
        while (end + 8 <= w && std::memcmp(px + end, px + end - 1, 8 * sizeof(QRgb)) == 0)
            end += 8;
        while (end < w && px[end] == px[end - 1])
            ++end;
        std::memset(line + 1 + x, at, end - x);
        if (end == w) break;
        at = palette.index(px[end]);
        if (at < 0) return false;
        line[1 + end] = static_cast<unsigned char>(at);
        x = end + 1;
    }
    return true;
}

// One row as 8-bit RGB after the filter byte "Sub" (1): long runs of one
// colour become runs of zeros.
void rgb_row(const QRgb* px, uint32_t w, unsigned char* line) {
    line[0] = 1;
    unsigned char prev[3] = {0, 0, 0};
    for (uint32_t x = 0; x < w; ++x) {
        const unsigned char c[3] = {static_cast<unsigned char>(qRed(px[x])),
                                    static_cast<unsigned char>(qGreen(px[x])),
                                    static_cast<unsigned char>(qBlue(px[x]))};
        for (int k = 0; k < 3; ++k) {
            line[1 + 3 * x + static_cast<uint32_t>(k)] = static_cast<unsigned char>(c[k] - prev[k]);
            prev[k] = c[k];
        }
    }
}

// The picture's rows packed as one zlib stream, as palette indices when it
// has at most 256 colours (a third of the bytes to pack), else as RGB.
// Deflate's run-length strategy packs the runs of these rows faster and
// smaller than its general levels. Only the packed rows are held.
bool pack(const QImage& src, std::vector<unsigned char>& packed, Palette& palette, bool& indexed) {
    const uint32_t w = static_cast<uint32_t>(src.width()), h = static_cast<uint32_t>(src.height());
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    indexed = true;
    // The packed bytes leave through a small buffer: the stream is the same
    // whatever its size, and each page of it is memory touched afresh.
    std::vector<unsigned char> line(3 * static_cast<std::size_t>(w) + 1), buffer(1 << 13);
    bool ok = true;
    for (uint32_t y = 0; y < h && ok; ++y) {
        const QRgb* px = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(y)));
        if (indexed && !indexed_row(px, w, palette, line.data())) {
            // Too many colours: start again in RGB.
            indexed = false;
            packed.clear();
            deflateReset(&z);
            y = static_cast<uint32_t>(-1);
            continue;
        }
        if (!indexed) rgb_row(px, w, line.data());
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(indexed ? w + 1 : line.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            rc = deflate(&z, flush);
            packed.insert(packed.end(), buffer.data(), z.next_out);
        } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0 || flush == Z_FINISH));
        ok = rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
        if (flush == Z_FINISH) ok = rc == Z_STREAM_END;
    }
    deflateEnd(&z);
    return ok;
}

} // namespace

bool write_png(const QImage& picture, const std::filesystem::path& file) {
    // Read as 32-bit pixels in place; only other formats are converted.
    const QImage src = picture.format() == QImage::Format_RGB32 ||
                               picture.format() == QImage::Format_ARGB32 ||
                               picture.format() == QImage::Format_ARGB32_Premultiplied
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const uint32_t w = static_cast<uint32_t>(src.width()), h = static_cast<uint32_t>(src.height());
    if (w == 0 || h == 0) return false;
    std::vector<unsigned char> packed;
    Palette palette;
    bool indexed = false;
    if (!pack(src, packed, palette, indexed)) return false;

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put_u32(header, w);
    put_u32(header, h);
    // 8 bits of palette index or of RGB, deflate, no interlace.
    header.insert(header.end(), {8, static_cast<unsigned char>(indexed ? 3 : 2), 0, 0, 0});
    chunk(out, "IHDR", header.data(), header.size());
    if (indexed) {
        const std::vector<unsigned char> entries = palette.entries();
        chunk(out, "PLTE", entries.data(), entries.size());
    }
    // Written whole under a hidden name, then shown under its own: a picture
    // that cannot be written leaves the earlier one of the name.
    OwnFile f;
    f.open_replacement(file);
    if (!f.is_open()) return false;
    const auto put = [&](const std::vector<unsigned char>& bytes) {
        f.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    };
    // The packed rows go out from where they lie, between the IDAT chunk's
    // length and type and its CRC, not copied after the chunks before them.
    put(out);
    out.clear();
    put_u32(out, static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), {'I', 'D', 'A', 'T'});
    uLong crc = crc32(0, out.data() + 4, 4);
    if (!packed.empty()) crc = crc32(crc, packed.data(), static_cast<uInt>(packed.size()));
    put(out);
    put(packed);
    out.clear();
    put_u32(out, static_cast<uint32_t>(crc));
    chunk(out, "IEND", nullptr, 0);
    put(out);
    return f.commit();
}

} // namespace nimbo
