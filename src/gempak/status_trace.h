// The start and end trace lines of a GEMPAK routine, with its status:
// "NAME start", then "NAME end, iret = N" with the status as it stands when
// the routine returns.
#pragma once

#include <string_view>

#include "gempak/statuses.h"
#include "kit/trace.h"

namespace nimbo {

class StatusTraceScope {
  public:
    StatusTraceScope(std::string_view name, const GempakStatus& iret) : name_(name), iret_(iret) {
        trace([&] { return std::string(name) + " start"; });
    }
    ~StatusTraceScope() { trace_end(name_, iret_.number()); }
    StatusTraceScope(const StatusTraceScope&) = delete;
    StatusTraceScope& operator=(const StatusTraceScope&) = delete;

  private:
    std::string_view name_;
    const GempakStatus& iret_;
};

} // namespace nimbo
