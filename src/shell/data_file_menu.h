// The File menu's work on files: opening and deleting a processed data file
// chosen in the file chooser, and emptying the folders of downloaded and
// converted files (the delete families).
#pragma once

#include <cstdint>

#include "shell/loop_control.h"

namespace nimbo {

// Opens a data file chosen in the chooser (File > Open, or the toolbar's
// open button with `button`). Only a file of the data directory is taken.
void open_data_file(LoopControl& loop, bool button);
// Deletes a data file chosen in the chooser (File > Delete Processed Data
// File).
void delete_data_file(LoopControl& loop);

// Deletes the files of a family, by its menu id: 40031 WAFS GRIB, 40032
// regular GRIB, 40033 MOS GRIB, 40036 observations, 40040 fronts. A folder
// of the program itself, the root or the home folder is refused; the user
// confirms the deletion.
void delete_files_of_family(int32_t menu);

} // namespace nimbo
