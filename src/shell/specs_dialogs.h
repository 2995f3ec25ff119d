// The Specs menu: the forecast hour and hour range, and the level and layer
// of the request set in dialogs that list what the open data file offers
// (the working lists CURRTIM.DSP and CURRLEV.DSP). Each ends by showing the
// specification line again.
#pragma once

// Specs > Forecast Hour: dialog 105 "FORECAST HOUR".
void MENUSPECSFORECASTENTRY();
// Specs > Vertical Level: dialog 106 "Vertical Level".
void MENUSPECSVERTICALENTRY();
