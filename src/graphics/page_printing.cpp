#include "graphics/page_printing.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/io/binio.h"
#include "graphics/page_file.h"
#include "graphics/page_names.h"
#include "graphics/pages.h"
#include "graphics/records.h"
#include "graphics/statuses.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

constexpr float kEndMark = 321321.0f;

int32_t& stored_records() {
    static int32_t n = 0;
    return n;
}
NIMBO_RECORD_RESET(stored_page_records, stored_records() = 0);

std::filesystem::path page_path(const C4& name) {
    return resolve("PRTFIL\\" + name.trimmed() + ".SVG");
}

// Reopens the page for recording after `keep` of its records (all of them
// when negative, or up to its first end mark); the records kept, -1 when
// the page cannot be read.
int32_t reopen_after(const C4& name, int32_t keep) {
    if (PAGUNT == 1) page_file().close();
    const std::filesystem::path path = page_path(name);
    FramedReader r;
    if (!page_name_allowed(name.view()) || !r.open(path)) return -1;
    int32_t count = 0;
    std::vector<unsigned char> p;
    while ((keep < 0 || count < keep) && r.next(p)) {
        ++count;
        if (keep < 0 && p.size() >= 8 && get_f32(p.data()) == kEndMark &&
            get_f32(p.data() + 4) == kEndMark)
            break;
    }
    const long end = r.tell();
    r.close();
    if (end < 0 || !cut_own_file(path, static_cast<std::uintmax_t>(end)) ||
        !page_file().open(path, true))
        return -1;
    PAGUNT = 1;
    PAGOPT.current = name;
    return count;
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void PRTONE(const C4& name, int32_t& result) {
    C4 page = name;
    if (page.blank()) page = PAGOPT.option == 'P' ? PAGOPT.print_page : C4("MENU");
    result = 1;
    if (page == "MENU" || page == "&PRT") return;
    result = 0;
    const C4 recorded = PAGOPT.current;
    const bool recording = PAGUNT == 1;
    DRWSTP();
    PageFileStatus status;
    SEEPAG(page, status);
    // A page not shown prints as the blank plot it left: nothing to tell.
    ignore_status(status);
    if (PAGOPT.option == 'P' || PAGOPT.option == 'I') {
        std::string text;
        SNDPRT(page, text);
    }
    if (recording) RSTPRT(recorded);
}

int32_t RSTPRT(const C4& name) {
    const int32_t n = reopen_after(name, -1);
    if (n >= 0) stored_records() = n;
    return n;
}

void SETPAG(const C4& name) {
    reopen_after(name, stored_records());
}

void SNDPRT(const C4& name, std::string& text) {
    text = "PRINT PRTFIL\\" + name.trimmed() + ".SVG";
    runlog::line(text);
}
