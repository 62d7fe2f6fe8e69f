/*
 * Reads and writes whole files in binary mode, so line endings pass through unchanged.
 */
#include "tools/roadbake/TextFile.h"

#include <fstream>
#include <sstream>

namespace Game::Traffic {

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a failed final write shows in the state tested next.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace Game::Traffic
