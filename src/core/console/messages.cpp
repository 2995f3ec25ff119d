/*
 * Fetches numbered message texts and composes them into one shared message line. GETMSG keeps its
 * reader open between calls, with the path it was opened for, until number 999,
 * close_message_file() or a changed path drops it; WRTMSG closes it right after its lookup. WRTMSG
 * then adds the caller's text, logs the line and, if asked, beeps and waits for Enter.
 */
#include "core/console/messages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/io/posfil.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {
namespace {

constexpr std::size_t kTextLength = 85; // columns 6-90
constexpr std::size_t kLineLength = 78;

struct MessageFile {
    std::unique_ptr<FileReader> in;
    std::filesystem::path path;
};

MessageFile& file() {
    static MessageFile f;
    return f;
}

std::string& message_line() {
    static std::string s(kLineLength, ' ');
    return s;
}

void read_key() {
    C2 key;
    GETCHAR(0, key);
}

} // namespace

const std::string& last_message_line() {
    return message_line();
}

void close_message_file() {
    file().in.reset();
}
// A new program folder reads its own message file.
NIMBO_RECORD_RESET(message_file, close_message_file());

} // namespace nimbo

void GETMSG(int16_t number, std::string& text, int32_t& length) {
    using namespace nimbo;
    if (number == 999) {
        close_message_file();
        return;
    }
    trace("Getmsg Start");
    text.assign(kTextLength, ' ');
    length = 0;
    auto& in = file().in;
    const std::filesystem::path path = resolve("DATA\\MESSAGES.TXT");
    // The path is resolved on each call and compared with the one stored at opening, so a reader
    // left from another folder is not used again.
    if (in && file().path != path) in.reset(); // another program folder
    if (!in) {
        auto f = std::make_unique<FileReader>(path);
        if (!*f) {
            // Both failure exits read one key before returning, with the text blank and the length
            // 0.
            read_key();
            trace("Getmsg End");
            return;
        }
        in = std::move(f);
        file().path = path;
    }
    // POSFIL (core/io, below the statuses' type) gives 0 when positioned.
    int16_t positioned = 0;
    POSFIL("DATA\\MESSAGES.TXT", *in, std::max<int16_t>(number, 1), positioned);
    std::string line;
    if (positioned != 0 || !std::getline(*in, line)) {
        read_key();
        trace("Getmsg End");
        return;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(std::min<std::size_t>(line.size(), 90));
    // Replacing as many characters as are copied keeps the text at 85: a line of 20 characters
    // fills the first 15 and leaves the rest blank. A line of 5 or fewer has no text part.
    if (line.size() > 5) text.replace(0, line.size() - 5, line, 5, line.size() - 5);
    length = static_cast<int32_t>(nimbo::len_trim(text));
    trace("Getmsg End");
}

void WRTMSG(int16_t row, int16_t number, int32_t, int16_t beep, int16_t wait, std::string_view text,
            int16_t length) {
    using namespace nimbo;
    trace("wrtmsg start - CALL GETMSG HERE");
    std::string message;
    int32_t mlen = 0;
    GETMSG(number, message, mlen);
    GETMSG(999, message, mlen);

    std::string& line = message_line();
    line.assign(message, 0, kLineLength);
    const std::size_t l = std::min<std::size_t>(
        {text.size(), static_cast<std::size_t>(std::max<int16_t>(length, 0)), kLineLength});
    if (l > 0) {
        const std::size_t t = nimbo::len_trim(line);
        // Leaves one blank between message and added text: a message of 10 characters puts the
        // text at column 12. Column 77 is the last one used, because column 78 takes the null
        // character; a message of 76 characters leaves room for a single character.
        const std::size_t b = t == 0 ? 1 : std::min<std::size_t>(t + 2, 77); // 1-based column
        const std::size_t n = std::min(l, 77 - b + 1);
        line.replace(b - 1, n, text.substr(0, n));
    }

    // Tested after the caller's text went in, so a missing message with a nonblank text is still
    // shown as a message.
    if (nimbo::len_trim(line) == 0) {
        // The message file gave nothing.
        LOCATE(23, 0);
        const std::string_view note = "Message file /DATA/MESSAGES.FTN is in error";
        WRTSTR(note, static_cast<int16_t>(note.size()), 23, 0);
        runlog::line(note);
        BEEP();
        WRTSTR(" - Hit any key to continue", 26, 23, static_cast<int16_t>(note.size()));
        C2 key;
        GETCHAR(0, key);
    } else {
        line[kLineLength - 1] = '\0';
        runlog::line(std::string_view(line).substr(0, nimbo::len_trim(line)));
        if (beep == 1) BEEP();
        if (wait == 1) {
            // The prompt replaces the message in the shared line, which is why the message is
            // logged before this.
            line.assign("Press [Enter] to continue");
            line.resize(kLineLength, ' ');
            int32_t code = 0;
            int16_t ext = 0;
            do
                DIRIKEYS(code, ext);
            while (ext != 0 || code != 13);
            C2 key;
            GETCHAR(0, key);
            // Picks the neighbouring row to clear as well. Row 10 gives s = 16 and clears row 9;
            // row 1 has no row above, so s = 23 and row 2 is cleared.
            const int16_t s = static_cast<int16_t>(26 - row > 24 ? 24 - row : 26 - row);
            CLRMSG(row);
            CLRMSG(static_cast<int16_t>(25 - s));
        }
    }
    GETMSG(999, message, mlen);
    trace("wrtmsg end");
}
