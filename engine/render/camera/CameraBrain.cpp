/*
 * Picks one winning virtual camera per render pass and has every registered brain copy its pose
 * and lens onto the Camera beside it. The module holds handles to virtual cameras, brains and
 * impulse listeners, which join and leave through Add and Remove, plus a list of timed impulses.
 * OnRender runs the order that matters: prune, choose, drive the brains, then let the listeners
 * add their shake on top of the new pose.
 */
#include "engine/render/camera/CameraBrain.h"

#include <algorithm>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

LensSettings LensOf(const Camera& c) { return {c.fieldOfView, c.nearClipPlane, c.farClipPlane}; }

void SetLens(Camera& c, const LensSettings& lens) {
    c.fieldOfView = lens.fieldOfView;
    c.nearClipPlane = lens.nearClipPlane;
    c.farClipPlane = lens.farClipPlane;
}

template <class T>
void DropDead(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r.get(); });
}

}  // namespace

// --- CameraBrain ---

void CameraBrain::OnEnable() {
    if (CameraRigModule* rig = CameraRigModule::Current()) rig->Add(*this);
}

void CameraBrain::OnDisable() {
    // Must happen here, since a removed brain gets no further Drive call that could restore the
    // lens.
    GiveLensBack();
    if (CameraRigModule* rig = CameraRigModule::Current()) rig->Remove(*this);
}

void CameraBrain::GiveLensBack() {
    if (driving_) {
        if (Camera* cam = GetComponent<Camera>()) SetLens(*cam, ownLens_);
    }
    driving_ = false;
    active_.reset();
}

void CameraBrain::Drive(VirtualCamera* best, int64_t frame) {
    if (!best) {
        GiveLensBack();
        return;
    }
    Camera* cam = GetComponent<Camera>();
    if (!cam) {
        Log::Once("brain.no-camera." + gameObject().name, "CameraBrain on '{}' has no Camera to drive", gameObject().name);
        return;
    }
    // Saved only on the first takeover. If the own field of view is 60 and virtual cameras of 40
    // and then 30 take turns, ownLens_ stays 60.
    if (!driving_) {
        ownLens_ = LensOf(*cam);
        driving_ = true;
    }
    active_ = Ref<VirtualCamera>(best);
    const VirtualCamera::State s = best->CurrentState();
    transform().SetPositionAndRotation(s.position, s.rotation);
    SetLens(*cam, s.lens);
    // Stamped on every driven frame, not just when the virtual camera changes, because the pose is
    // rewritten each time.
    lastCutFrame_ = frame;
}

// --- CameraRigModule ---

CameraRigModule* CameraRigModule::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<CameraRigModule>() : nullptr;
}

void CameraRigModule::Remove(const Object& o) {
    auto other = [&o](const auto& r) { return r.get() == &o; };
    std::erase_if(cameras_, other);
    std::erase_if(brains_, other);
    std::erase_if(listeners_, other);
}

VirtualCamera* CameraRigModule::Best() const {
    VirtualCamera* best = nullptr;
    for (const auto& r : cameras_) {
        VirtualCamera* c = r.get();
        if (!c || !c->IsLive()) continue;
        // Priority decides first: 20 with stamp 2 beats 10 with stamp 5. Stamps matter only
        // between equal priorities.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->liveSince() > best->liveSince())) {
            best = c;
        }
    }
    return best;
}

Vec3 CameraRigModule::ImpulseOffset(double now) const {
    Vec3 sum;
    for (const Impulse& i : impulses_) {
        const double t = now - i.start;
        if (t < 0 || t >= i.duration) continue;
        const float fade = 1.f - static_cast<float>(t) / i.duration;
        // A sine under a squared fade starts at zero and dies out smoothly. With duration 0.3,
        // frequency 8 and t = 0.15, the sine is about 0.95 and the fade 0.5, so about 0.24 of the
        // velocity is applied.
        sum += i.velocity * (std::sin(2.f * Mathf::PI * i.frequency * static_cast<float>(t)) * fade * fade);
    }
    return sum;
}

void CameraRigModule::OnRender() {
    DropDead(cameras_);
    DropDead(brains_);
    DropDead(listeners_);
    const double now = Time::timeAsDouble();
    std::erase_if(impulses_, [now](const Impulse& i) { return now - i.start >= i.duration; });
    const int64_t frame = Time::frameCount();
    VirtualCamera* best = Best();
    // Copies: a brain or listener may be disabled by what it touches.
    const std::vector<Ref<CameraBrain>> brains = brains_;
    for (const auto& r : brains) {
        // The handle is read again here, as an earlier brain's work may have removed this target.
        if (CameraBrain* b = r.get()) b->Drive(best, frame);
    }
    const std::vector<Ref<CameraImpulseListener>> listeners = listeners_;
    for (const auto& r : listeners) {
        if (CameraImpulseListener* l = r.get()) l->Apply(*this, now, frame);
    }
}

}  // namespace engine
