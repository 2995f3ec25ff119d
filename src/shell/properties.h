// File > Properties: the tabbed dialog in which the user edits every
// colour, unit, directory and start-up choice of USER\NIMBCFG.DAT.
#pragma once

// Reads the settings file, shows the dialog and serves it until OK or
// Cancel. OK writes the whole file anew (a new file renamed over the old,
// so a failure leaves the old one whole) and takes the values into the
// settings in memory; Cancel writes nothing. A value the file cannot hold
// refuses OK with a box naming it. A missing settings file is reported and
// no dialog is shown.
void PROPERTIESCONFIG();
