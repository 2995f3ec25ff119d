// Page names and the listing of the saved pages.
//
// A page is named by up to four characters and kept as PRTFIL\<name>.SVG.
// Automatic names are "!" and three capital letters, !AAB to !ZZY; the
// placeholder PRTFIL\!AAA.SVG always exists. Listings read the print-file
// folder directly, sorted by name without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "graphics/statuses.h"

namespace nimbo {

using PageFileName = FixedText<15>;

// A page name may hold letters, digits, "!", "&", "_" and "-" only (no
// separator, no "."), blanks around it aside.
bool page_name_allowed(std::string_view name);
// The names of the files in PRTFIL, sorted without regard to case (empty
// when the folder cannot be read).
std::vector<std::string> print_folder_files();

} // namespace nimbo

// The page file name "PRTFIL\" + name without its blanks + ".SVG", and the
// page file opened: kind "O" opens the existing file for showing (the page
// file being shown), any other kind for recording (created, or rewritten
// from its start). Status kNoFailure, or kPageFileNotOpened when the open
// failed or the name is not allowed.
void NAM2FIL(const nimbo::C4& name, char kind, nimbo::PageFileName& file,
             nimbo::PageFileStatus& status);
// The page name of a page file name: the characters between the first
// backslash and the first ".SVG" when there are at least two, else blank.
void FIL2NAM(const nimbo::PageFileName& file, nimbo::C4& name);
// The next free automatic page name after the last one in use (!AAB when
// none is). Status kNoFailure; kNoAutomaticPageName when the folder cannot be listed or every name
// from !AAB to !ZZY is taken ("NO FREE AUTOMATIC PAGE NAME"), the name
// then left as it was.
void AUTONAM(nimbo::C4& name, nimbo::PageFileStatus& status);
// Lists the saved pages on the text rows ("LSVG"): "SVG FILES:" in row 1,
// then eleven names a row from row 2; the print page "&PRT", the automatic
// names and the listing placeholder A.SVG are left out.
void LSTSVG();
