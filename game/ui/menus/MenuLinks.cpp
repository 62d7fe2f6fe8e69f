/*
 * Looks up a page address by its setting name and passes it to the URL opener, returning true only
 * when the opener accepts it.
 */
#include "game/ui/menus/MenuLinks.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"

namespace Game::UI {

bool MenuLinks::Open(const char* setting) {
    const std::string link = engine::ServiceSettings().String(setting);
    if (link.empty()) {
        engine::Log::Warning("Menu: no page is set under {}", setting);
        return false;
    }
    if (!engine::Application::OpenURL(link)) {
        engine::Log::Warning("Menu: the page under {} was refused", setting);
        return false;
    }
    return true;
}

}  // namespace Game::UI
