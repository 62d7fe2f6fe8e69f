// HUD numbers from the player info: a display follows the change event of
// its kind, keeps the last value (InfoValue) and shows it.
//
// It follows while enabled: each enable subscribes afresh and redraws from
// the current value; a disable ends the subscription. The player info empties
// its listener lists when the menu scene is unloaded, which comes after the
// game scene has woken, so a follower subscribes again on every scene load.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/info/PlayerInfoType.h"

namespace Game::UI {

// Follows one kind's changes while enabled (see above).
class PlayerInfoFollower {
public:
    // Subscribes and calls `onValue` with the current value.
    void Follow(engine::Object& owner, PlayerInfoType kind, std::function<void(int32_t)> onValue);
    void Stop();

private:
    void Subscribe();
    engine::Object* owner_ = nullptr;  // the component holding this follower
    PlayerInfoType kind_ = PlayerInfoType::Money;
    std::function<void(int32_t)> onValue_;
    bool following_ = false;
    engine::Subscription subscription_;
    engine::Subscription sceneLoaded_;
};

class PlayerInfoDisplayBase : public engine::Behaviour {
public:
    int32_t InfoValue = 0;  // the last value received

    virtual PlayerInfoType GetInfoType() const = 0;
    virtual void Display() = 0;

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override { follower_.Stop(); }

private:
    void Refresh();
    PlayerInfoFollower follower_;
};

class PlayerIntInfoDisplay : public PlayerInfoDisplayBase {
public:
    PlayerInfoType InfoType = PlayerInfoType::Money;
    engine::Ref<engine::Text> TextLink;
    std::string BeforeText;

    PlayerInfoType GetInfoType() const override { return InfoType; }
    void Display() override;
};

class PlayerExperienceDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ref<engine::Slider> SliderLink;
    engine::Ref<engine::Text> TextLink;

    PlayerInfoType GetInfoType() const override { return PlayerInfoType::Experience; }
    void Display() override;
};

class PlayerVipLevelDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ref<engine::Image> ImageLink;

    PlayerInfoType GetInfoType() const override { return PlayerInfoType::VipLvL; }
    void Display() override;
};

// A button shown exactly while the player has upgrade points.
class LevelUpedButton : public engine::Behaviour {
protected:
    void Awake() override;

private:
    void Apply(int32_t points);
    PlayerInfoFollower follower_;
};

}  // namespace Game::UI
