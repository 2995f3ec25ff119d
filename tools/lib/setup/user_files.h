// The user files a program folder needs before the program can start: the
// settings USER\NIMBCFG.DAT, the contour-fill defaults
// USER\NIMBCONTFILLDEF.DAT, the initial request USER\INITGRID.SPC and the
// label settings USER\NIMBLBL.USR, with plain defaults (data files in
// DATA\, one panel, 500 hPa at hour 12, no user title), and
// sample configuration files of the kit contour modes (USER\CFGTEST.DAT,
// CFPTEST.DAT, CFCSPRD.DAT, CFCTEST.DAT).
#pragma once

#include <filesystem>

namespace nimbo::setup {

// Writes the four files under the program folder `dir`, and makes the
// folders the default settings name (DATA\, PRTFIL\, BUFKIT\ ...); with
// `keep_existing` a file that is already there is left alone. False when
// one cannot be written.
bool write_user_files(const std::filesystem::path& dir, bool keep_existing = false);

// A program folder ready for a run on the sample: the user files, the
// sample as DATA\SAMPLE.PGD and its grid type in GRIB\GRID.DAT. `dir` must
// be the program folder. False when something cannot be written.
bool write_sample_folder(const std::filesystem::path& dir);

} // namespace nimbo::setup
