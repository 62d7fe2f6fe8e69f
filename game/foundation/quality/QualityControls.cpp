/*
 * Shows the quality level on screen and passes the player's choice on to QualityManager. The
 * settings screen takes its level from the store when enabled, and both stepping methods end in
 * CheckQualityState, which redraws the markers and applies the level. The button hands its own
 * level straight to the manager. Button and slider listen to updateQuality from Awake until
 * OnDestroy.
 */
#include "game/foundation/quality/QualityControls.h"

#include "engine/core/objects/Receivers.h"
#include "engine/storage/StoredSettings.h"

namespace Game::GlobalComponent::Quality {

namespace {
constexpr int32_t kTopLevel = static_cast<int32_t>(QualityLvls::Ultra);
}  // namespace

void QualityValues::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("NextQuality", &QualityValues::NextQuality);
    t.Add("PreviousQuality", &QualityValues::PreviousQuality);
    t.Add("CheckQualityState", &QualityValues::CheckQualityState);
}

void QualityValues::OnEnable() {
    currentQuality = engine::StoredSettings::Current().GetInt(QualityManager::kQualityKey, kDefaultQuality);
    CheckQualityState();
}

void QualityValues::CheckQualityState() {
    // The level indexes both this array and kNames, so their orders must agree: 2 gives "HIGH" and
    // the High marker.
    engine::Ref<engine::GameObject>* markers[] = {&Low, &Medium, &High, &Ultra};
    for (auto* m : markers) {
        if (engine::GameObject* go = m->get()) go->SetActive(false);
    }
    // Guards both array lookups; the markers are already off here, while the text keeps its last
    // words.
    if (currentQuality < 0 || currentQuality > kTopLevel) return;
    if (engine::Text* t = text.get()) t->text = kNames[currentQuality];
    if (engine::GameObject* go = markers[currentQuality]->get()) go->SetActive(true);
    QualityManager::SetQuality(currentQuality, 0, ApplyNow);
}

void QualityValues::NextQuality() {
    // Wraps at the top: 2 goes to 3, and 3 goes to 0.
    currentQuality = currentQuality == kTopLevel ? 0 : currentQuality + 1;
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    settings.SetInt(QualityManager::kQualityKey, currentQuality);
    settings.Save();
    currentQuality = settings.GetInt(QualityManager::kQualityKey, kDefaultQuality);
    CheckQualityState();
}

void QualityValues::PreviousQuality() {
    // Wraps at the bottom: 0 goes to 3.
    currentQuality = currentQuality == 0 ? kTopLevel : currentQuality - 1;
    CheckQualityState();
}

void QualityButton::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SetQualityLvl", &QualityButton::SetQualityLvl);
}

void QualityButton::Awake() {
    // The callback captures this object, so the subscription is kept for OnDestroy to end.
    subscription_ = QualityManager::updateQuality.Subscribe(this, [this] { UpdateState(); });
}

void QualityButton::OnDestroy() { subscription_.Reset(); }

void QualityButton::SetQualityLvl() { QualityManager::ChangeQuality(QualityLvl, ApplyNow); }

void QualitySlider::Awake() {
    // Without a slider the range is skipped, but the subscription below is still made.
    if (engine::Slider* s = gameObject().GetComponentInChildren<engine::Slider>(true)) {
        slider = engine::Ref<engine::Slider>(s);
        s->maxValue = kMaxValue;
        s->minValue = kMinValue;
    }
    subscription_ = QualityManager::updateQuality.Subscribe(this, [this] { OnUpdateQuality(); });
}

void QualitySlider::OnDestroy() { subscription_.Reset(); }

}  // namespace Game::GlobalComponent::Quality
