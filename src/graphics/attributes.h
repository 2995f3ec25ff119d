// Attributes of the layered drawing stack: the three initialisers, the
// attribute setters of the G and D levels and the symbol size query.
#pragma once

#include <cstdint>

#include "graphics/statuses.h"

// G-level defaults: colours 1, solid software line of width 1 with the
// hardware width flag.
void GINIT();
// The built-in dash patterns and the special-line pattern table, read from
// DATA\spclpatntbl.dat (an empty table, and one log line, when it is
// missing).
void DINIT();
// Device characteristics for the current panel and the D-level sizes; the
// other D-level attributes keep their values.
void HINIT();

// Requests a line type (1 to 99), type flag (1 software, 2 hardware), width
// (above 0) and width flag (1 or 2); invalid or unchanged values are
// ignored, and nothing reaches DSLINE when no value is taken.
void GSLINE(int32_t type, int32_t type_flag, int32_t width, int32_t width_flag,
            nimbo::DrawStatus& status);
// Colour numbers of the G level: 0 and positive numbers are taken, negative
// ones ignored; GCOLR2 follows GCOLOR in GSCOLR.
void GSCOLR(int32_t colour, nimbo::DrawStatus& status);
void GSCLR2(int32_t colour, int32_t colour2, nimbo::DrawStatus& status);
// Special-symbol size and width (through DSSPCL).
void GSSPCL(float size, int32_t width, nimbo::DrawStatus& status);

// D-level setters: values above 0 (a direction other than 0) are taken; the
// values in force come back.
void DSSPCL(float size, int32_t width, float& size_out, int32_t& width_out, nimbo::DrawStatus& status);
void DSSPLN(int32_t type, int32_t strength, int32_t direction, float size, int32_t width,
            int32_t& type_out, int32_t& strength_out, int32_t& direction_out, float& size_out,
            int32_t& width_out, nimbo::DrawStatus& status);
void DSFILL(float size, int32_t type, float& size_out, int32_t& type_out, nimbo::DrawStatus& status);

// Marker, text and barb sizes as fractions of the device width.
void GQSYSZ(float& marker_x, float& marker_y, float& text_x, float& text_y, float& barb_x,
            float& barb_y, nimbo::DrawStatus& status);
// Device extents corrected for the aspect factor, and the window's origin.
void UPDNXY(float& x_extent, float& x_origin, float& y_extent, float& y_origin);
