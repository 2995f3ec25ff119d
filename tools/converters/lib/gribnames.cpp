/*
 * Names a message's parameter by evaluating ecCodes' shortName concept files here, and looks up
 * centre abbreviations in ecCodes' code tables. Edition, centre and local preference pick a cached
 * concept, whose levels are parsed and indexed once a message first reaches them; the entries are
 * then tested against key values cached per message. Levels point into the map of parsed files, so
 * nothing may be erased from that map while they live. What cannot be evaluated here goes to
 * ecCodes and is counted. The caches fill without a lock: one object serves one thread at a time.
 */
#include "gribnames.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include <eccodes.h>

#include "gribload.h"

namespace nimbo::converters {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_word(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// A reader of concept files: entries "'name' = { key = value ; ... }",
// comments from "#" to the end of the line.
class ConceptReader {
  public:
    explicit ConceptReader(std::string_view text) : s_(text) {}

    // Reads entries until the text ends; the first one that breaks the form gives up the whole
    // file, as a partial list could yield a wrong name. An empty text gives a file without
    // entries, which counts as readable.
    std::optional<ConceptFile> read() {
        ConceptFile out;
        for (skip(); at_ < s_.size(); skip()) {
            ConceptFile::Entry e;
            // Entries share one condition list, each owning a run of it: after an entry of 3
            // conditions, the next has first = 3, and its count is what the list has grown by at
            // its closing brace.
            e.first = static_cast<uint32_t>(out.conditions.size());
            if (!name(e.name) || !expect('=') || !expect('{')) return std::nullopt;
            // Testing for the brace before each condition lets an entry have none at all; the end
            // of the text also leaves the loop and then fails at the expected brace.
            while (skip(), at_ < s_.size() && s_[at_] != '}') {
                const std::string_view key = word();
                ConceptFile::Condition c;
                if (key.empty() || !expect('=') || !value(out, c) || !expect(';'))
                    return std::nullopt;
                c.key = key_id(out, key);
                out.conditions.push_back(c);
            }
            if (!expect('}')) return std::nullopt;
            e.count = static_cast<uint32_t>(out.conditions.size()) - e.first;
            out.entries.push_back(std::move(e));
        }
        return out;
    }

  private:
    // A file reads a few dozen keys, most of them in every entry.
    static int32_t key_id(ConceptFile& f, std::string_view key) {
        // Keys are numbered by first appearance in this file; make_level translates these numbers
        // to the concept's own.
        for (std::size_t k = 0; k < f.keys.size(); ++k)
            if (f.keys[k] == key) return static_cast<int32_t>(k);
        f.keys.emplace_back(key);
        return static_cast<int32_t>(f.keys.size() - 1);
    }
    void skip() {
        while (at_ < s_.size()) {
            if (s_[at_] == '#') {
                const std::size_t end = s_.find('\n', at_);
                // Stops past the newline, or at the end of the text where the last line has none.
                at_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else if (is_space(s_[at_])) {
                ++at_;
            } else {
                return;
            }
        }
    }
    bool expect(char c) {
        skip();
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }
    std::string_view word() {
        skip();
        const std::size_t from = at_;
        while (at_ < s_.size() && is_word(s_[at_]))
            ++at_;
        return s_.substr(from, at_ - from);
    }
    // Expects at_ on the opening quote and ends at the next quote of the same kind, so "it's" in
    // double quotes is read whole. There are no escapes, and a newline does not end the text.
    bool quoted(std::string& out) {
        const std::size_t end = s_.find(s_[at_], at_ + 1);
        if (end == std::string_view::npos) return false;
        out.assign(s_.substr(at_ + 1, end - at_ - 1));
        at_ = end + 1;
        return true;
    }
    bool name(std::string& out) {
        skip();
        if (at_ < s_.size() && (s_[at_] == '\'' || s_[at_] == '"')) return quoted(out);
        out = word();
        return !out.empty();
    }
    bool value(ConceptFile& f, ConceptFile::Condition& c) {
        skip();
        if (at_ < s_.size() && (s_[at_] == '\'' || s_[at_] == '"')) {
            // The index is taken before the text is appended: with two texts held, the new one
            // gets 2. A text of 0 or more is also what marks the condition as one on text.
            c.text = static_cast<int32_t>(f.texts.size());
            return quoted(f.texts.emplace_back());
        }
        if (s_.substr(at_).starts_with("missing")) {
            at_ += 7;
            c.value = GRIB_MISSING_LONG;
            return expect('(') && expect(')');
        }
        // from_chars takes a minus sign but no plus and no leading blanks, which skip() has
        // already passed. A number too large for a long sets ec and so refuses the file.
        const char* from = s_.data() + at_;
        const auto [end, ec] = std::from_chars(from, s_.data() + s_.size(), c.value);
        if (ec != std::errc() || end == from) return false;
        at_ += static_cast<std::size_t>(end - from);
        // "1.5" or "12abc" is no whole number.
        return at_ >= s_.size() || !is_word(s_[at_]);
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

std::string get_string(codes_handle* h, const char* key) {
    char buf[256] = {};
    size_t len = sizeof buf;
    // A failed read gives an empty string, which plain_centre refuses, so a message without a
    // readable centre is left to ecCodes.
    return codes_get_string(h, key, buf, &len) == 0 ? std::string(buf) : std::string();
}

// A centre as ecCodes names its local folder: letters and digits (anything
// else is left to ecCodes).
bool plain_centre(const std::string& centre) {
    // The centre becomes a folder in the path concept_for builds, so neither "/" nor "." may pass,
    // though is_word allows the dot for key names.
    return !centre.empty() &&
           std::all_of(centre.begin(), centre.end(), [](char c) { return is_word(c) && c != '.'; });
}

// Reads the whole of a file into `text`: 0, or the error, ENOENT where
// there is none (ecCodes takes the first file it finds, and fails on one it
// cannot read).
int read_whole(const std::filesystem::path& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR means that a part of the path is a plain file, so nothing can lie below it: the
    // search goes on to the next folder as for a missing file.
    if (fd < 0) return errno == ENOTDIR ? ENOENT : errno;
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close(), which may set errno itself. `text` may by now hold part of the
            // file, so callers look at the error first.
            const int err = errno;
            ::close(fd);
            return err;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

using Bucket = std::array<long, 3>;

} // namespace

std::optional<ConceptFile> parse_concept_file(std::string_view text) {
    return ConceptReader(text).read();
}

// One level of a concept: the entries of its two files in ecCodes' order,
// the keys their conditions read numbered across the concept.
struct ShortNames::Level {
    struct Item {
        uint32_t file, entry;
    };
    // Not owned: they point into files_, whose map nodes stay in place as it grows. Null where the
    // level has only one of its files.
    std::array<const ConceptFile*, 2> files{};
    std::array<std::vector<int32_t>, 2> keys; // each file's key numbers in the concept
    // An item's position here is its rank in the level, which decides ties; `index` and `wild`
    // hold such positions.
    std::vector<Item> items;
    // The items whose conditions give the parameter's numbers (the index
    // keys), by those numbers; the others, looked at for every message.
    std::vector<std::pair<Bucket, uint32_t>> index;
    std::vector<uint32_t> wild;
};

struct ShortNames::Concept {
    std::vector<std::pair<std::string, std::string>> chain; // each level's two files
    // levels[k] is built from chain[k], without gaps, so the size of `levels` is the number of the
    // next one to read.
    std::vector<std::unique_ptr<Level>> levels;             // read so far
    // Once set it stays set, and level() then returns null even for levels already built: all
    // later messages of this concept go to ecCodes.
    bool unreadable = false;
    std::vector<std::string> keys;
    // Numbers in `keys`; -1 marks a slot the edition does not use, as the third of edition 1.
    std::array<int32_t, 3> index_keys{-1, -1, -1};

    int32_t key_id(const std::string& key) {
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (it != keys.end()) return static_cast<int32_t>(it - keys.begin());
        keys.push_back(key);
        return static_cast<int32_t>(keys.size() - 1);
    }

    // A level of the first file's entries, then the second's, each in the
    // file's order.
    std::unique_ptr<Level> make_level(const ConceptFile* first, const ConceptFile* second) {
        auto l = std::make_unique<Level>();
        l->files = {first, second};
        for (uint32_t fi = 0; fi < 2; ++fi) {
            const ConceptFile* f = l->files[fi];
            if (!f) continue;
            // Both files' keys get numbers common to the concept, so a key that several files read
            // is fetched from a message once.
            for (const std::string& k : f->keys)
                l->keys[fi].push_back(key_id(k));
            for (std::size_t e = 0; e < f->entries.size(); ++e) {
                const ConceptFile::Entry& entry = f->entries[e];
                Bucket b{0, 0, 0};
                int named = 0;
                // An entry is indexed only if it fixes every index key by a number. One with
                // discipline = 0 and parameterCategory = 1 alone reaches named == 2 and goes to
                // `wild`, as does one that compares an index key with a text.
                for (std::size_t k = 0; k < 3; ++k) {
                    if (index_keys[k] < 0) {
                        // An unused slot counts as named and keeps 0, the value of() leaves there
                        // too, so edition 1 buckets read {table, parameter, 0} on both sides.
                        ++named;
                        continue;
                    }
                    for (uint32_t c = entry.first; c < entry.first + entry.count; ++c) {
                        const ConceptFile::Condition& cond = f->conditions[c];
                        if (cond.text < 0 &&
                            l->keys[fi][static_cast<std::size_t>(cond.key)] == index_keys[k]) {
                            b[k] = cond.value;
                            ++named;
                            // The first condition on the key chooses the bucket; any further one
                            // on it is still tested when the entry is considered.
                            break;
                        }
                    }
                }
                const auto at = static_cast<uint32_t>(l->items.size());
                l->items.push_back({fi, static_cast<uint32_t>(e)});
                if (named == 3)
                    l->index.emplace_back(b, at);
                else
                    l->wild.push_back(at);
            }
        }
        // Sorting brings the entries of a bucket together, which the binary search in of() relies
        // on.
        std::sort(l->index.begin(), l->index.end());
        return l;
    }
};

namespace {

// The keys of one message, each read once, as the conditions ask for them.
class KeyCache {
  public:
    // `names` may grow as levels of the concept are read.
    KeyCache(codes_handle* h, const std::vector<std::string>& names) : h_(h), names_(names) {}

    // The reference points into a vector that slot_of may enlarge, so use it before asking for
    // another key.
    const std::optional<long>& number(int32_t key) {
        auto& slot = slot_of(numbers_, key);
        if (!slot.read) {
            long v = 0;
            if (codes_get_long(h_, names_[static_cast<std::size_t>(key)].c_str(), &v) == 0)
                slot.value = v;
            // Set after a failed read as well: an empty value with `read` true means the message
            // lacks the key, and it is not asked again.
            slot.read = true;
        }
        return slot.value;
    }
    const std::optional<std::string>& text(int32_t key) {
        auto& slot = slot_of(texts_, key);
        if (!slot.read) {
            char buf[256] = {};
            size_t len = sizeof buf;
            if (codes_get_string(h_, names_[static_cast<std::size_t>(key)].c_str(), buf, &len) == 0)
                slot.value = std::string(buf);
            slot.read = true;
        }
        return slot.value;
    }

  private:
    template <class T> struct Slot {
        bool read = false;
        std::optional<T> value;
    };
    template <class T> Slot<T>& slot_of(std::vector<Slot<T>>& slots, int32_t key) {
        if (slots.size() < names_.size()) slots.resize(names_.size());
        return slots[static_cast<std::size_t>(key)];
    }

    codes_handle* h_;
    const std::vector<std::string>& names_;
    // Numbers and texts are cached apart, since one key may be compared as a number in one entry
    // and as a text in another.
    std::vector<Slot<long>> numbers_;
    std::vector<Slot<std::string>> texts_;
};

} // namespace

ShortNames::ShortNames(std::string definitions) : definitions_(std::move(definitions)) {}

const std::vector<std::filesystem::path>& ShortNames::folders() {
    if (!folders_) {
        folders_.emplace();
        // definitions_ is moved from, which works because folders_ is set from here on and this
        // branch runs once.
        const std::string path =
            definitions_.empty() ? eccodes_definition_path() : std::move(definitions_);
        // Empty pieces are dropped: "/a::/b" gives "/a" and "/b". The last piece sets `from` past
        // the size, which ends the loop.
        for (std::size_t from = 0; from <= path.size();) {
            std::size_t end = path.find(':', from);
            if (end == std::string::npos) end = path.size();
            if (end > from) folders_->emplace_back(path.substr(from, end - from));
            from = end + 1;
        }
    }
    return *folders_;
}

// Defined here, where Level and Concept are complete: the header only declares them, and
// unique_ptr needs the whole type to delete it.
ShortNames::~ShortNames() = default;

const ShortNames::Loaded& ShortNames::file(const std::string& relative) {
    // The entry is made before the search, so a file found nowhere is remembered as not present
    // and the folders are not searched again. Concepts that share a file, such as the master list,
    // share one parsed copy.
    auto [it, first] = files_.try_emplace(relative);
    if (!first) return it->second;
    for (const std::filesystem::path& folder : folders()) {
        std::string text;
        const int err = read_whole(folder / relative, text);
        if (err == ENOENT) continue;
        it->second.present = true;
        // The file exists but cannot be read: present without readable, which makes level() give
        // the concept up.
        if (err != 0) break;
        std::optional<ConceptFile> parsed = parse_concept_file(text);
        it->second.readable = parsed.has_value();
        if (parsed) it->second.file = std::move(*parsed);
        break;
    }
    return it->second;
}

std::optional<std::string> ShortNames::centre(int edition, long centre) {
    std::optional<std::map<long, std::string>>& centres = centres_[edition == 1 ? 0 : 1];
    if (!centres) {
        // Set before the search, so a missing or unreadable table is remembered as an empty one.
        centres.emplace();
        // Lines of a code, its abbreviation and its title; '#' a comment.
        for (const std::filesystem::path& folder : folders()) {
            std::string text;
            const int err = read_whole(
                folder / (edition == 1 ? "common/c-1.table" : "common/c-11.table"), text);
            if (err == ENOENT) continue;
            std::istringstream lines(err == 0 ? text : std::string());
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                long code = 0;
                std::string abbreviation;
                if (line.starts_with('#') || !(words >> code >> abbreviation)) continue;
                // The first line for a code wins: "98 ecmf ..." stores 98 as "ecmf", and a later
                // line for 98 changes nothing.
                centres->try_emplace(code, abbreviation);
            }
            break;
        }
    }
    const auto it = centres->find(centre);
    if (it == centres->end()) return std::nullopt;
    return it->second;
}

ShortNames::Concept* ShortNames::concept_for(int edition, const std::string& centre,
                                             bool prefer_local) {
    // For example "2/ecmf", or "2/ecmf+" where the message prefers local names, since the two
    // orders of files give different ties.
    const std::string key = std::to_string(edition) + "/" + centre + (prefer_local ? "+" : "");
    auto [it, first] = concepts_.try_emplace(key);
    if (!first) return it->second.get();
    auto c = std::make_unique<Concept>();
    const std::string g = "grib" + std::to_string(edition);
    const std::string master = g + "/shortName.def";
    const std::string local = g + "/localConcepts/" + centre + "/shortName.def";
    // The chain ecCodes declares: the centre's own names with the master
    // list (where the message prefers its local names, the two change
    // places), the names of ECMWF's local list with the master list, and
    // for edition 2 the legacy names of both.
    c->chain = {prefer_local ? std::pair{master, local} : std::pair{local, master},
                {g + "/localConcepts/ecmf/shortName.def", master}};
    if (edition == 2)
        c->chain.emplace_back(g + "/localConcepts/ecmf/shortName.legacy.def",
                              g + "/shortName.legacy.def");
    const std::array<const char*, 3> index_keys =
        edition == 2
            ? std::array<const char*, 3>{"discipline", "parameterCategory", "parameterNumber"}
            : std::array<const char*, 3>{"table2Version", "indicatorOfParameter", nullptr};
    // Numbered before any level is built, because make_level compares each condition's key with
    // these numbers.
    for (std::size_t k = 0; k < 3; ++k)
        c->index_keys[k] = index_keys[k] ? c->key_id(index_keys[k]) : -1;
    it->second = std::move(c);
    return it->second.get();
}

const ShortNames::Level* ShortNames::level(Concept& c, std::size_t k) {
    // Builds the levels up to k in order, so most of the chain stays unread while early levels
    // match.
    while (!c.unreadable && c.levels.size() <= k && c.levels.size() < c.chain.size()) {
        const auto& [first, second] = c.chain[c.levels.size()];
        const Loaded& a = file(first);
        const Loaded& b = file(second);
        // A file of another form than the one read here, or a level
        // without files (which ecCodes refuses): ecCodes names the
        // parameter.
        if ((a.present && !a.readable) || (b.present && !b.readable) ||
            (!a.present && !b.present)) {
            c.unreadable = true;
            break;
        }
        c.levels.push_back(
            c.make_level(a.present ? &a.file : nullptr, b.present ? &b.file : nullptr));
    }
    return c.unreadable || k >= c.levels.size() ? nullptr : c.levels[k].get();
}

std::string ShortNames::ask_eccodes(codes_handle* h) {
    ++left_to_eccodes_;
    // The name is empty where ecCodes fails too; the call is counted all the same.
    return get_string(h, "shortName");
}

std::string ShortNames::of(codes_handle* h) {
    long edition = 0, prefer_local = 0;
    codes_get_long(h, "editionNumber", &edition);
    codes_get_long(h, "preferLocalConcepts", &prefer_local);
    const std::string centre = get_string(h, "centre");
    Concept* c = (edition == 1 || edition == 2) && plain_centre(centre)
                     ? concept_for(static_cast<int>(edition), centre, prefer_local != 0)
                     : nullptr;
    if (!c) return ask_eccodes(h);
    // Lives for this one message, and refers to c->keys so that it sees the keys that level() adds
    // below.
    KeyCache keys(h, c->keys);
    Bucket b{0, 0, 0};
    bool indexed = true;
    for (std::size_t k = 0; k < 3; ++k)
        if (c->index_keys[k] >= 0) {
            const std::optional<long>& v = keys.number(c->index_keys[k]);
            // Each indexed entry has a number condition on every index key, so a message lacking
            // one of them can match none of those, and only `wild` is tried.
            indexed = indexed && v.has_value();
            b[k] = v.value_or(0);
        }
    for (std::size_t k = 0; k < c->chain.size(); ++k) {
        const Level* l = level(*c, k);
        if (!l) return ask_eccodes(h);
        // The best match: most conditions, then latest in the list.
        const ConceptFile::Entry* best = nullptr;
        uint32_t best_count = 0, best_at = 0;
        // Tests the item at position `at` and keeps it if it beats the best so far; the first
        // condition that fails, or whose key the message lacks, drops it. An entry without
        // conditions always matches, with a count of 0.
        const auto consider = [&](uint32_t at) {
            const Level::Item item = l->items[at];
            const ConceptFile& f = *l->files[item.file];
            const std::vector<int32_t>& ids = l->keys[item.file];
            const ConceptFile::Entry& e = f.entries[item.entry];
            for (uint32_t i = e.first; i < e.first + e.count; ++i) {
                const ConceptFile::Condition& cond = f.conditions[i];
                const int32_t key = ids[static_cast<std::size_t>(cond.key)];
                if (cond.text < 0) {
                    const std::optional<long>& v = keys.number(key);
                    if (!v || *v != cond.value) return;
                } else {
                    const std::optional<std::string>& v = keys.text(key);
                    if (!v || *v != f.texts[static_cast<std::size_t>(cond.text)]) return;
                }
            }
            // Positions are compared because index and wild are walked one after the other, not in
            // list order. With an indexed match of 3 conditions at 40, a wild one of 3 at 12
            // loses, but one of 4 at 12 wins.
            if (!best || e.count > best_count || (e.count == best_count && at > best_at)) {
                best = &e;
                best_count = e.count;
                best_at = at;
            }
        };
        if (indexed) {
            // Pairing the bucket with position 0 finds its first entry, as no position is lower.
            auto it = std::lower_bound(l->index.begin(), l->index.end(), std::pair{b, 0u});
            for (; it != l->index.end() && it->first == b; ++it)
                consider(it->second);
        }
        for (const uint32_t at : l->wild)
            consider(at);
        if (best) return best->name;
    }
    return "unknown";
}

} // namespace nimbo::converters
