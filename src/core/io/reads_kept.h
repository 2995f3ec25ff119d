// Reads of the open data file kept while a scope stands: a word that reads
// every field of the file again for each band of rows of a large grid
// opens the directory and the data file, and appends to the label file,
// once rather than for every field of every band. Within the scope nothing
// writes the directory or the data file; the readers keep the directory's
// records and their files open, and drop them when the scope ends.
#pragma once

#include <functional>

namespace nimbo {

// While one stands (they nest), reads_kept() is true.
class ReadsKept {
  public:
    ReadsKept();
    ~ReadsKept();
    ReadsKept(const ReadsKept&) = delete;
    ReadsKept& operator=(const ReadsKept&) = delete;
};

bool reads_kept();

// `release` runs once when the outermost scope ends: a reader that keeps
// something gives it up there. Registered while a scope stands.
void when_reads_released(std::function<void()> release);

} // namespace nimbo
