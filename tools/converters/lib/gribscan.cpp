// A GRIB file scanned from its start: its messages found one after the
// other, each decoded, a damaged one passed over.
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "gribdecode.h"
#include "gribframe.h"
#include "kit/read_files.h"

namespace nimbo::converters {

std::string unreadable_reason(const std::filesystem::path& file, std::error_code ec) {
    std::error_code look;
    const auto status = std::filesystem::status(file, look);
    if (status.type() == std::filesystem::file_type::not_found) return "no such file";
    if (const std::string what = no_file_at(file); !what.empty()) return what + ", not a file";
    return "cannot be read (" + ec.message() + ")";
}

namespace {

// Whether some message of the file may leave points without a value (or
// the file cannot be read through); the file is read from its start again.
bool file_may_have_undefined_points(std::FILE* f) {
    GribFileReader reader(f);
    std::string why;
    bool may = false;
    for (GribFileReader::Result r = GribFileReader::Result::Message;
         !may && r == GribFileReader::Result::Message;) {
        r = reader.next_undefined(may, why);
        may = may || r == GribFileReader::Result::Broken;
    }
    std::rewind(f);
    return may;
}

} // namespace

FileScan scan_file(const std::filesystem::path& file, const GribTable& table, Converter kind,
                   const std::string& octants, const ValueSink& sink, const ScanRequest& request,
                   const FieldSink& field_sink) {
    const int fd = open_to_read(file);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    const std::error_code ec(f ? 0 : errno, std::generic_category());
    if (fd >= 0 && !f) ::close(fd);
    ScanRequest asked = request;
    if (f && asked.pack && file_may_have_undefined_points(f)) asked.pack = false;
    MessageDecoder d(table, kind, octants, sink, std::move(asked), field_sink);
    if (!f) {
        d.scan().broken = true;
        d.scan().notes.push_back(
            {NoteKind::Failure, file.string() + ": " + unreadable_reason(file, ec)});
        return std::move(d.scan());
    }
    GribFileReader reader(f);
    Bytes message;
    std::string why;
    for (long number = 1; number <= request.last; ++number) {
        const GribFileReader::Result r = reader.next(message, why);
        if (r == GribFileReader::Result::End) break;
        if (number < request.first) continue;
        if (r == GribFileReader::Result::Broken) {
            // A damaged message costs only itself: the messages after it
            // are looked for past its start.
            FileScan& s = d.scan();
            ++s.messages;
            ++s.skipped;
            s.notes.push_back(
                {NoteKind::Failure, file.string() + ": message " + std::to_string(number) +
                                        " at offset " + std::to_string(reader.start()) +
                                        " is truncated or corrupt (it " + why + "); passed over"});
            continue;
        }
        if (request.at_message) request.at_message(number, reader.start());
        d.decode(message, number, file.string(), reader.start());
        if (request.at_message) request.at_message(0, 0);
    }
    std::fclose(f);
    if (d.unkept() > 1)
        d.scan().notes.push_back({NoteKind::Progress, file.string() + ": " +
                                                          std::to_string(d.unkept()) +
                                                          " fields skipped in all: their values "
                                                          "cannot be kept for the data file (each "
                                                          "named in the log)"});
    return std::move(d.scan());
}

} // namespace nimbo::converters
