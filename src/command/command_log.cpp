#include "command/command_log.h"

#include <fstream>

#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"

using namespace nimbo;

namespace {

// CMDS.OUT of the program folder, opened as the first line is logged;
// closed by a reset, so the next session opens its own folder's.
nimbo::OwnFile& command_log() {
    static nimbo::OwnFile out;
    return out;
}
NIMBO_RECORD_RESET(command_log, close_command_log());

} // namespace

void nimbo::write_command_log(const WordList& l) {
    nimbo::OwnFile& out = command_log();
    if (!out.is_open()) open_command_log();
    out << word_list_image(l.words, l.delims).view() << '\n';
    out.flush(); // readable while the run goes on
}

void nimbo::close_command_log() {
    command_log().close();
}

void nimbo::open_command_log() {
    nimbo::OwnFile& out = command_log();
    if (out.is_open()) out.close();
    out.open(resolve("CMDS.OUT"), std::ios::trunc);
}
