// The camera rig's driver, on the rendering camera, and the rig module that
// runs it. Rules:
// - After every late update (the render phase, before the frame is built),
//   the live virtual camera of highest priority (the newest live one on a
//   tie) sets this camera's world pose and lens: a cut, no blend.
// - The camera's own lens is kept when a virtual camera first takes over;
//   when none is live any more that lens comes back and the pose stays where
//   the last one put it (game code takes it home, as the final blow's tween
//   does). Disabling the brain gives the lens back too.
// - Rule: the rig drives the camera it sits on instead of drawing a second
//   camera of higher depth on top. While the last-hit camera is shown,
//   Camera::main() is still the camera the player sees through, so screen
//   markers, screen rays and everything else that asks for the main camera
//   agree with the picture. Markers placed in LateUpdate see the pose of the
//   previous frame's cut, so on the frame of a cut they are one frame late.
// - Impulse listeners (CameraImpulse.h) run after the brains in the same
//   phase: a listener on a camera whose brain cut this frame starts from the
//   cut pose.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/render/camera/VirtualCamera.h"

namespace engine {


class CameraBrain : public Behaviour {
public:
    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    // Frame count of the brain's last pose write (-1 before any).
    int64_t lastCutFrame() const { return lastCutFrame_; }

    // --- the rig module's pass ---
    void Drive(VirtualCamera* best, int64_t frame);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GiveLensBack();
    Ref<VirtualCamera> active_;
    bool driving_ = false;
    LensSettings ownLens_;
    int64_t lastCutFrame_ = -1;
};

class CameraRigModule final : public EngineModule {
public:
    static constexpr int kOrder = 50;  // before the render module builds the frame (100)

    // The running engine's module, made on first use; null without an engine.
    static CameraRigModule* Current();
    int order() const override { return kOrder; }

    uint64_t NextLiveStamp() { return ++liveStamp_; }
    void Add(VirtualCamera& c) { cameras_.emplace_back(&c); }
    void Add(CameraBrain& b) { brains_.emplace_back(&b); }
    void Add(CameraImpulseListener& l) { listeners_.emplace_back(&l); }
    void Remove(const Object& o);
    // The live virtual camera that wins now (null when none is live).
    VirtualCamera* Best() const;

    // Impulses: a shape in game time, summed for the listeners.
    struct Impulse {
        Vec3 velocity;  // the offset's direction and size at the envelope's peak
        double start = 0;
        float duration = 0.3f;
        float frequency = 8.f;
    };
    void AddImpulse(const Impulse& impulse) { impulses_.push_back(impulse); }
    Vec3 ImpulseOffset(double now) const;
    size_t impulseCount() const { return impulses_.size(); }

    void OnRender() override;

private:
    uint64_t liveStamp_ = 0;
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Ref<CameraImpulseListener>> listeners_;
    std::vector<Impulse> impulses_;
};

}  // namespace engine
