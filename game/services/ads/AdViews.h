// The banner-like views of a network: covered by an app-open ad and shown
// again afterwards, each only while its format's showing flag is set; and
// the secret unit ids the wrappers read when they wake.
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
class AdNetwork;
}

namespace services {

struct FlaggedView {
    int view;      // the stand-in's view id, 0: none
    bool showing;  // the format's showing flag
};
void CoverViews(engine::AdNetwork& network, std::initializer_list<FlaggedView> views, bool covered);

struct SecretSetting {
    engine::Secret* field;
    const char* path;  // in "service-settings.json"
};
void ReadSecrets(std::initializer_list<SecretSetting> settings);

}  // namespace services
