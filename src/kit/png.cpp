#include "kit/png.h"

#include <cstdint>
#include <cstdio>
#include <vector>
#include <zlib.h>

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
    z_stream z{};
    // Row by row, each with the filter byte "Sub" (1): long runs of one
    // colour become runs of zeros, which deflate's run-length strategy packs
    // faster and smaller than its general levels. Only the packed rows are
    // held.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    const std::size_t row = 3 * static_cast<std::size_t>(w);
    std::vector<unsigned char> line(row + 1), packed, buffer(1 << 16);
    bool ok = true;
    for (uint32_t y = 0; y < h && ok; ++y) {
        const QRgb* px = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(y)));
        line[0] = 1;
        unsigned char prev[3] = {0, 0, 0};
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char c[3] = {static_cast<unsigned char>(qRed(px[x])),
                                        static_cast<unsigned char>(qGreen(px[x])),
                                        static_cast<unsigned char>(qBlue(px[x]))};
            for (int k = 0; k < 3; ++k) {
                line[1 + 3 * x + static_cast<uint32_t>(k)] =
                    static_cast<unsigned char>(c[k] - prev[k]);
                prev[k] = c[k];
            }
        }
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(line.size());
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
    if (!ok) return false;

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put_u32(header, w);
    put_u32(header, h);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    chunk(out, "IDAT", packed.data(), packed.size());
    chunk(out, "IEND", nullptr, 0);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && written;
}

} // namespace nimbo
