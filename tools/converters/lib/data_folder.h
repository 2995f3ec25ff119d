// The data folder a conversion writes into, held by the conversion to its
// end: a second conversion into the folder waits for the first, so that
// neither finds the other's files half made nor loses the fields the
// other adds to a run. What a conversion that did not end left there (its
// files under their hidden part names, its spool's folders) is cleared as
// the folder is taken, and named.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace nimbo::converters {

// Why `dir` cannot name a data folder (no name, a part of it longer than a
// file name may be, the whole longer than a path may be); empty where it
// can.
std::string data_folder_fault(const std::filesystem::path& dir);

class DataFolder {
  public:
    DataFolder() = default;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

    // Makes the folder where it is missing, takes it (waiting, said through
    // `note`, while another conversion holds it) and clears what a
    // conversion that did not end left there; the reason where it cannot be
    // used (also where the file system keeps no lock that would hold it),
    // else empty.
    std::string take(const std::filesystem::path& dir,
                     const std::function<void(const std::string&)>& note);

  private:
    int fd_ = -1;
};

} // namespace nimbo::converters
