// The quiet controller of a pedestrian: it follows the sidewalk map one
// pedestrian line at a time, walking (or riding) to each line's end as the
// simple controller's MovePoint. Every half second, once the target is
// reached it takes the next route; blocked for more than 4 s it turns back.
// After a turn onto a new line it first steps across to that line's start
// when it is farther than StoppingDistance from it, so it keeps to its lane
// instead of cutting the corner.
//
// Riders: a board, gyro or bicycle prop (behvObject) is shown while riding;
// the gyro and the bicycle let the limbs hold the prop's goals. A rider
// taken back leaves a lying prop (dummyPropObject) where its prop was. The
// lying props come from a pool and at most kMaxLyingProps lie at once: the
// oldest goes back first.
#pragma once

#include <deque>
#include <memory>

#include "engine/math/Vector.h"
#include "game/combat/enemy/SimpleHumanoidController.h"
#include "game/foundation/SlowUpdateProc.h"
#include "game/vehicles/roads/RoadPoint.h"

namespace Game::Enemy {

class PedestrianHumanoidController : public SimpleHumanoidController {
public:
    static constexpr float StayTimeout = 4.f;        // s blocked before turning back
    static constexpr float SlowUpdatePeriod = 0.5f;  // s
    static constexpr size_t kMaxLyingProps = 10;

    std::shared_ptr<Traffic::RoadPoint> fromPoint, toPoint;  // the current route
    int32_t line = 1;                                        // 1-based sidewalk lane
    engine::Vec3 startLine, target;                          // the current line's ends
    float stayingTime = 0.f;
    bool isIK = false;
    engine::Ref<engine::Transform> leftHand, rightHand, leftFoot, rightFoot, footRotation;
    int initPedestrianPathCalls = 0;
    bool toLineStart = false;  // first to the start of a new line, then along it

    void Init(BaseNPC* controlledNPC) override;
    void InitPedestrianPath(std::shared_ptr<Traffic::RoadPoint> from, std::shared_ptr<Traffic::RoadPoint> to,
                            int32_t lane);
    void DeInit() override;
    void RecalcMovePoint();

    // The props lying in the world now, oldest first.
    static std::deque<engine::Ref<engine::GameObject>>& LyingProps();

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    void PrepareBehaviour();
    void StepOntoLine();
    void LeaveProp();
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc_;
};

}  // namespace Game::Enemy
