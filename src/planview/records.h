// The plan view's records. The label state that the text conversions read
// (LBLCOM: hemisphere letters and selector table) lives with the records
// of the grid on display in core/nav/records.h.
#pragma once

#include "core/nav/records.h" // LBLCOM
