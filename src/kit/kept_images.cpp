#include "kit/kept_images.h"

#include <map>
#include <string>

#include "kit/runlog.h"

namespace nimbo {
namespace {

struct Kept {
    std::filesystem::path file;
    QImage picture;
    const char* format = "BMP";
    bool written = false;
};

// By the file's path in lower case: names resolve without regard to case.
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> pictures;
    return pictures;
}

std::string key(const std::filesystem::path& file) {
    std::string k = file.lexically_normal().string();
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

} // namespace

void keep_image_file(const std::filesystem::path& file, const QImage& picture, const char* format) {
    kept()[key(file)] = {file, picture, format, false};
}

QImage kept_image_file(const std::filesystem::path& file) {
    const auto it = kept().find(key(file));
    return it == kept().end() ? QImage() : it->second.picture;
}

void forget_image_file(const std::filesystem::path& file) {
    kept().erase(key(file));
}

void forget_image_files() {
    kept().clear();
}

bool write_kept_image_files() {
    bool ok = true;
    for (auto& [k, p] : kept()) {
        if (p.written) continue;
        p.written = p.picture.save(QString::fromStdString(p.file.string()), p.format);
        if (!p.written) {
            runlog::line("CANNOT WRITE IMAGE " + p.file.string());
            ok = false;
        }
    }
    return ok;
}

} // namespace nimbo
