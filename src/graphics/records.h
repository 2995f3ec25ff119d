// The graphics kernel's records: colour state, page state, the drawing
// stack's attributes and the device window.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"
#include "sounding/records.h" // SKWBLK

namespace nimbo {

struct ClrSta {
    int32_t pending = 0;               // colour number for the next SETCOLR; 0 when none
    int32_t colour = 0;                // colour number SETCOLR last acted on
    int32_t pattern = 0;               // explicit line pattern: 0 none, > 0 line type, < 0 solid
    int32_t value_colour = 0;          // colour number of plotted grid values
    int32_t map_rgb = 0;               // map outlines and everything PLOTMP draws
    int32_t grid_rgb = 0;              // latitude/longitude lines
    int32_t section_rgb = 0;           // cross-section line on the plan map
    int32_t background_rgb = 0xFFFFFF; // CLRSCRN fills with it
    int32_t grid_type = 0, map_type = 0, section_type = 0; // kit line types
    std::array<int32_t, 16> palette{};                     // palette colours 1 to 16 (element k-1)
    int32_t index = 1;                                     // palette colour last selected, 1 to 16
    // A colour fill lies under what the picture draws next: every colour
    // number is drawn black, which stands out from every band, but the one
    // a colour word of the group asked for.
    bool over_fill = false;
    int32_t word = 0; // colour number of the group's colour word ("CLR2"); 0: none
};

struct PagOpt {
    std::array<FixedText<12>, 5> words{"NO PRINT", "IMMEDIATE", "SAVE", "DELAY", "PRNT"};
    char option = 'P';     // print option letter: N, I, S, D, P
    C4 print_page{"&PRT"}; // page recorded while the option is P
    FixedText<5> letters{"NISDP"};
    C4 device{"SCRN"}; // page device word: "SCRN" or "POST"
    C4 current;        // the page last opened for recording (blank at start)
};

// Attributes of the layered drawing stack: requested at the G level, in
// force at the D level, the device's characteristics (the graphics-area
// set-up overrides most sizes per panel), the dash patterns and the
// special-line pattern table. Zero until the initialisers run.
struct DrwBlk {
    // G level: requested attributes.
    int32_t GCOLOR = 0, GLNTYP = 0, GLNHWF = 0, GLNWID = 0, GWDHWF = 0, GCOLR2 = 0;
    std::array<int32_t, 8> SPCCLR{}; // special colours (RGB)
    // D level: attributes in force.
    int32_t LINTYP = 0, LINHWF = 0, LINWID = 0, WIDHWF = 0;
    float MRKSIZ = 0;
    int32_t TXTFNT = 0, TXTHWF = 0;
    float TXTSIZ = 0;
    int32_t TXTBOX = 0, TXTJST = 0;
    float ARWSIZ = 0, BRBSIZ = 0;
    int32_t BRBWID = 0, BRBTYP = 0, ARWWID = 0, ARWTYP = 0;
    float AHDSIZ = 0;
    float SKYSIZ = 0;
    int32_t SKYWID = 0;
    float WTHSIZ = 0;
    int32_t WTHWID = 0;
    float PTNSIZ = 0;
    int32_t PTNWID = 0;
    float PWTSIZ = 0;
    int32_t PWTWID = 0;
    float SPCSIZ = 0;
    int32_t SPCWID = 0;
    int32_t front_code = 0; // kind, strength and character digits of the front drawn
    int32_t SLNTYP = 0, SLNSTR = 0, SLNDIR = 0;
    float SLNSIZ = 0;
    int32_t SLNWID = 0;
    float FILSIZ = 0;
    int32_t FILTYP = 0;
    int32_t SMOKND = 0; // smoothing: 0 none, 1 cubic spline, 2 parametric curve
    float SMODNS = 0;   // smoothing density
    float DSHMUL = 0;   // dash length multiplier
    // Device characteristics.
    int32_t HWTYPF = 0, HWWIDF = 0, hw_switch3 = 0, hw_switch4 = 0;
    std::array<int32_t, 4> extents1{}, extents2{}; // device window 0, 0, W, H
    float DEVASP = 0;
    float TXTBAS = 0, ARWBAS = 0, BRBBAS = 0, MRKBAS = 0, SYMBAS = 0, SYMWFC = 0;
    float AHDBAS = 0, SMOSTP = 0;
    std::array<std::array<int32_t, 8>, 10> DSHTAB{}; // dash pattern u in row u
    int32_t DEVDSH = 0;
    float PATSCL = 0;
    std::array<float, 4> size_words{};
    // Special-line pattern table: type number, then the piece lengths, piece
    // codes and colour flags of each entry.
    static constexpr int32_t kPatterns = 50, kPieces = 20;
    std::array<int32_t, kPatterns> PATTYP{};
    std::array<std::array<int32_t, kPieces>, kPatterns> PATLEN{}, PATCOD{}, PATCLR{};
    float TXTSCL = 0;
    int16_t record_colour = 1; // palette index carried by the line layer's page records
};

// The device window of the raster levels, and the dash state that the line
// type sets.
struct ViewPt {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    int32_t xdir = 1, ydir = 1;
    std::array<float, 8> DSHACT{};  // active pattern, pixels before DSHMUL
    int32_t DSHCNT = 0;             // elements in use
    int32_t DSHIDX = 0;             // element a dashed run starts with
    float DSHREM = 0;               // length left in it
    bool DSHPEN = false;            // it draws
    bool DSHDOT = false;            // it is a dot
    std::array<float, 4> extents{}; // 0, 0, W, H
};

// Colours the drawing layers take from their callers (RGB): the hodograph
// trace's text switch and text colour, and the front overlay's front
// colours (cold blue, warm red, occluded purple).
struct LyrClr {
    bool hodograph_text = false;
    int32_t hodograph_text_rgb = 0;
    int32_t cold_front_rgb = 0xFF0000, warm_front_rgb = 0x0000FF;
    int32_t occluded_front_rgb = 145 + 256 * 44 + 65536 * 238;
};

extern ClrSta CLRSTA;
extern LyrClr LYRCLR;
extern int16_t PAGUNT; // 1 while a page file is open for recording
extern PagOpt PAGOPT;
extern DrwBlk DRWBLK;
extern ViewPt VIEWPT;

} // namespace nimbo
