// A GRIB file decoded in child processes, a range of its messages each
// (isolate.h): where a child ends while it decodes a message (ecCodes
// ends some damaged messages with a signal or an assertion), that message
// alone is named, by its number and offset, and passed over, and the
// messages before and after it are decoded by children of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gribdecode.h"
#include "isolate.h"

namespace nimbo::converters {

// Decodes the messages `request` asks for in a child; false, with why the
// child stopped and how it ended, when it does not end with a scan record.
using ChildScan = std::function<bool(const ScanRequest& request, FileScan& scan,
                                     std::string& stopped, ChildOutcome& child)>;

// Whether a decoding child ended for want of an ecCodes it can use
// (gribload.h).
bool wants_eccodes(const ChildOutcome& child);

// The parts of the scan of file `name` in the file's order, a message
// passed over a part of its own (counted a message skipped, its failure
// noted); false, with why, where a child stops otherwise (at its time
// limit, between messages, or wanting an ecCodes that cannot be used).
// Each piece's request packs as `pack` says.
bool decode_in_pieces(const std::string& name, bool pack, const ChildScan& scan,
                      std::vector<FileScan>& parts, std::string& stopped);

} // namespace nimbo::converters
