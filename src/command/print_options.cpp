/*
 * Takes an option letter from the word or a typed answer and, only when it differs from the stored
 * one, winds up the drawing of the option left before P starts its page.
 */
#include "command/print_options.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/console/followup.h"
#include "core/console/textrows.h"
#include "core/state/run_flags.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/paths.h"

namespace {

void remove_file(const char* name) {
    std::error_code ec;
    // The error code keeps a missing or locked file from throwing, and the outcome is dropped.
    std::filesystem::remove(nimbo::resolve(name), ec);
}

} // namespace

void SETPOPT(const nimbo::C10& word, int32_t mode) {
    using namespace nimbo;
    C4 request;
    if (!word.blank()) {
        request = C4(word.view().substr(0, 4));
    } else if (mode == 1) {
        std::string line = "Option status: ";
        line += PAGOPT.option;
        line += "  --Type first letter of option (NPSD) or [Enter] to QUIT-->";
        WTVLMLN(1, line);
        C80 answer;
        nimbo::FollowupStatus status;
        GETCOMMAND(answer, status);
        nimbo::ignore_status(status); // an answer is always read
        // The answer goes where a word such as "POPS" carries its letter; a bare Enter leaves a
        // blank there, which changes nothing.
        request[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    }
    // The letter is the word's fourth character; I is taken as P.
    char letter = request[3];
    if (letter == 'I') letter = 'P';
    if (letter != 'N' && letter != 'S' && letter != 'D' && letter != 'P') return;
    const char old = PAGOPT.option;
    PAGOPT.option = letter;
    // Asking again for the option in force must not clear the screen or delete its file.
    if (letter == old) return;
    if (!DIRBLK.open_request) CLRSCRN();
    if (old == 'N' || old == 'I') {
        DRWSTP();
        remove_file("PRTFIL\\MENU.SVG");
    }
    if (old == 'P') {
        DRWSTP();
        remove_file("&PRT");
    }
    if (letter == 'P') DRWPAG(PAGOPT.print_page);
}
