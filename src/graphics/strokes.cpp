/*
 * Records pen points in a stroke file while drawing them. PLOTMP opens a file on the first point
 * of a series, encodes each point into a record, writes it, and draws what decoding that record
 * gives. Pen 999 closes the file, and the next point starts a new series. The one open series
 * lives in a single static state shared with the flush and reset functions.
 */
#include "graphics/strokes.h"

#include <array>
#include <cstdint>

#include "core/io/binio.h"
#include "core/nav/records.h"
#include "graphics/framed_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/surface.h"

namespace nimbo {
namespace {

struct StrokeState {
    FramedWriter file;
    int32_t count = -1; // points since the file was opened; -1 when none is open
};

StrokeState& strokes() {
    static StrokeState s;
    return s;
}

// The file a series opens: the state's own when the first pen code fits it.
std::string_view file_for(int32_t state, int32_t pen) {
    const bool fits = (state == 1 && pen > 0) || (state == 2 && pen == 0) ||
                      (state == 3 && pen < 0) || state == 4 || state == 5;
    return fits ? stroke_file_name(state) : kScratchStrokeFile;
}

// The magnitude of a pen code (the most negative code counts as the largest).
int32_t magnitude(int32_t pen) {
    // Negating INT32_MIN would overflow.
    if (pen == INT32_MIN) return INT32_MAX;
    return pen < 0 ? -pen : pen;
}

} // namespace

std::string_view stroke_file_name(int32_t state) {
    static constexpr std::array<std::string_view, 5> names = {
        "QCONTEMP.OUT", "QCONLTLN.OUT", "QCONTEMP.XST", "XSCTN.OUT", "TSCTN.OUT"};
    return state >= 1 && state <= 5 ? names[static_cast<std::size_t>(state - 1)]
                                    : kScratchStrokeFile;
}

void encode_stroke(float x, float y, int32_t pen, float& X, float& Y) {
    const int32_t p = magnitude(pen);
    X = x;
    Y = y;
    if (p == 3) {
        X = x + 1000.0f;
    } else if (p == 4) {
        X = x + 4000.0f;
    } else if (p == 999) {
        // The end mark replaces the coordinates, so the point passed with pen 999 is not kept.
        X = Y = 9999.0f;
    }
}

StrokeStep decode_stroke(float X, float Y) {
    if (X < -190.0f || Y < -190.0f) return {};
    if (X > 9e20f && Y > 9e20f) return {};
    // The ranges tell the pens apart: x = 25 is stored as 25 to draw, 1025 to move and 4025 for a
    // dot. A point to draw therefore needs x of at most 100, and a dot needs x from 0 to 1050.
    if (X <= 100.0f) return {StrokeStep::Draw, X, Y};
    if (Y > 1e20f) return {};
    if (X >= 4000.0f && X <= 5050.0f) return {StrokeStep::Dot, X - 4000.0f, Y};
    return {StrokeStep::Move, X - 1000.0f, Y};
}

void flush_stroke_recording() {
    if (strokes().file.is_open()) strokes().file.flush();
}

void reset_stroke_recording() {
    strokes().file.close();
    strokes().count = -1;
}
NIMBO_RECORD_RESET(stroke_recording, reset_stroke_recording());

} // namespace nimbo

void PLOTMP(float x, float y, int32_t pen) {
    using namespace nimbo;
    StrokeState& s = strokes();
    int32_t p = magnitude(pen);
    // The signed pen goes to file_for, since the sign helps to choose the file. Pen 0 becomes a
    // dot only on this opening point; later in the series it is encoded as a draw.
    if (s.count == -1) {
        // A file that cannot be opened loses the series' records; the
        // drawing goes on.
        s.file.open(resolve(file_for(MODBLK.recording_state, pen)));
        s.count = 0;
        if (pen == 0) p = 4;
    }
    ++s.count;
    float X = 0, Y = 0;
    encode_stroke(x, y, p, X, Y);
    unsigned char rec[8];
    put_f32(rec, X);
    put_f32(rec + 4, Y);
    s.file.write(rec);

    // The end record is already written at this point. Returning before the decode matters,
    // because 9999 would come back as a move to 8999.
    if (p == 999) {
        s.file.close();
        s.count = -1;
        return;
    }
    IGrColourN(CLRSTA.map_rgb);
    const StrokeStep step = decode_stroke(X, Y);
    switch (step.kind) {
    case StrokeStep::Draw:
        PLOT(step.x, step.y, 2);
        break;
    case StrokeStep::Dot:
        PLOT(step.x, step.y, 4);
        break;
    case StrokeStep::Move:
        PLOT(step.x, step.y, 3);
        break;
    case StrokeStep::None:
        break;
    }
}
