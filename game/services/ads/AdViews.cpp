/*
 * Applies one action to a short list: hides or shows flagged views, or fills secret fields from
 * the service settings.
 */
#include "game/services/ads/AdViews.h"

#include "engine/device/SettingsFile.h"
#include "engine/sdk/AdNetwork.h"

namespace services {

void CoverViews(engine::AdNetwork& network, std::initializer_list<FlaggedView> views, bool covered) {
    for (const FlaggedView& v : views) {
        // With {5, true}, {0, true}, {7, false} only view 5 is touched, on cover and uncover
        // alike.
        if (!v.view || !v.showing) continue;
        if (covered) {
            network.HideBanner(v.view);
        } else {
            network.ShowBanner(v.view);
        }
    }
}

void ReadSecrets(std::initializer_list<SecretSetting> settings) {
    const engine::SettingsFile& file = engine::ServiceSettings();
    for (const SecretSetting& s : settings) *s.field = file.GetSecret(s.path);
}

}  // namespace services
