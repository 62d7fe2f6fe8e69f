// The upgrade screen: one tab per PanelsList, one row (UpgradeElement) per
// stat. A row raises its stat by one level for one upgrade point when the
// player's level meets LevelPerStatLevel at the stat's current level; the
// live player then re-reads its stats, refilled.
//
// LevelPerStatLevel shorter than a stat's level: its last entry applies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "game/character/stats/StatsList.h"

namespace Game::Character::Stats {

class UpgradeElement;

struct UpgradePanel {
    std::string name;
    PanelsList type = PanelsList::none;
    engine::Ref<engine::GameObject> OnState;   // shown while the tab is selected
    engine::Ref<engine::GameObject> OffState;  // shown otherwise
};

class UpgradeManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "UpgradeManager is not initialized";

    std::vector<UpgradePanel> Panels;
    std::vector<int32_t> LevelPerStatLevel;  // player level needed at each stat level

    // Set when created, else found in the scene; null when there is none.
    static UpgradeManager* Instance();

    // One level up for one point: nothing without points, below the required
    // level or at level 5.
    void Upgrade(UpgradeElement& element);
    void UpgradeStat(UpgradeElement& element) { Upgrade(element); }
    bool EnoughLevelForStatUping(const UpgradeElement& element) const;
    // Shows the OnState of `panel`'s tab and the OffState of every other.
    void SwitchBackground(PanelsList panel);

protected:
    void Awake() override;
    void OnDestroy() override;
};

class UpgradeElement : public engine::Behaviour {
public:
    static constexpr float kDimmedOpacity = 0.3f;

    PanelsList panel = PanelsList::none;
    StatsList stat = StatsList::none;
    engine::Ref<engine::Image> ButtonImage;
    engine::Ref<engine::Slider> progressBar;  // shows the level

    // Points left and the level requirement met.
    bool IsCanRaise() const;
    void Upgrade();
    void SwitchButton();
    // White, opacity 1 when the stat can be raised, else 0.3.
    void UpdateButtonImage();
    void ShowLevel(int32_t level);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void OnEnable() override;
};

}  // namespace Game::Character::Stats
