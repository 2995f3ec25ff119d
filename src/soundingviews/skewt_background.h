// The fixed background of the skew-T and Stuve diagrams: labelled isobars,
// isotherms, dry and saturated adiabats and mixing-ratio lines, each family
// switched and coloured by the sounding display settings.
#pragma once

// Sets the temperature scale, draws every family that is switched on, and
// leaves the colour it found and line type 0. Its labels are axis labels
// (soundingviews/axis_labels.h), held for the traces where the diagram
// holds them; the picture's label board starts empty, no label printed
// over another.
void DRAW_SKEWT();
// Isobars of 1050 to 100 hPa with their labels at the box's left edge, in
// the current colour.
void ISOBAR();
// Isotherms of +50 to -130 Celsius every 10 degrees (0 in its own colour),
// labelled at their lower ends.
void ISOTHERM();
// Mixing-ratio lines from 1050 to 700 hPa, in the current colour and line
// type.
void DRAW_MIX_RATIO();
