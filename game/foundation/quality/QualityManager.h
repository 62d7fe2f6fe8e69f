// The game scene's quality set-up: each time "Game" starts, the device's
// memory picks a tier, and the tier picks the graphics level (stored under
// the plain setting "quality"), the view distance of the player camera and
// of the last-hit camera's lens, the second traffic layer and the in-world
// ad object. Every change of level is announced on `updateQuality`.
//
// Rules:
// - Every start of "Game" overwrites "quality", so a level chosen on the
//   settings screen lasts until the next start of the game scene.
// - SetQuality and both ChangeQuality are static and touch no instance: the
//   benchmark scene raises a level without any manager in it.
// - The engine takes levels 0..3 only; 6..9 (the benchmark's verdicts) and
//   anything else are refused by it with a log line, so for them the event
//   is the only effect. farClip is carried for callers and not used.
// - The traffic layer's controller and spawner, the last-hit camera and the
//   ad object are plain scene references: an empty one is skipped.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/VirtualCamera.h"

namespace Game::GlobalComponent::Quality {

enum class QualityLvls : int32_t { Low = 0, Mid = 1, High = 2, Ultra = 3 };

class QualityManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "QualityManager is not initialized";
    static constexpr const char* kQualityKey = "quality";

    // One row of the memory table.
    struct Tier {
        int32_t minRam;  // MB, this much or more
        int32_t tier;
        int32_t quality;
        int32_t farplane;  // m
        bool secondTraffic;
        bool inGameAds;
    };
    // From the largest memory down; the last row takes everything below.
    static constexpr Tier kTiers[] = {
        {4500, 5, 3, 1000, true, true}, {3500, 4, 2, 1000, true, true}, {2500, 3, 1, 300, true, false},
        {1500, 2, 0, 300, false, false}, {0, 1, 0, 300, false, false},
    };
    static const Tier& TierFor(int32_t ramMb);

    int32_t ram = 0;         // MB
    int32_t currentRam = 0;  // tier 1..5; the scene's value until computed
    int32_t farplane = 0;    // m
    engine::Ref<engine::GameObject> gadsme;  // the in-world ad object
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::VirtualCamera> lastHitCamera;
    engine::Ref<engine::GameObject> aiController;  // the second traffic layer's controller
    engine::Ref<engine::Behaviour> createAI;       // and its spawner

    // Raised after every SetQuality (main thread).
    static inline engine::Event<> updateQuality;

    static QualityManager& Instance();
    static void SetQuality(int level, int farClip, bool change);
    static void ChangeQuality(QualityLvls lvl, bool setNow);
    static void ChangeQuality(int level, bool setNow);

    // The memory table's settings and the level, as at the scene's start.
    void SetQualitySpecificValues();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::GlobalComponent::Quality
