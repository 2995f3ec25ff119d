/*
 * Builds the RGB table in CLRSTA from the settings and turns a colour number into the pen colour
 * and line type of the drawing surface. LOADCOLOR has to run before SETCOLR and overlay_rgb, which
 * take their colours from that table. SETCOLR also leaves the chosen number in CLRSTA, where
 * word_colour_in_force compares it.
 */
#include "graphics/colours.h"

#include <algorithm>

#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "kit/trace.h"

void LOADCOLOR() {
    using namespace nimbo;
    trace("LOADCOLOR start");
    const SetBlk& s = SETBLK;
    ClrSta& c = CLRSTA;
    for (std::size_t k = 0; k < c.palette.size(); ++k)
        c.palette[k] = WRGB(s.palette[k].red, s.palette[k].green, s.palette[k].blue);
    c.grid_rgb = s.latlon.value();
    c.map_rgb = s.map.value();
    c.background_rgb = s.background.value();
    c.section_rgb = s.latlon.value();
    c.grid_type = s.latlon_pattern;
    c.map_type = s.map_pattern;
    c.section_type = s.section_pattern;
    for (std::size_t k = 0; k < DRWBLK.SPCCLR.size(); ++k)
        DRWBLK.SPCCLR[k] = s.station[k].value();
    trace("LOADCOLOR end");
}

void SETCOLR(int16_t colour) {
    using namespace nimbo;
    ClrSta& st = CLRSTA;
    int32_t c = colour;
    // The pending colour serves one call; a number from 36 up, or CLRWRD, leaves it waiting.
    if (st.pending > 0 && c < 36 && !CLRWRD) {
        c = st.pending;
        st.pending = 0;
    }
    st.colour = c;

    int32_t k = 0, t = 0;
    if (c >= 36) {
        t = c <= 38 ? 1 : 0;
        k = 16;
    } else if (st.pattern > 0) {
        t = st.pattern;
        k = c % 16;
        if (k == 0) k = 16;
    } else {
        // Colour 20 gives type 2 and place 4; 32 leaves remainder 0, which stands for place 16.
        int32_t r = c;
        if (c <= 16) {
            t = 0;
        } else if (c <= 32) {
            t = 2;
        } else {
            t = 1;
            r = c - 20;
        }
        k = r % 16;
        if (k == 0) k = 16;
    }
    // A negative pattern forces type 0 even for 36 to 38, which a positive one does not touch.
    if (st.pattern < 0) t = 0;
    IGrLineType(t);

    // The remainder rule would turn 0 into place 16; negative numbers are brought up to 1 by the
    // clamp.
    if (colour == 0) k = 1;
    k = std::clamp(k, 1, 16);
    st.index = k;
    DRWBLK.record_colour = static_cast<int16_t>(k);
    // Needs st.colour set above, since word_colour_in_force reads it.
    IGrColourN(st.over_fill && !nimbo::word_colour_in_force()
                   ? 0
                   : st.palette[static_cast<std::size_t>(k - 1)]);

    // Codes above 9 would replay as other records (10 is a label block).
    // The page keeps the colour number as selected, not its palette index,
    // so that a dashed colour (17 to 32) is shown dashed again.
    if (PAGUNT == 1) {
        DRWBLK.record_colour = static_cast<int16_t>(k);
        write_pen_record(0, 0, static_cast<int16_t>(c),
                         st.pattern >= 0 ? std::min(5 + st.pattern, 9) : 5,
                         static_cast<int16_t>(OVLCNT));
    }
}

void BLKWHT() {
    nimbo::trace("BLKWHT start");
    nimbo::trace("BLKWHT end");
}

bool nimbo::word_colour_in_force() {
    return CLRSTA.word > 0 && CLRSTA.colour == CLRSTA.word;
}

int32_t nimbo::overlay_rgb(int32_t overlay) {
    // Numbers wrap after 15, so overlay 17 takes palette[1].
    const int32_t k = overlay < 0 ? 0 : overlay % 16;
    return CLRSTA.palette[static_cast<std::size_t>(k)];
}

int32_t nimbo::contrasting_rgb(int32_t background) {
    const int32_t r = background & 0xFF, g = (background >> 8) & 0xFF,
                  b = (background >> 16) & 0xFF;
    // The weights add up to 1000: pure red gives 76245 and so white, grey 128 gives exactly 128000
    // and so black.
    const int32_t luma = 299 * r + 587 * g + 114 * b; // 0 to 255000
    return luma >= 128000 ? 0 : 0xFFFFFF;
}
