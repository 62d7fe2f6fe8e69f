/*
 * Checks how virtual cameras, target groups and impulses together decide where the real camera
 * ends up. A CameraBrain on the camera copies pose and lens from the live virtual camera, and a
 * CameraImpulseListener adds a shake on top, with or without a brain. Tests set up their objects,
 * run frames with Step and compare the camera's transform. Which virtual camera was activated last
 * matters, because it settles equal priorities.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/camera/CameraBrain.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/render/camera/CameraTargetGroup.h"
#include "engine/render/camera/VirtualCamera.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class CameraRigTest : public test::RenderTest {
protected:
    // Builds the object inactive so that the component goes live only at the last SetActive, with
    // its priority already set. With shown left false, a test can fill in lens or targets first
    // and activate it later.
    VirtualCamera& MakeVirtual(const char* name, Vec3 pos, int priority = 10, bool shown = false) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->SetActive(false);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        go->SetActive(shown);
        return *v;
    }
    // The longest offset by length; 0 for an empty list.
    static float Largest(const std::vector<Vec3>& offsets) {
        float m = 0.f;
        for (Vec3 o : offsets) m = std::max(m, o.magnitude());
        return m;
    }
    // Offsets of `cam` from `base` over the next `frames` frames.
    std::vector<Vec3> Offsets(const Camera& cam, Vec3 base, int frames) {
        std::vector<Vec3> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            // Read after the frame has run, so entry 0 is the offset one frame after the call, not
            // the starting one.
            out.push_back(cam.transform().position() - base);
        }
        return out;
    }
};

// Moves its object a little every late update, as the camera effects do.
class Drifter : public Behaviour {
protected:
    // Adds to the present position instead of setting a fixed one, so it keeps what other
    // components did. 24 frames make 0.24 m.
    void LateUpdate() override { transform().SetPosition(transform().position() + Vec3(0.01f, 0, 0)); }
};

TEST_F(CameraRigTest, AnImpulseScalesWithItsGainAndLeavesNoDrift) {
    const Vec3 base{1, 2, 3};
    Camera* cam = MakeCamera(base);
    cam->gameObject().AddComponent<CameraImpulseListener>();
    auto* source = GameObject::Create("Fist")->AddComponent<CameraImpulseSource>();
    source->Generate();
    const std::vector<Vec3> one = Offsets(*cam, base, 24);  // 0.4 s: past the 0.3 s impulse
    // Guards against a shake that never happens, which would pass the return check below without
    // effort.
    EXPECT_GT(Largest(one), 0.1f);
    // Exact equality: the listener must put the camera back on its base, with no rounding left
    // over.
    EXPECT_EQ(cam->transform().position(), base);

    source->amplitudeGain = 3;
    source->Generate();
    source->amplitudeGain = 1;  // read when generated: the running impulse keeps 3
    const std::vector<Vec3> three = Offsets(*cam, base, 24);
    // Both runs start right after Generate and take the same frame steps, so entry i of each lies
    // at the same moment of the impulse and differs just by the gain.
    for (size_t i = 0; i < one.size(); ++i) EXPECT_NEAR((three[i] - one[i] * 3.f).magnitude(), 0.f, 1e-4f) << i;
    EXPECT_EQ(cam->transform().position(), base);

    // With an effect moving the camera too, both moves add up and the impulse leaves nothing behind.
    cam->gameObject().AddComponent<Drifter>();
    source->Generate();
    Step(24);
    // The drift alone explains the move. A tolerance is needed here because 24 small additions
    // round.
    EXPECT_NEAR(Vec3::Distance(cam->transform().position(), base + Vec3(0.24f, 0, 0)), 0.f, 1e-4f);
}

TEST_F(CameraRigTest, TheLiveVirtualCameraCutsToItsPoseAndLensAndHiddenGivesTheLensBack) {
    Camera* cam = MakeCamera({0, 1, -10});
    cam->gameObject().AddComponent<CameraBrain>();
    VirtualCamera& last = MakeVirtual("LastHitCamera", {4, 2, 0}, 20);
    last.transform().SetEulerAngles({10, 90, 0});
    // Set while the object is inactive, so the first live frame already uses this lens.
    last.lens.farClipPlane = 300;
    last.lens.fieldOfView = 40;
    Step();
    EXPECT_EQ(cam->transform().position(), Vec3(0, 1, -10));  // nothing live: the camera is left alone

    last.gameObject().SetActive(true);
    Step();
    // The full pose after a single frame: a cut, with no blend from the old place.
    EXPECT_EQ(cam->transform().position(), Vec3(4, 2, 0));
    EXPECT_EQ(cam->transform().rotation(), Quat::Euler(10, 90, 0));
    EXPECT_EQ(cam->farClipPlane, 300.f);
    EXPECT_EQ(cam->fieldOfView, 40.f);
    EXPECT_EQ(Camera::main(), cam);

    last.gameObject().SetActive(false);
    Step();
    // The far plane and field of view the camera had before the virtual camera took over.
    EXPECT_EQ(cam->farClipPlane, 1000.f);
    EXPECT_EQ(cam->fieldOfView, 60.f);
    EXPECT_EQ(cam->transform().position(), Vec3(4, 2, 0));  // the pose stays
    EXPECT_EQ(cam->GetComponent<CameraBrain>()->ActiveVirtualCamera(), nullptr);
}

TEST_F(CameraRigTest, HighestPriorityWinsAndTheNewestBreaksATie) {
    Camera* cam = MakeCamera();
    cam->gameObject().AddComponent<CameraBrain>();
    VirtualCamera& a = MakeVirtual("A", {1, 0, 0}, 10, true);
    VirtualCamera& b = MakeVirtual("B", {2, 0, 0}, 5, true);
    Step();
    EXPECT_EQ(cam->transform().position().x, 1.f);
    // Priority is looked at again in later frames, so changing it on a live virtual camera takes
    // effect.
    b.priority = 10;
    Step();
    EXPECT_EQ(cam->transform().position().x, 2.f);  // a tie: B went live later
    // Off and on with no frame between still counts as a new activation, which puts A ahead in the
    // tie.
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    Step();
    EXPECT_EQ(cam->transform().position().x, 1.f);  // shown again: now A is the newest
    Object::Destroy(&a.gameObject());
    Step(2);
    // With A gone, B takes over by itself, without being activated again.
    EXPECT_EQ(cam->transform().position().x, 2.f);
    EXPECT_EQ(cam->GetComponent<CameraBrain>()->ActiveVirtualCamera(), &b);
}

TEST_F(CameraRigTest, TargetGroupsCentreOnLiveTargetsAndVirtualCamerasFollowThem) {
    GameObject* stand = GameObject::Create("Placeholder");
    stand->transform().SetPosition({50, 0, 0});
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().SetPosition({0, 0, 10});
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform().SetPosition({4, 0, 10});
    auto* group = GameObject::Create("TargetGroup")->AddComponent<CameraTargetGroup>();
    group->AddMember(&stand->transform(), 1, 0.5f);
    EXPECT_EQ(group->Center(), Vec3(50, 0, 0));
    // Swaps the target of the first member in place, so the placeholder at x = 50 no longer
    // counts. The member keeps its weight of 1 and radius of 0.5.
    group->SetFirstTarget(&hero->transform());
    EXPECT_EQ(group->Center(), Vec3(0, 0, 10));
    group->AddMember(&enemy->transform(), 3, 1);
    // Weighted mean: (0 * 1 + 4 * 3) / (1 + 3) = 3.
    EXPECT_EQ(group->Center(), Vec3(3, 0, 10));
    // The enemy reaches only 1 + 1 = 2 m from the centre, so the hero decides.
    EXPECT_FLOAT_EQ(group->Radius(), 3.5f);  // the hero, 3 m off the centre, with its 0.5 m

    Camera* cam = MakeCamera();
    cam->gameObject().AddComponent<CameraBrain>();
    VirtualCamera& v = MakeVirtual("Follow", {}, 10);
    v.follow = Ref<Transform>(&hero->transform());
    v.followOffset = {0, 0, -5};
    v.lookAt = Ref<Transform>(&group->transform());
    // Activated after follow, offset and aim are set, so the first frame has the whole setup.
    v.gameObject().SetActive(true);
    Step();
    // The hero's (0, 0, 10) plus the offset (0, 0, -5).
    EXPECT_EQ(cam->transform().position(), Vec3(0, 0, 5));
    // Aiming at the group means aiming at its centre: from (0, 0, 5) to (3, 0, 10) is 3 across and
    // 5 ahead.
    EXPECT_NEAR(cam->transform().eulerAngles().y, 30.96f, 0.01f);  // atan2(3, 5)

    Object::Destroy(enemy);
    Step();
    EXPECT_EQ(group->Center(), Vec3(0, 0, 10));  // the destroyed target is skipped
    EXPECT_NEAR(cam->transform().eulerAngles().y, 0.f, 0.01f);
    // An inactive target counts as not live at once, with no frame needed. With none left, the
    // centre falls back to the group's own position instead of dividing by a zero weight.
    hero->SetActive(false);
    EXPECT_FALSE(group->HasLiveTargets());
    EXPECT_EQ(group->Center(), group->transform().position());
}

TEST_F(CameraRigTest, AnImpulseOnADrivenCameraRidesOnEachCutAndEndsOnTheVirtualPose) {
    Camera* cam = MakeCamera();
    cam->gameObject().AddComponent<CameraBrain>();
    cam->gameObject().AddComponent<CameraImpulseListener>();
    MakeVirtual("Rig", {0, 5, 0}, 10, true);
    auto* source = GameObject::Create("Fist")->AddComponent<CameraImpulseSource>();
    Step();
    source->Generate();
    // The brain writes the virtual pose anew each frame, so offsets are measured from that pose.
    const std::vector<Vec3> offsets = Offsets(*cam, {0, 5, 0}, 24);
    for (size_t i = 0; i < offsets.size(); ++i) {
        // The whole impulse on top of each cut (not its change since the last frame).
        const float t = static_cast<float>(i + 1) / 60.f;
        // Falls in a straight line from 1 to 0 over the duration and is squared below. The clamp
        // matters after the end, where squaring a negative value would bring the shake back.
        const float fade = std::max(0.f, 1.f - t / source->duration);
        const float expected = source->velocity.y * std::sin(2.f * 3.14159265f * source->frequency * t) * fade * fade;
        EXPECT_NEAR(offsets[i].y, expected, 1e-4f) << i;
    }
    EXPECT_GT(Largest(offsets), 0.1f);
    EXPECT_EQ(cam->transform().position(), Vec3(0, 5, 0));
}

}  // namespace
