// Whole-file text reads and writes for the authoring tools.
#pragma once

#include <optional>
#include <string>

namespace Game::Traffic {

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);
// Replaces the file with `text`; false when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace Game::Traffic
