// Holding the run log's lines for a moment: while a HeldLines stands, the
// lines reach the file together when it ends (or every 64 KiB), so a burst
// of short lines, such as the reads of a band of a grid's columns, costs
// one write rather than one a line. A crash writes the lines held.
#pragma once

namespace nimbo::runlog {

class HeldLines {
  public:
    HeldLines();
    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
};

} // namespace nimbo::runlog
