// The section files XSCT.INF and TSCT.INF: list-directed text records,
// values separated by blanks (or commas), texts in apostrophes.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "sections/records.h"

namespace nimbo {

// The items of one list-directed record (one line), texts without their
// apostrophes ('' inside a text is one apostrophe). False at the end of the
// file or on an unclosed text.
bool read_list_record(std::istream& in, std::vector<std::string>& items);

// A list-directed record: each item follows one blank; a text goes between
// apostrophes, a real in its shortest exact form.
class ListRecord {
  public:
    ListRecord& real(float v);
    ListRecord& integer(long long v);
    ListRecord& text(std::string_view t);
    const std::string& str() const { return s_; }

  private:
    std::string s_;
};

// Reads the items of a record as numbers; false when one is not a number.
bool list_reals(const std::vector<std::string>& items, std::vector<float>& out);

// Reads the records in turn, stopping at the first that is missing or
// unreadable: the fields of the records not read keep their values. The
// number of records read (0 to 3).
int32_t read_section_record(std::string_view name, SectionRecord& r);
// False when the file cannot be written.
bool write_section_record(std::string_view name, const SectionRecord& r);

// The same for a time section's record.
int32_t read_section_record(std::string_view name, TimeSectionRecord& r);
bool write_section_record(std::string_view name, const TimeSectionRecord& r);

} // namespace nimbo
