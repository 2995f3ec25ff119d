// The page and overlay bookkeeping that starts every plan-view or section
// plot: a new plot and the map background for the first plot of a display,
// the plot counter for an overlay, the overlay's colour.
#pragma once

namespace nimbo {

// `view` "M" plan view; any other letter a section display, whose first
// plot writes the panel extent and the colour bar before the background.
void begin_plot(char view);

} // namespace nimbo
