// The writer of version-3 and version-4 files: the header file in the data
// directory, and below it the run directory MODEL\YYYY-MM-DD-HH with the
// field inventory <name after its last ".">.INV and one field file per
// forecast hour, <the same part>.F<hour> (.G<hour> where the data file's
// run being replaced has the first), so that the files of several data
// files of one run share the run directory. Version-3 field files hold each
// grid as 4-byte reals; version-4 field records are written as zeros (this
// program never decodes them).
#pragma once

#include <filesystem>
#include <string>

#include "pgdwriter/writer.h"

namespace nimbo::pgdwriter {

struct WriteResultV3 : WriteResult {
    std::filesystem::path run_dir;   // the run directory
    std::filesystem::path inventory; // the inventory file
};

// `name` is the data-file name below `data_dir`; parameter names may have
// eight characters. The description's word 99 is set to `version`; its
// word 100 (the sub-kind) must not be 0.
//
// The program finds a data file's inventory by the header file's name and
// its field files by the inventory, so a run under a name replaces the
// one there in one step: every file is written in its own folder under a
// hidden part name and flushed to the disk, the field files are moved to
// names the current run does not use, then the inventory into place (the
// switch), then the header file; the current run's field files go last.
// At any moment the folder holds the current run whole or the new one
// (a run that replaces another holds its fields, as a converter's later
// conversion does: the current header file reads them through the new
// inventory). A failure before the switch leaves the current run as it
// was and none of the new files, nor a run directory it made.
WriteResultV3 write_pgd3(const std::filesystem::path& data_dir, const std::string& name,
                         const FileSpec& spec, int version = 3);

// The field file of one forecast hour of the data file `name`, with the
// letter before the hour.
std::string field_file_name(const std::string& name, int16_t hour, char letter = 'F');

} // namespace nimbo::pgdwriter
