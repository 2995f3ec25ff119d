/*
 * Holds the one page file written and the one page file read during a run, and packs pen movements
 * into 16-byte records for the first. The packing functions only build bytes; the writing ones
 * append them without looking at PAGUNT, so that test is left to the caller.
 */
#include "graphics/page_file.h"

#include "core/io/binio.h"
#include "kit/record_resets.h"

namespace nimbo {

FramedWriter& page_file() {
    static FramedWriter f;
    return f;
}

FramedReader& shown_page_file() {
    static FramedReader f;
    return f;
}

// A run starts with no page file open.
NIMBO_RECORD_RESET(page_files, page_file().close(), shown_page_file().close());

std::array<unsigned char, 16> pen_record(float x, float y, int16_t colour, int32_t pen,
                                         int16_t overlay) {
    std::array<unsigned char, 16> r{};
    put_f32(r.data(), x);
    put_f32(r.data() + 4, y);
    put_i16(r.data() + 8, colour);
    // The pen code takes four bytes here and two in line_record, yet starts at byte 10 in both,
    // where the replay reads 16 bits.
    put_i32(r.data() + 10, pen);
    put_i16(r.data() + 14, overlay);
    return r;
}

void write_pen_record(float x, float y, int16_t colour, int32_t pen, int16_t overlay) {
    const auto r = pen_record(x, y, colour, pen, overlay);
    page_file().write(r);
}

std::array<unsigned char, 16> line_record(float x, float y, int16_t colour, int16_t pen) {
    std::array<unsigned char, 16> r{};
    put_f32(r.data(), x);
    put_f32(r.data() + 4, y);
    put_i16(r.data() + 8, colour);
    put_i16(r.data() + 10, pen);
    put_i32(r.data() + 12, 0);
    return r;
}

void write_line_record(float x, float y, int16_t colour, int16_t pen) {
    const auto r = line_record(x, y, colour, pen);
    page_file().write(r);
}

} // namespace nimbo
