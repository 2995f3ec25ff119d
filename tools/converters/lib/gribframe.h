// GRIB messages as bytes, before any decoder sees them: finding the
// messages of a file, cutting a GRIB2 message that carries several fields
// into one message per field, and checking the sizes a field declares
// against the bytes it holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace nimbo::converters {

using Bytes = std::vector<unsigned char>;

// The messages of a GRIB file, one after another; bytes between messages
// are passed over.
class GribFileReader {
  public:
    explicit GribFileReader(std::FILE* f);

    enum class Result { Message, End, Broken };
    // The next message into `message`. Broken (the reason in `why`) when a
    // message's declared length runs past the end of the file, it does not
    // end with "7777", or its edition is neither 1 nor 2: the next call
    // looks for the following message from just after this one's "GRIB",
    // so that one damaged message costs only itself.
    Result next(Bytes& message, std::string& why);
    // Where the message last found (or found damaged) starts: octets from
    // the start of the file.
    int64_t start() const { return start_; }
    // Passes over the next message, reading only its section headers:
    // `may` is whether it may leave points without a value (a GRIB2
    // message with a bitmap or with the missing values of a complex
    // packing, a GRIB1 message with a bitmap section, a message whose
    // sections cannot be read).
    Result next_undefined(bool& may, std::string& why);

  private:
    // Where a message starts, its first section and its length.
    struct Head {
        int64_t start = 0;
        unsigned char bytes[16] = {};
        int edition = 0;
        uint64_t length = 0, size = 0; // of the message and of its first section
    };
    Result head(Head& h, std::string& why);
    // After a damaged message: the search goes on past its "GRIB".
    Result resume_after(const Head& h);

    std::FILE* f_;
    int64_t size_ = 0;
    int64_t start_ = 0;
};

// The fields of one message, each as a message of its own. A GRIB2 message
// may repeat sections 2 to 7, 3 to 7 or 4 to 7 before "7777": every field
// gets section 0 (with its own length), section 1 and the sections 2 and 3
// in force, its sections 4 to 7, and the bitmap an "earlier bitmap" section
// refers to. A GRIB1 message is one field.
struct MessageFields {
    std::vector<Bytes> fields;
    std::string error; // non-empty: the sections do not fit the message
};
MessageFields split_fields(std::span<const unsigned char> message);
// Whether a message is one field as it stands (its sections once each, its
// bitmap its own): split_fields would give it back unchanged.
bool one_field(std::span<const unsigned char> message);

// Why the sizes a one-field message declares do not fit its bytes: the
// grid's points against its rows and columns, the bitmap against the
// points and the values, the packed data (group lengths and widths of the
// complex packings, the image size of the JPEG2000 and PNG packings)
// against the values and the data section. Empty when they fit.
std::string declared_size_error(std::span<const unsigned char> field);

} // namespace nimbo::converters
