// The graphics kernel's records: colour state, page state, the drawing
// stack's attributes and the device window.
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed_text.h"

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
};

struct PagOpt {
    std::array<FixedText<12>, 5> words{"NO PRINT", "IMMEDIATE", "SAVE", "DELAY", "PRNT"};
    char option = 'P';     // print option letter: N, I, S, D, P
    C4 print_page{"&PRT"}; // page recorded while the option is P
    FixedText<5> letters{"NISDP"};
    C4 device{"SCRN"}; // page device word: "SCRN" or "POST"
};

// Attributes of the layered drawing stack. The fields below are those the
// graphics-area set-up and the colour table fill; the drawing layers add
// theirs.
struct DrwBlk {
    std::array<int32_t, 8> SPCCLR{}; // special colours (RGB)
    int32_t TXTFNT = 0, TXTHWF = 0;
    float TXTSIZ = 0;
    int32_t HWTYPF = 0, HWWIDF = 0, hw_switch3 = 0, hw_switch4 = 0;
    std::array<int32_t, 4> extents1{}, extents2{}; // device window 0, 0, W, H
    float DEVASP = 0;
    float TXTBAS = 0, ARWBAS = 0, BRBBAS = 0, MRKBAS = 0, SYMBAS = 0, SYMWFC = 0;
    float AHDBAS = 0, SMOSTP = 0;
    int32_t DEVDSH = 0;
    float PATSCL = 0;
    std::array<float, 4> size_words{};
    float TXTSCL = 0;
    int16_t record_colour = 1; // palette index carried by the line layer's page records
};

// The device window of the raster levels.
struct ViewPt {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    int32_t xdir = 1, ydir = 1;
    std::array<float, 4> extents{}; // 0, 0, W, H
};

// The thermodynamic diagrams' box, in pixels.
struct SkwBlk {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};

inline ClrSta CLRSTA;
inline int16_t PAGUNT = 0; // 1 while a page file is open for recording
inline PagOpt PAGOPT;
inline DrwBlk DRWBLK;
inline ViewPt VIEWPT;
inline SkwBlk SKWBLK;

} // namespace nimbo
