/*
 * Spends upgrade points on stat levels and keeps the upgrade screen's rows and tabs in step with
 * them. A row's press goes to the scene's manager, which tests points, player level and the level
 * cap before it writes the balance and the stat, then moves the row's bar. The row sets its
 * button's opacity itself, from the points and the level requirement, after a press, when enabled
 * and when the balance changes.
 */
#include "game/character/stats/UpgradeManager.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "game/character/player/Player.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsManager.h"
#include "game/combat/EntityManager.h"

namespace Game::Character::Stats {

UpgradeManager* UpgradeManager::Instance() { return engine::Instance<UpgradeManager>::Find(); }

void UpgradeManager::Awake() { engine::Instance<UpgradeManager>::Set(this); }
void UpgradeManager::OnDestroy() { engine::Instance<UpgradeManager>::Clear(this); }

void UpgradeManager::Upgrade(UpgradeElement& element) {
    const int32_t points = PlayerInfoManager::UpgradePoints();
    if (points <= 0 || !EnoughLevelForStatUping(element)) return;
    const int32_t level = StatsManager::GetStat(element.stat);
    if (level >= kMaxStatLevel) return;
    PlayerInfoManager::SetUpgradePoints(points - 1);
    StatsManager::SaveStat(element.stat, level + 1);
    element.ShowLevel(level + 1);
    // Must follow SaveStat, because the player re-reads its stats here. With no live player the
    // level is still saved and the point still spent.
    if (Player* player = Combat::EntityManager::Instance().LivePlayer()) player->UpdateStats(true);
}

bool UpgradeManager::EnoughLevelForStatUping(const UpgradeElement& element) const {
    if (LevelPerStatLevel.empty()) return true;
    const int32_t playerLevel = PlayerInfoManager::Level();
    // Reaching the last entry passes at once for any stat level, so the list is expected to rise
    // towards its end. back() needs the empty test above.
    if (playerLevel >= LevelPerStatLevel.back()) return true;
    // With {1, 3, 6}, a stat at level 1 asks for player level 3; a stat at level 4 is clamped to
    // index 2 and asks for 6.
    const size_t at = std::min(static_cast<size_t>(StatsManager::GetStat(element.stat)), LevelPerStatLevel.size() - 1);
    return playerLevel >= LevelPerStatLevel[at];
}

void UpgradeManager::SwitchBackground(PanelsList panel) {
    for (const UpgradePanel& p : Panels) {
        const bool selected = p.type == panel;
        if (engine::GameObject* on = p.OnState.get()) on->SetActive(selected);
        if (engine::GameObject* off = p.OffState.get()) off->SetActive(!selected);
    }
}

bool UpgradeElement::IsCanRaise() const {
    const UpgradeManager* manager = UpgradeManager::Instance();
    return PlayerInfoManager::UpgradePoints() > 0 && manager && manager->EnoughLevelForStatUping(*this);
}

void UpgradeElement::Upgrade() {
    if (UpgradeManager* manager = UpgradeManager::Instance()) manager->Upgrade(*this);
    UpdateButtonImage();
}

void UpgradeElement::SwitchButton() {
    if (UpgradeManager* manager = UpgradeManager::Instance()) manager->SwitchBackground(panel);
}

void UpgradeElement::UpdateButtonImage() {
    engine::Image* image = ButtonImage.get();
    if (!image) return;
    image->color = engine::Color(1.f, 1.f, 1.f, IsCanRaise() ? 1.f : kDimmedOpacity);
}

void UpgradeElement::ShowLevel(int32_t level) {
    if (engine::Slider* bar = progressBar.get()) bar->SetValue(static_cast<float>(level));
}

void UpgradeElement::Start() {
    ShowLevel(StatsManager::GetStat(stat));
    PlayerInfoManager::AddOnValueChangedEvent(
        PlayerInfoType::UpgradePoints, [this](int32_t) { UpdateButtonImage(); }, this);
}

// The points subscription does not report a change of player level, so the opacity is worked out
// again on each enable.
void UpgradeElement::OnEnable() { UpdateButtonImage(); }

void UpgradeElement::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Upgrade", &UpgradeElement::Upgrade);
    t.Add("SwitchButton", &UpgradeElement::SwitchButton);
}

}  // namespace Game::Character::Stats
