/*
 * Supplies the program's version and date, and opens the run log with them as its banner.
 * open_run_log also leaves a short version tag in STSBLK for the pictures.
 */
#include "shell/startup.h"

#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/records.h"

#ifndef NIMBO_VERSION
// Used when the build defines no version.
#define NIMBO_VERSION "0"
#endif

namespace nimbo {

std::string version_code() {
    return NIMBO_VERSION;
}
std::string release_date() {
    return "12/12/2026";
}

std::filesystem::path open_run_log() {
    const std::filesystem::path log = resolve("NIMBOSCAN.LOG");
    runlog::open(log);
    std::string banner = " NIMBOSCAN Release - VERSION " + version_code() + " " + release_date();
    // Pads a short banner; a longer one stays whole.
    if (banner.size() < 81) banner.resize(81, ' ');
    runlog::line(banner);
    // The banner's version also leads the statistics line of every picture.
    const std::string version = ("V:NMB-" + version_code()).substr(0, 13);
    // The prefix takes 6 of the 13 characters, leaving 7 for the version code.
    STSBLK.version_text = C80(version);
    STSBLK.version_len = static_cast<int32_t>(version.size());
    return log;
}

} // namespace nimbo
