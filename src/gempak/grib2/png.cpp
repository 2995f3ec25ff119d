// PNG packing: the packed integers are the pixels of a PNG image (grey of
// 1 to 16 bits, grey with alpha, RGB or RGBA of 8 bits: the pixel's octets
// read as one big-endian number), decoded by libpng, then scaled like
// simple packing.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "core/io/bits.h"
#include "gempak/grib2/data.h"

using namespace nimbo::grib2;

namespace {

// What the reader fills in; it lives in the caller's frame, so that
// nothing in the frame that libpng's errors jump back to changes.
struct PngRead {
    G2Bytes bytes;
    std::size_t pos = 0;
    int32_t ndpts = 0;
    char error[200] = {};
    png_uint_32 width = 0, height = 0;
    int pixel_bits = 0;
    std::size_t row_bytes = 0;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    bool shape_wrong = false;
};

void png_read_from(png_structp png, png_bytep out, png_size_t n) {
    auto& r = *static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r.bytes.size() - r.pos) png_error(png, "image cut short");
    std::memcpy(out, r.bytes.data() + r.pos, n);
    r.pos += n;
}

void png_fail(png_structp png, png_const_charp text) {
    auto& r = *static_cast<PngRead*>(png_get_error_ptr(png));
    if (!r.error[0]) std::snprintf(r.error, sizeof r.error, "%s", text);
    png_longjmp(png, 1);
}

void png_warn(png_structp, png_const_charp) {}

// Bits per pixel for the kinds of image a field can be; 0 for others.
int pixel_bits_of(int color_type, int depth) {
    switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
        return depth;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2 * depth;
    case PNG_COLOR_TYPE_RGB:
        return depth == 8 ? 24 : 0;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return depth == 8 ? 32 : 0;
    default:
        return 0;
    }
}

// Reads the whole image into r.pixels; false on any error of libpng or an
// image that is not ndpts pixels of a known kind (r.shape_wrong).
bool read_image(png_structp png, png_infop info, PngRead& r) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &r, png_read_from);
    // The image is checked against ndpts below, so a field held in one row
    // may be wider than libpng's default limit.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    int depth = 0, color_type = 0;
    png_get_IHDR(png, info, &r.width, &r.height, &depth, &color_type, nullptr, nullptr, nullptr);
    r.pixel_bits = pixel_bits_of(color_type, depth);
    if (r.pixel_bits == 0 || r.pixel_bits > 32 ||
        static_cast<int64_t>(r.width) * r.height != r.ndpts) {
        r.shape_wrong = true;
        return false;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    r.row_bytes = png_get_rowbytes(png, info);
    r.pixels.resize(r.row_bytes * r.height);
    r.rows.resize(r.height);
    for (png_uint_32 y = 0; y < r.height; ++y)
        r.rows[y] = r.pixels.data() + y * r.row_bytes;
    png_read_image(png, r.rows.data());
    png_read_end(png, nullptr);
    return true;
}

// Decodes the image's ndpts pixels into ints; 0 or kG2Damaged with the
// reason in the trace.
nimbo::Grib2Status decode_image(G2Trace& trace, G2Bytes data, int32_t ndpts,
                                std::vector<uint32_t>& ints) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return trace.damaged("pngunpack: no PNG image in section 7");
    PngRead r;
    r.bytes = data;
    r.ndpts = ndpts;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_fail, png_warn);
    if (!png) return nimbo::kG2NoList;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && read_image(png, info, r);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (r.shape_wrong)
        return trace.damaged("pngunpack: image of %u x %u pixels of %d bits for ndpts %d", r.width,
                             r.height, r.pixel_bits, ndpts);
    if (!ok) return trace.damaged("pngunpack: image not decoded: %s", r.error);
    ints.resize(static_cast<std::size_t>(ndpts));
    for (png_uint_32 y = 0; y < r.height; ++y)
        nimbo::read_bits_many(G2Bytes(r.rows[y], r.row_bytes), 0, r.pixel_bits, 0,
                              std::span(ints).subspan(std::size_t{y} * r.width, r.width));
    return nimbo::kNoFailure;
}

} // namespace

nimbo::Grib2Status pngunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                             int32_t ndpts, std::span<float> values) {
    return decoded_unpack(trace, data, drt, ndpts, values, decode_image,
                          "GRIB2 PNG IMAGE NOT DECODED");
}
