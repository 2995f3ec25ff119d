// The sources of the program, the tools and the benchmarks as the layers'
// scans read them: every file, a file's text, and a line's code without
// its comment and with its quoted texts emptied.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nimbo::testing::tree {

namespace fs = std::filesystem;

inline const fs::path kRoot = fs::path(NIMBO_TEST_DIR).parent_path();

inline std::string slashed(const fs::path& p) {
    return p.generic_string();
}

// The file's place from the root ("src/core/grid/missing.h").
inline std::string place_of(const fs::path& file) {
    return slashed(fs::relative(file, kRoot));
}

// The folders of code beside src/.
inline const std::vector<std::string> kOutside = {"tools", "bench"};

// Every source file of src/, tools/ and bench/.
inline std::vector<fs::path> source_files() {
    std::vector<fs::path> files;
    std::vector<std::string> roots = kOutside;
    roots.push_back("src");
    for (const std::string& root : roots)
        for (const auto& e : fs::recursive_directory_iterator(kRoot / root)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
        }
    return files;
}

inline std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The code of one line: what stands before its comment, each quoted text
// and character emptied ("" and ''; a quote after a digit or letter is a
// digit separator, as in 10'000).
inline std::string code_of(const std::string& line) {
    std::string code;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '/' && k + 1 < line.size() && line[k + 1] == '/') break;
        const bool separator =
            c == '\'' && k > 0 && std::isalnum(static_cast<unsigned char>(line[k - 1]));
        if ((c == '"' || c == '\'') && !separator) {
            code += c;
            for (++k; k < line.size() && line[k] != c; ++k)
                if (line[k] == '\\') ++k;
            code += c;
            continue;
        }
        code += c;
    }
    return code;
}

// The lines of a file, each as code_of leaves it.
inline std::vector<std::string> code_lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(code_of(line));
    return lines;
}

} // namespace nimbo::testing::tree
