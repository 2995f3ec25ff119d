// The folder of the front bulletins: line 4 of USER\NIMBCFG.DAT (the
// observation data folder), trimmed, followed by "\Surface\Front". The data
// file builder looks for the bulletin of a run there and the front overlay
// opens it from there.
#pragma once

#include <string>

namespace nimbo {

// The folder's name as written ("<line 4>\Surface\Front"); empty when the
// settings cannot be read or have no line 4. The whole trimmed line is
// taken: a shortened path would name another folder.
std::string front_folder();

} // namespace nimbo
