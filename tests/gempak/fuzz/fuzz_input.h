// The file a fuzz target hands its input to a reader through: in a folder
// of this process under the system's temporary folder, removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace nimbo::fuzz {

// The folder "<stem>_<pid>", made on first use.
inline const std::filesystem::path& input_folder(const std::string& stem) {
    static const std::filesystem::path dir = [&] {
        const auto d = std::filesystem::temp_directory_path() /
                       (stem + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    static const struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{dir};
    return dir;
}

// Writes the input as `file` of that folder.
inline void write_input(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace nimbo::fuzz
