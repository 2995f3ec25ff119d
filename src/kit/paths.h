// The program folder and the one resolver of the system's file names.
//
// File names are written as the program has always written them
// ("USER\NIMBCFG.DAT"): backslashes become slashes, and every component is
// found case-insensitively under the program folder. A new file keeps the
// spelling it was written with.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

// $NIMBOSCAN_HOME when set, else ~/.nimboscan. Created and seeded from the
// installed resources and the files the build generated (the converted map
// outlines of MAPFIL\) on first use.
const std::filesystem::path& program_folder();
// Points the program folder elsewhere (tests use a fresh folder per case);
// seeds it when `seed` is true.
void set_program_folder(const std::filesystem::path& dir, bool seed = true);
// Copies the installed resources into dir, leaving files that exist alone.
void seed_program_folder(const std::filesystem::path& dir);
// The folder of the files the build generates, laid out as in the program
// folder; it may be missing or empty (the map outlines were not converted).
const std::filesystem::path& generated_folder();

// Resolves a name of the program (relative names under the program folder,
// absolute names as they stand), matching existing components without regard
// to case.
std::filesystem::path resolve(std::string_view name);
// The same relative to another folder.
std::filesystem::path resolve_under(const std::filesystem::path& base, std::string_view name);
// The files of the program folder itself that `names` (plain file names)
// give without regard to case, every spelling found: the folder is read
// once, however many names.
std::vector<std::filesystem::path> existing_files(std::span<const std::string> names);

// For names that come from outside (commands, dialogs, files): the name must
// stay inside `folder` (a folder of the program, itself resolved with
// resolve()). Absolute names and names with ".." components are refused.
std::optional<std::filesystem::path> resolve_inside(std::string_view folder, std::string_view name);
// True when the name is a plain relative name without "..".
bool is_contained_name(std::string_view name);

} // namespace nimbo
