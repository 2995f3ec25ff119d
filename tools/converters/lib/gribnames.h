// The short names ecCodes gives GRIB parameters ("t", "gh", "5wavh"), for
// the converter's notes on the fields it leaves out. ecCodes finds them by
// evaluating its shortName concept, whose first use parses several hundred
// KB of definitions with its general parser: a third of a run's time on a
// file of a few hundred messages. Here the same concept files are read
// with a parser of their one form, indexed by parameter, and evaluated as
// ecCodes evaluates a concept, giving the same names (tests compare the two
// on real and made messages).
//
// A concept is a chain of levels; each level is a list of entries (a name
// and conditions "key = value"), the local file's and then the master
// file's, each in the file's order. An entry matches a message when all its
// conditions hold; of the matching entries the one with the most conditions
// wins, a tie going to the one later in the list (so the master file's
// entry over the local one's, unless the message prefers local names). A level
// without a match hands over to the next; the last gives "unknown".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct grib_handle codes_handle;

namespace nimbo::converters {

// One concept file, parsed: its entries in the file's order, each a run of
// `conditions`.
struct ConceptFile {
    struct Condition {
        int32_t key = 0;   // index into `keys`
        int32_t text = -1; // index into `texts` for a text, -1 for a number
        long value = 0;    // "missing()" is ecCodes' missing long
    };
    struct Entry {
        std::string name;
        uint32_t first = 0, count = 0;
    };
    std::vector<std::string> keys, texts;
    std::vector<Condition> conditions;
    std::vector<Entry> entries;
};

// Parses the text of a concept file; nullopt where some entry is not of
// the form "'name' = { key = 12 ; key = missing() ; key = "text" ; }".
std::optional<ConceptFile> parse_concept_file(std::string_view text);

class ShortNames {
  public:
    // `definitions`: ecCodes' definition folders, searched in order (its
    // path, ":" between folders); empty: ecCodes' own.
    explicit ShortNames(std::string definitions = {});
    ~ShortNames();
    ShortNames(const ShortNames&) = delete;
    ShortNames& operator=(const ShortNames&) = delete;

    // The value of ecCodes' key "shortName" for the message (of edition 1
    // or 2); ecCodes is asked itself where its files cannot be read as
    // above.
    std::string of(codes_handle* h);
    // ecCodes' abbreviation of the centre of a message of `edition` (its
    // key "centre" as text), from the code table it reads it from; none
    // where the table does not list the centre or cannot be read.
    std::optional<std::string> centre(int edition, long centre);
    // How many names ecCodes was asked for itself.
    long left_to_eccodes() const { return left_to_eccodes_; }

  private:
    struct Loaded {
        bool present = false, readable = false;
        ConceptFile file;
    };
    struct Level;
    struct Concept;
    const Loaded& file(const std::string& relative);
    Concept* concept_for(int edition, const std::string& centre, bool prefer_local);
    // Level k of a concept, read when first needed; null where ecCodes
    // must name the parameter.
    const Level* level(Concept& c, std::size_t k);
    std::string ask_eccodes(codes_handle* h);

    // ecCodes' definition folders, found when first needed.
    const std::vector<std::filesystem::path>& folders();

    std::string definitions_;
    std::optional<std::vector<std::filesystem::path>> folders_;
    std::map<std::string, Loaded> files_;
    std::map<std::string, std::unique_ptr<Concept>> concepts_;
    // Of GRIB1 and of GRIB2, each read when first asked.
    std::optional<std::map<long, std::string>> centres_[2];
    long left_to_eccodes_ = 0;
};

} // namespace nimbo::converters
