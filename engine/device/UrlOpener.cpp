/*
 * Checks a link in steps and then records, logs or opens it. IsAllowed splits the text by hand
 * into scheme, authority, host and port, and stops at the first rule that fails, with the reason
 * in why. Open does nothing with a refused link beyond the warning.
 */
#include "engine/device/UrlOpener.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/DeviceModule.h"
#include "engine/device/SettingsFile.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Browsers may read a backslash as a slash, which would give them a different host from
        // the one parsed below.
        if (u <= 0x20 || u == 0x7f || c == '\\') return refuse("blank, control character or backslash");
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return refuse("no scheme");
    if (Lower(url.substr(0, colon)) != "https") return refuse("only https links are opened");
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return refuse("no host");
    rest.remove_prefix(2);
    // The authority ends at the first slash, question mark or hash. For "//Host:443/a?b" it is
    // "Host:443", and the host compared below is "host".
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return refuse("user names in links are refused");
    std::string host = Lower(authority.substr(0, authority.rfind(':') == std::string_view::npos
                                                     ? std::string_view::npos
                                                     : authority.rfind(':')));
    if (authority.find(':') != std::string_view::npos) {
        std::string_view port = authority.substr(authority.rfind(':') + 1);
        if (port.find_first_not_of("0123456789") != std::string_view::npos) return refuse("bad port");
    }
    if (host.empty() || host.find('%') != std::string::npos) return refuse("no host");
    // The port plays no part in the match. An empty or missing list refuses every link.
    for (const std::string& allowed : ServiceSettings().StringList("urlOpener.allowedHosts")) {
        if (Lower(allowed) == host) return true;
    }
    return refuse("the host is not on the allow-list");
}

bool UrlOpener::Open(const std::string& url) {
    std::string why;
    if (!IsAllowed(url, &why)) {
        Log::Warning("Open URL refused ({}): '{}'", why, url);
        return false;
    }
    // Recorded before the opener runs, so a link that SDL then fails to open is listed too.
    DeviceModule::State().openedUrls.push_back(url);
    if (!ServiceSettings().Bool("urlOpener.useDesktopOpener", false)) {
        Log::Info("Open URL: {}", url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Open URL '{}' failed: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

std::vector<std::string> UrlOpener::Recorded() { return DeviceModule::State().openedUrls; }

}  // namespace engine
