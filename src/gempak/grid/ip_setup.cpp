/*
 * Puts the shared tables of the reader back to their starting state and loads the list of global
 * names. IP_GEMPK runs the whole chain, going through IP_INIT to IN_BDTA and IP_DFLT; it replaces
 * only the files member of GDTBLK, and a status from the name file does not stop the clearing.
 */
#include "gempak/grid/ip_setup.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/format/fixed_text.h"
#include "core/text/strings.h"
#include "gempak/records.h"
#include "kit/paths.h"
#include "kit/read_files.h"

void IP_GEMPK(nimbo::GempakStatus& iret) {
    IP_INIT(iret);
    GDTBLK.files = {};
    DG_INTL();
}

void IP_INIT(nimbo::GempakStatus& iret) {
    IN_BDTA();
    IP_DFLT(iret);
}

void IN_BDTA() {
    DMTBLK = {};
}

void IP_DFLT(nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    IPTBLK.names.clear();
    nimbo::FileReader in;
    for (const char* name : {"GEMGLB.NTS", "$GEMNTS/GEMGLB.NTS"}) {
        std::error_code ec;
        const std::filesystem::path p = nimbo::resolve(name);
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        in.open(p);
        break;
    }
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string name;
        nimbo::TextStatus st;
        ST_LCUC(line.substr(0, 8), name, st);
        nimbo::ignore_status(st); // raising the case cannot fail
        name.resize(nimbo::len_trim(name));
        if (name.empty()) continue;
        // Tested before the name is added and after blank lines are skipped, so a file with
        // exactly kMaxGlobalNames names succeeds and only a further name sets the status.
        if (static_cast<int32_t>(IPTBLK.names.size()) == nimbo::gd::kMaxGlobalNames) {
            iret = nimbo::kIpTooManyNames;
            return;
        }
        IPTBLK.names.push_back(name);
    }
}

void DG_INTL() {
    DGTBLK = {};
}
