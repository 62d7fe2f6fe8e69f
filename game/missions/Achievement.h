// The base of the achievements placed under the quest dispatcher. An
// achievement hears the game events while it is not done and keeps its
// progress as a profile value under its name. So far the base and its stored
// record; the kinds, their counting and the completion pop-up come with the
// achievements.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"
#include "game/foundation/serialization/TypeOf.h"
#include "game/missions/IEvent.h"
#include "game/missions/Qwest.h"

class Achievement : public engine::Behaviour, public Game::GlobalComponent::Qwest::IEvent {
public:
    struct SaveLoadAchievmentStruct {
        bool isDone = false;
        int32_t achiveCounter = 0;
        int32_t achiveTarget = 0;

        static auto DescribeType() {
            using Game::GlobalComponent::Serialization::Record;
            return Record<SaveLoadAchievmentStruct>("Achievement+SaveLoadAchievmentStruct")
                .Field("isDone", &SaveLoadAchievmentStruct::isDone)
                .Field("achiveCounter", &SaveLoadAchievmentStruct::achiveCounter)
                .Field("achiveTarget", &SaveLoadAchievmentStruct::achiveTarget);
        }
    };

    std::string achievementName = "NoNameAchievment";  // shown name and profile key
    std::string achievementDiscription = "NoNameAchievment";
    SaveLoadAchievmentStruct achiveParams;
    Game::GlobalComponent::Qwest::UniversalReward Rewards;

    virtual void Init() {}
    // Stores achiveParams under achievementName.
    virtual void SaveAchiev();
    // Reads achiveParams back (the current record is the default).
    virtual void LoadAchiev();
    // Marks it done; the pop-up, sound, reward and banner come with the kinds.
    virtual void AchievComplite() { achiveParams.isDone = true; }
};
