// The colour chooser and the directory chooser. On a real window each is a
// modal dialog; headless they answer from a script (tests) and, with
// nothing queued, as if the user had left them without confirming. Every
// opening is written to the run log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbo {

// Queues the next colour chooser's answer: an RGB value, or none for a
// chooser left without confirmation.
void script_colour_choice(std::optional<int32_t> rgb);
// Queues the next directory chooser's answer; an empty name cancels.
void script_directory_choice(std::string directory);
// Forgets the queued answers (clear_dialog_script does too).
void clear_chooser_script();

} // namespace nimbo

// Opens the colour chooser on an RGB value (red + 256 green + 65536 blue);
// true when the user confirmed a colour, which then replaces the value.
bool WSelectColour(int32_t& rgb);
// Opens the directory chooser titled `title`, starting at `directory`;
// true when the user confirmed one, whose path then replaces the text.
// The option flags are accepted for the callers' sake.
bool WSelectDir(int32_t flags, std::string& directory, std::string_view title);
