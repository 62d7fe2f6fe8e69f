// Ragdolls built from the test humanoid: settling, posing while kinematic,
// velocities, and pooling in and out of the world.
#include <cmath>

#include "engine/core/HumanoidBones.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Ragdoll.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/TestHumanoid.h"

using namespace engine;
using namespace physics_test;

namespace {

// Builds ragdolls on a test humanoid's skeleton and steps the world to check their bodies, joints,
// poses and speeds. The ragdoll sits on the skeleton root, so its transform moves all the bones,
// while its parent is the whole character, which the pooling test switches on and off. SetPhysical
// changes a ragdoll between simulated and posed from outside, and Named pairs the bones of two
// humanoids by name.
class RagdollTest : public PhysicsTest {
protected:
    // A ragdoll on the humanoid's skeleton root ("metarig").
    static Ragdoll* MakeRagdoll(const std::string& name, Vec3 feet) {
        GameObject* body = test::MakeTestHumanoid(name, feet, false);
        return Ragdoll::Build(body->transform().Find("metarig")->gameObject(), 70, 8);
    }
    // Searches depth first, starting with the given transform itself, and returns the first match
    // or null. Unlike the paths given to Find, it needs no knowledge of where the bone hangs.
    static Transform* Named(Transform& under, const std::string& name) {
        if (under.gameObject().name == name) return &under;
        for (int i = 0; i < under.childCount(); ++i) {
            if (Transform* t = Named(*under.GetChild(i), name)) return t;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(RagdollTest, BuildGivesEachBoneABodyAShapeAndAJoint) {
    Ragdoll* r = MakeRagdoll("Npc", {0, 0, 0});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bones().size(), kHumanBoneCount);
    Rigidbody* hips = r->bone("mixamorig:Hips");
    ASSERT_NE(hips, nullptr);
    // The hips are the root of the joint tree, with no bone above them to connect to. That is why
    // the joint count below is one less than the bone count.
    EXPECT_EQ(hips->GetComponent<CharacterJoint>(), nullptr);
    float mass = 0;
    for (Rigidbody* rb : r->bones()) {
        mass += rb->mass();
        EXPECT_NE(rb->GetComponent<Collider>(), nullptr) << rb->gameObject().name;
        EXPECT_EQ(rb->gameObject().layer, 8);
    }
    EXPECT_NEAR(mass, 70.f, 1e-3f);
    CharacterJoint* knee = r->bone("mixamorig:LeftLeg")->GetComponent<CharacterJoint>();
    ASSERT_NE(knee, nullptr);
    EXPECT_EQ(knee->connectedBody(), r->bone("mixamorig:LeftUpLeg"));
    Step(1);
    EXPECT_EQ(Physics::jointCount(), static_cast<int>(kHumanBoneCount) - 1);
    // No skeleton: nothing is built.
    EXPECT_EQ(Ragdoll::Build(*GameObject::Create("Empty"), 70, 0), nullptr);
}

TEST_F(RagdollTest, DroppedOnAPlaneItSettles) {
    Floor();
    Ragdoll* r = MakeRagdoll("Npc", {0, 0.5f, 0});
    StepSeconds(5.0);
    for (Rigidbody* rb : r->bones()) {
        EXPECT_LT(rb->velocity().magnitude(), 0.1f) << rb->gameObject().name;
        EXPECT_GT(rb->position().y, -0.05f) << rb->gameObject().name;
    }
}

TEST_F(RagdollTest, KinematicItTakesAPoseExactly) {
    Ragdoll* r = MakeRagdoll("Npc", {0, 0, 0});
    r->SetPhysical(false);
    GameObject* posed = test::MakeTestHumanoid("Posed", {10, 0, 0}, false);
    Transform* rig = posed->transform().Find("metarig");
    rig->Find("mixamorig:Hips")->SetLocalRotation(Quat::Euler(0, 30, 0));
    Transform* arm = Named(*rig, "mixamorig:LeftArm");
    ASSERT_NE(arm, nullptr);
    arm->SetLocalRotation(Quat::Euler(0, 0, 70));
    // A moved bone as well as turned ones, so copying rotations alone would not pass.
    rig->Find("mixamorig:Hips/mixamorig:LeftUpLeg")->SetLocalPosition({-0.1f, -0.1f, 0.05f});
    r->CopyPoseFrom(rig->gameObject());
    Step(3);
    // The two characters stand 10 units apart. Adding the offset between their roots leaves only
    // differences in the pose.
    Vec3 shift = rig->position() - r->transform().position();
    for (Rigidbody* rb : r->bones()) {
        Transform* same = Named(*rig, rb->gameObject().name);
        ASSERT_NE(same, nullptr);
        EXPECT_LT((rb->position() + shift - same->position()).magnitude(), 1e-4f) << rb->gameObject().name;
        EXPECT_LT(Quat::Angle(rb->rotation(), same->rotation()), 0.01f) << rb->gameObject().name;
        // Posed ragdolls must have their colliders switched off too.
        EXPECT_FALSE(rb->GetComponent<Collider>()->enabled());
    }
}

TEST_F(RagdollTest, StopAllAfterSetVelocityLeavesEveryBoneAtRest) {
    Ragdoll* r = MakeRagdoll("Npc", {0, 20, 0});
    // Lets the bones start falling, so that SetVelocity has to replace a speed and not just fill
    // in a zero.
    Step(2);
    r->SetVelocity({3, 4, 0});
    // Read back without a step: the write shows at once.
    for (Rigidbody* rb : r->bones()) EXPECT_EQ(rb->velocity(), Vec3(3, 4, 0));
    r->StopAll();
    for (Rigidbody* rb : r->bones()) {
        EXPECT_EQ(rb->velocity(), Vec3::zero());
        EXPECT_EQ(rb->angularVelocity(), Vec3::zero());
    }
}

TEST_F(RagdollTest, PoolingLeavesTheWorldCountsWhereTheyStarted) {
    Floor();
    std::vector<Ragdoll*> pool;
    for (int i = 0; i < 20; ++i) pool.push_back(MakeRagdoll("Npc" + std::to_string(i), {float(i) * 3, 0.2f, 0}));
    Step(1);
    // The baseline is taken after a step, when the world has taken in the new bodies and joints.
    int bodies = Physics::bodyCount(), colliders = Physics::colliderCount(), joints = Physics::jointCount();
    EXPECT_EQ(joints, 20 * (static_cast<int>(kHumanBoneCount) - 1));
    for (int round = 0; round < 100; ++round) {
        for (Ragdoll* r : pool) r->transform().parent()->gameObject().SetActive(false);
        Step(1);
        // Stops at the first round that leaves a joint behind, rather than after all 100.
        ASSERT_EQ(Physics::jointCount(), 0);
        for (Ragdoll* r : pool) r->transform().parent()->gameObject().SetActive(true);
        Step(1);
    }
    EXPECT_EQ(Physics::bodyCount(), bodies);
    EXPECT_EQ(Physics::colliderCount(), colliders);
    EXPECT_EQ(Physics::jointCount(), joints);
}

TEST_F(RagdollTest, PosedKinematicThenPhysicalAgainItFalls) {
    Floor();
    Ragdoll* r = MakeRagdoll("Npc", {0, 0.2f, 0});
    StepSeconds(2.0);
    r->SetPhysical(false);
    // Posed by an animation for a while: the whole body lifted 1 m.
    for (int i = 0; i < 30; ++i) {
        // Thirty moves of 1/30 add up to 1 m. Only the root is written, and the kinematic bones
        // have to follow it.
        r->transform().SetPosition(r->transform().position() + Vec3(0, 1.f / 30.f, 0));
        Step(1);
    }
    const float lifted = r->bone("mixamorig:Hips")->position().y;
    r->SetPhysical(true);
    // The lift ran at 1/30 m per 10 ms step, about 3.3 m/s. Clearing the velocities after the
    // switch makes the fall start from rest.
    r->StopAll();
    StepSeconds(2.0);
    EXPECT_LT(r->bone("mixamorig:Hips")->position().y, lifted - 0.5f);
    for (Rigidbody* rb : r->bones()) EXPECT_LT(rb->velocity().magnitude(), 0.2f) << rb->gameObject().name;
}
