// Opens store and web pages. Only https links to a host on the allow-list
// ("urlOpener.allowedHosts" in "service-settings.json", exact names, any
// letter case) are opened; anything else (file:, javascript:, plain http, a
// user name in the address, blanks or control characters, another host) is
// refused with a warning. By default an opened link is only logged; with
// "urlOpener.useDesktopOpener" the desktop's browser is asked through SDL (a
// library call, never a shell). Every accepted link is recorded for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    static bool Open(const std::string& url);
    static bool IsAllowed(std::string_view url, std::string* why = nullptr);
    // Links accepted since the engine started (tests).
    static std::vector<std::string> Recorded();
};

}  // namespace engine
