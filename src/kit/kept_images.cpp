/*
 * Holds pictures in memory under their file's path and writes them out on demand. Each entry keeps
 * either runs or a whole picture, and the lookups hide which. Keeping a picture marks it
 * unwritten, and write_kept_image_files encodes the unwritten ones in the format given then.
 */
#include "kit/kept_images.h"

#include <QBuffer>
#include <QByteArray>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kit/compact_picture.h"
#include "kit/own_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

struct Kept {
    std::filesystem::path file;
    // As runs where that saves memory (nothing then shares the window's
    // pixels), else the picture itself.
    std::optional<CompactPicture> runs;
    QImage picture;
    // Only the pointer is kept, so the text must outlive the entry, as a literal does.
    const char* format = "BMP";
    bool written = false;

    QImage whole() const { return runs ? runs->picture() : picture; }
};

// By the file's path in lower case: names resolve without regard to case.
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> pictures;
    return pictures;
}

std::string key(const std::filesystem::path& file) {
    // Normalised as text, without asking the disk: "/data/./Map.BMP" becomes "/data/map.bmp".
    std::string k = file.lexically_normal().string();
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

const Kept* find(const std::filesystem::path& file) {
    const auto it = kept().find(key(file));
    return it == kept().end() ? nullptr : &it->second;
}

} // namespace

void keep_image_file(const std::filesystem::path& file, const QImage& picture, const char* format) {
    Kept& k = kept()[key(file)];
    k = {file, std::nullopt, QImage(), format, false}; // the old picture's memory first
    k.runs = CompactPicture::from(picture);
    // Without runs the picture is shared with the caller until one side changes it.
    if (!k.runs) k.picture = picture;
}

QImage kept_image_file(const std::filesystem::path& file) {
    const Kept* k = find(file);
    return k ? k->whole() : QImage();
}

QSize kept_image_size(const std::filesystem::path& file) {
    const Kept* k = find(file);
    return !k ? QSize() : k->runs ? k->runs->size() : k->picture.size();
}

const CompactPicture* kept_image_runs(const std::filesystem::path& file) {
    const Kept* k = find(file);
    // Stays valid until this entry is kept again or erased; other entries coming and going do not
    // move it.
    return k && k->runs ? &*k->runs : nullptr;
}

void forget_image_file(const std::filesystem::path& file) {
    kept().erase(key(file));
}

void forget_image_files() {
    kept().clear();
}
NIMBO_RECORD_RESET(kept_images, forget_image_files());

bool save_image_file(const QImage& picture, const std::filesystem::path& file, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoded fully in memory first, so a failed encoding never reaches the file.
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format) &&
           replace_own_file(file, std::string_view(bytes.constData(), bytes.size()));
}

bool write_kept_image_files() {
    bool ok = true;
    for (auto& [name, k] : kept()) {
        if (k.written) continue;
        // A failed picture stays unwritten, so the next call tries it again, and the loop goes on
        // to the others.
        k.written = save_image_file(k.whole(), k.file, k.format);
        if (!k.written) {
            runlog::line("CANNOT WRITE IMAGE " + k.file.string());
            ok = false;
        }
    }
    return ok;
}

} // namespace nimbo
