// A headless engine with one fixed step per frame (10 ms), and builders for
// the small worlds the physics tests need.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Headless.h"

namespace physics_test {

using namespace engine;

// One physics callback as a behaviour saw it.
struct Heard {
    std::string what;   // "TriggerEnter", "CollisionStay", ...
    std::string other;  // the other collider's object
    int64_t frame = 0;
    float time = 0;  // fixed time of the step
    Vec3 relativeVelocity;
    Vec3 normal;  // of the first contact
    int contacts = 0;
    Vec3 impulse;
};

// Records every physics callback it receives.
class Recorder : public Behaviour {
public:
    std::vector<Heard> heard;
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& h : heard) n += h.what == what;
        return n;
    }
    int Count(const std::string& what, const std::string& other) const {
        int n = 0;
        for (const auto& h : heard) n += h.what == what && h.other == other;
        return n;
    }

protected:
    void OnTriggerEnter(Collider& c) override { Trigger("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Trigger("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Trigger("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Hit("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Hit("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Hit("CollisionExit", c); }

private:
    static Heard Make(const char* what, std::string other) {
        Heard h;
        h.what = what;
        h.other = std::move(other);
        h.frame = Time::frameCount();
        h.time = Time::time();
        return h;
    }
    void Trigger(const char* what, Collider& c) { heard.push_back(Make(what, c.gameObject().name)); }
    void Hit(const char* what, const Collision& c) {
        Heard h = Make(what, c.gameObject ? c.gameObject->name : "");
        h.relativeVelocity = c.relativeVelocity;
        h.contacts = c.contactCount();
        if (h.contacts > 0) h.normal = c.GetContact(0).normal;
        h.impulse = c.impulse;
        heard.push_back(h);
    }
};

class PhysicsTest : public test::HeadlessTest {
public:
    void SetUp() override {
        frameDelta = 0.01;  // one fixed step per frame
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.01f);
    }

    static GameObject* Object(const std::string& name, Vec3 pos, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent);
        if (parent) {
            g->transform().SetLocalPosition(pos);
        } else {
            g->transform().SetPosition(pos);
        }
        return g;
    }
    static BoxCollider* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false,
                            Transform* parent = nullptr) {
        GameObject* g = Object(name, pos, parent);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return b;
    }
    static SphereCollider* Sphere(const std::string& name, Vec3 pos, float radius, bool trigger = false) {
        GameObject* g = Object(name, pos);
        auto* s = g->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        return s;
    }
    static Rigidbody* Body(Component& c, float mass = 1.f) {
        auto* rb = c.gameObject().AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // Twelve thin boxes "Box1".."Box12" across the x axis at x = 2, 4, ..., 24;
    // those at x = 6 and 14 are triggers, the one at x = 20 is on layer 9.
    static void BoxRow() {
        for (int i = 1; i <= 12; ++i) {
            BoxCollider* b = Box("Box" + std::to_string(i), {2.f * float(i), 0, 0}, {0.5f, 2, 2}, i == 3 || i == 7);
            if (i == 10) b->gameObject().layer = 9;
        }
    }
    // A wide static floor whose top is at y = 0.
    static BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }
};

}  // namespace physics_test
