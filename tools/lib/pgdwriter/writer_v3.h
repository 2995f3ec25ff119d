// The writer of version-3 and version-4 files: the header file in the data
// directory, and below it the run directory MODEL\YYYY-MM-DD-HH with the
// field inventory <name after its last ".">.INV and one field file per
// forecast hour, <the same part>.F<hour> (.G<hour> where the data file's
// run being replaced has the first), so that the files of several data
// files of one run share the run directory. Version-3 field files hold each
// grid as 4-byte reals; version-4 field records are written as zeros (this
// program never decodes them).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// Several data files written as write_pgd3 writes one, and put in place
// together: every file of each on the disk first, then the moves of all of
// them step by step (the field files, a flush of each folder they went to,
// the inventories, the folders again, the header files, their folders),
// each data file's steps in the order write_pgd3 takes them. A failure
// costs only the data files it touches, each left as write_pgd3 leaves it.
// Its files stay open from add() to publish(): open_files() says how many.
class Pgd3Batch {
  public:
    Pgd3Batch();
    Pgd3Batch(const Pgd3Batch&) = delete;
    Pgd3Batch& operator=(const Pgd3Batch&) = delete;
    // Undoes the data files added and not published.
    ~Pgd3Batch();
    // Writes the files of a data file (as write_pgd3's arguments) under
    // their part names; its number in the batch. Where they cannot be
    // written, its result says why and nothing of it is left.
    std::size_t add(const std::filesystem::path& data_dir, const std::string& name,
                    const FileSpec& spec, int version = 3);
    std::size_t open_files() const;
    void publish();
    // The result of data file `k`, as write_pgd3 gives it once published.
    const WriteResultV3& result(std::size_t k) const;

  private:
    struct Draft;
    std::vector<std::unique_ptr<Draft>> drafts_;
};

// The field file of one forecast hour of the data file `name`, with the
// letter before the hour.
std::string field_file_name(const std::string& name, int16_t hour, char letter = 'F');

} // namespace nimbo::pgdwriter
