// Who a collider or wheel belongs to and who hears a collider's events are
// remembered between steps: each answer follows components added, marked for
// destruction and freed, and objects moved to another parent, at once.
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class BodyLookupTest : public PhysicsTest {};

}  // namespace

TEST_F(BodyLookupTest, CollidersAndWheelsFollowTheirBody) {
    GameObject* car = Object("Car", {0, 5, 0});
    BoxCollider* piece = Box("Piece", {0, 0, 0}, {1, 1, 1}, false, &car->transform());
    auto* wheel = piece->gameObject().AddComponent<WheelCollider>();
    EXPECT_EQ(piece->attachedRigidbody(), nullptr);
    EXPECT_EQ(wheel->attachedRigidbody(), nullptr);
    Rigidbody* carBody = car->AddComponent<Rigidbody>();
    EXPECT_EQ(piece->attachedRigidbody(), carBody);
    EXPECT_EQ(wheel->attachedRigidbody(), carBody);
    Rigidbody* own = piece->gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(piece->attachedRigidbody(), own) << "the nearest body";
    EXPECT_EQ(wheel->attachedRigidbody(), own);
    Object::Destroy(own);
    EXPECT_EQ(piece->attachedRigidbody(), carBody) << "a body marked for destruction no longer counts";
    EXPECT_EQ(wheel->attachedRigidbody(), carBody);
    Step(1);
    EXPECT_EQ(piece->attachedRigidbody(), carBody);
    piece->transform().SetParent(nullptr);
    EXPECT_EQ(piece->attachedRigidbody(), nullptr);
    EXPECT_EQ(wheel->attachedRigidbody(), nullptr);
    piece->transform().SetParent(&car->transform());
    EXPECT_EQ(piece->attachedRigidbody(), carBody);
}

TEST_F(BodyLookupTest, TriggerReceiversFollowComponentsAndParents) {
    Box("Zone", {0, 0, 0}, {10, 10, 10}, true);
    GameObject* car = Object("Car", {0, 0, 0});
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    BoxCollider* piece = Box("Piece", {0, 0, 0}, {1, 1, 1}, false, &car->transform());
    Step(2);
    // Receivers added while the pair stays, on the piece and on the body's object.
    auto* pieceHeard = piece->gameObject().AddComponent<Recorder>();
    Step(1);
    EXPECT_EQ(pieceHeard->Count("TriggerStay", "Zone"), 1);
    auto* carHeard = car->AddComponent<Recorder>();
    Step(1);
    EXPECT_EQ(pieceHeard->Count("TriggerStay", "Zone"), 2);
    EXPECT_EQ(carHeard->Count("TriggerStay", "Zone"), 1);
    // A destroyed receiver hears nothing more; the others go on.
    Object::Destroy(pieceHeard);
    auto* second = piece->gameObject().AddComponent<Recorder>();
    Step(2);
    EXPECT_EQ(second->Count("TriggerStay", "Zone"), 2);
    EXPECT_EQ(carHeard->Count("TriggerStay", "Zone"), 3);
    // Moved under another body: that body's object hears, the old one no more.
    GameObject* van = Object("Van", {0, 0, 0});
    van->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* vanHeard = van->AddComponent<Recorder>();
    piece->transform().SetParent(&van->transform());
    const int carBefore = static_cast<int>(carHeard->heard.size());
    Step(3);
    EXPECT_EQ(static_cast<int>(carHeard->heard.size()), carBefore);
    EXPECT_GE(vanHeard->Count("TriggerStay", "Zone"), 2);
    EXPECT_GE(second->Count("TriggerStay", "Zone"), 4);
}
