// Holding the run log's lines for a moment: while a HeldLines stands, the
// lines reach the file together when it ends (or every 64 KiB), so a burst
// of short lines, such as the reads of a band of a grid's columns, costs
// one write rather than one a line. A crash writes the lines held.
#pragma once

#include <cstddef>

namespace nimbo::runlog {

class HeldLines {
  public:
    HeldLines();
    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
};

// Lines that repeat others set aside: while a SetAsideLines stands, the
// lines written are kept apart; keep() puts those it set aside so far into
// the log in their turn, and its end drops the rest. A scope keeps only its
// own lines: one standing inside another hands what it keeps to the outer
// one, whose end drops them unless it keeps them too. A read repeated a
// band of rows at a time logs its first band's reads, and a later band's
// only where one of them fails. A crash writes the lines set aside.
class SetAsideLines {
  public:
    SetAsideLines();
    ~SetAsideLines();
    SetAsideLines(const SetAsideLines&) = delete;
    SetAsideLines& operator=(const SetAsideLines&) = delete;
    void keep();

  private:
    std::size_t level_; // how many scopes stand around this one
};

} // namespace nimbo::runlog
