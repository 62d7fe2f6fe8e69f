// The world's joints: Bullet constraints built from the joint components
// while both bodies are in the world, the rope's distance limits, spring
// forces, and breaking.
//
// Bullet constraints point at their bodies: every constraint on a body leaves
// the world before the body does (DetachJointsOf in RemoveBody), and joints
// waiting for a body are rebuilt when it is back.
#include <algorithm>
#include <cmath>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
// Sizes the band in which a row exists before the limit is reached. With a maximum of 2 m the row
// appears from 1.999 m, so a body flying outward is already held in the step that would cross the
// limit.
constexpr float kLimitSlop = 0.001f;        // m: a distance limit acts from this close
constexpr float kLimitRecoveryTime = 0.1f;  // s: a broken distance limit closes at excess / this
// Caps the closing speed once the excess passes 2 m (2 / 0.1 = 20), so a badly stretched limit is
// not snapped shut in one step.
constexpr float kLimitRecoverySpeed = 20.f; // m/s, at most

// Keeps two points between a minimum and a maximum distance: one row along
// the line between them, pulling only beyond the maximum and pushing only
// inside the minimum.
class DistanceLimit final : public btTypedConstraint {
public:
    // The CONTACT_CONSTRAINT_TYPE tag is what ApplyJointSprings looks for before it casts a
    // constraint to DistanceLimit, so no other constraint built here may carry it.
    DistanceLimit(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB)
        : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b), pivotA_(pivotA), pivotB_(pivotB) {}

    float minDistance = 0, maxDistance = 0;
    bool hard = true;  // false: a spring acts instead (outside the solver)

    btVector3 WorldA() const { return m_rbA.getCenterOfMassTransform() * pivotA_; }
    btVector3 WorldB() const { return m_rbB.getCenterOfMassTransform() * pivotB_; }
    float Distance() const { return (WorldA() - WorldB()).length(); }

    // Tells the solver how many rows getInfo2 will fill. The tests here and there must stay
    // identical, or the solver would read rows nobody wrote. With equal minimum and maximum both
    // rows are present at that distance. A soft limit asks for none, and neither do two coincident
    // points, which give no direction.
    void getInfo1(btConstraintInfo1* info) override {
        info->m_numConstraintRows = 0;
        info->nub = 0;
        if (!hard) return;
        float d = Distance();
        if (d < 1e-6f) return;
        if (d >= maxDistance - kLimitSlop) ++info->m_numConstraintRows;
        if (minDistance > 0 && d <= minDistance + kLimitSlop) ++info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override {
        btVector3 pa = WorldA(), pb = WorldB();
        btVector3 line = pa - pb;
        float d = line.length();
        if (d < 1e-6f) return;
        // Points from B towards A, so a positive speed along it means the points separate. The
        // signs of the Jacobians and of the impulse limits below rest on this.
        btVector3 n = line / d;
        btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
        btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
        int row = 0;
        auto write = [&](float limit, btScalar lower, btScalar upper) {
            // Rows of one constraint lie rowskip scalars apart in the solver's arrays, so the
            // second row starts at rowskip and not at 3 or 4.
            int at = row * info->rowskip;
            btVector3 angA = ra.cross(n), angB = rb.cross(n);
            for (int k = 0; k < 3; ++k) {
                info->m_J1linearAxis[at + k] = n[k];
                info->m_J1angularAxis[at + k] = angA[k];
                info->m_J2linearAxis[at + k] = -n[k];
                info->m_J2angularAxis[at + k] = -angB[k];
            }
            // The error is given as a wanted speed along the line. At 2.5 m with a maximum of 2 m
            // it is (2 - 2.5) / 0.1 = -5 m/s, closing. At 1.9995 m it is +0.005 m/s, which still
            // lets the points drift out to the limit.
            float speed = std::clamp((limit - d) / kLimitRecoveryTime, -kLimitRecoverySpeed, kLimitRecoverySpeed);
            info->m_constraintError[at] = speed;
            info->m_lowerLimit[at] = lower;
            info->m_upperLimit[at] = upper;
            ++row;
        };
        // An impulse range of minus infinity to 0 can pull A towards B but cannot push it away;
        // the minimum row below uses the opposite range.
        if (d >= maxDistance - kLimitSlop) write(maxDistance, -SIMD_INFINITY, 0);
        if (minDistance > 0 && d <= minDistance + kLimitSlop) write(minDistance, 0, SIMD_INFINITY);
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 pivotA_, pivotB_;  // in the bodies' centre-of-mass frames
};

// A rotation whose `column` axis is `axis`, the others picked from it.
btQuaternion AxisFrame(Vec3 axis, int column) {
    btVector3 a = ToBt(axis.sqrMagnitude() > 1e-12f ? axis.normalized() : Vec3::right());
    btVector3 u, v;
    btPlaneSpace1(a, u, v);
    btMatrix3x3 m;
    btVector3 cols[3];
    cols[column] = a;
    cols[(column + 1) % 3] = u;
    cols[(column + 2) % 3] = v;
    m.setValue(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(), cols[0].z(), cols[1].z(),
               cols[2].z());
    btQuaternion q;
    m.getRotation(q);
    return q;
}

// Bullet's hinge turns about its frames' z axis, the cone-twist joint twists about x.
int AxisColumn(Joint::Kind kind) { return kind == Joint::Kind::Hinge ? 2 : 0; }

// Copies the joint's limit settings into a live constraint, both on building and on later edits.
// The casts are unchecked: the constraint must be of the type BuildJoint makes for this joint's
// kind.
void ApplyLimits(const Joint& joint, btTypedConstraint& c) {
    switch (joint.kind()) {
        case Joint::Kind::Spring: {
            const auto& s = static_cast<const SpringJoint&>(joint);
            auto& limit = static_cast<DistanceLimit&>(c);
            limit.minDistance = std::max(0.f, s.minDistance());
            // Raises the maximum to at least the minimum, so the two limits cannot fight: minimum
            // 3 with maximum 1 acts as a rod of length 3.
            limit.maxDistance = std::max(limit.minDistance, s.maxDistance());
            // With a spring constant above zero the solver rows are switched off and
            // ApplyJointSprings produces the force instead; the two never act together.
            limit.hard = s.spring() <= 0;
            break;
        }
        case Joint::Kind::Hinge: {
            const auto& h = static_cast<const HingeJoint&>(joint);
            auto& hinge = static_cast<btHingeConstraint&>(c);
            if (h.useLimits()) {
                hinge.setLimit(h.limits().min * kDegToRad, h.limits().max * kDegToRad);
            } else {
                hinge.setLimit(1, -1);  // lower above upper: free
            }
            break;
        }
        case Joint::Kind::Character: {
            const auto& cj = static_cast<const CharacterJoint&>(joint);
            static_cast<btConeTwistConstraint&>(c).setLimit(cj.swing1Limit() * kDegToRad, cj.swing2Limit() * kDegToRad,
                                                           cj.twistLimit() * kDegToRad);
            break;
        }
        case Joint::Kind::Fixed: break;
    }
}

}  // namespace

// Registers the joint without building anything; dirty_ makes the next Sync take its full pass,
// where SyncJoints builds the constraint. A joint that already has a slot is left alone.
void PhysicsWorld::AddJoint(Joint& j) {
    if (j.slot_ >= 0) return;
    int slot;
    if (!freeJoints_.empty()) {
        slot = freeJoints_.back();
        freeJoints_.pop_back();
    } else {
        slot = static_cast<int>(joints_.size());
        joints_.emplace_back();
    }
    // Taken after any growth of joints_, which may move the entries.
    JointEntry& e = joints_[slot];
    e = JointEntry{};
    e.ref = Ref<Joint>(&j);
    e.live = true;
    j.slot_ = slot;
    dirty_ = true;
}

// The constraint leaves the world at once, so this needs no Sync. The slot counts as the joint's
// own only if the entry there still refers to it, which stops a stale slot number from freeing
// another joint's entry; the lookups below test the same.
void PhysicsWorld::RemoveJoint(Joint& j) {
    int slot = j.slot_;
    if (slot < 0 || slot >= static_cast<int>(joints_.size()) || joints_[slot].ref.get() != &j) return;
    DetachJoint(joints_[slot]);
    joints_[slot] = JointEntry{};
    freeJoints_.push_back(slot);
    j.slot_ = -1;
}

const JointEntry* PhysicsWorld::JointOf(const Joint& j) const {
    int slot = j.slot_;
    if (slot < 0 || slot >= static_cast<int>(joints_.size()) || joints_[slot].ref.get() != &j) return nullptr;
    return &joints_[slot];
}

// With rebuild set, the constraint is replaced at the next Sync; otherwise the new limits go
// straight into the live one. A joint still waiting for a body needs nothing, because BuildJoint
// reads the settings when it runs.
void PhysicsWorld::JointChanged(const Joint& j, bool rebuild) {
    int slot = j.slot_;
    if (slot < 0 || slot >= static_cast<int>(joints_.size()) || joints_[slot].ref.get() != &j) return;
    JointEntry& e = joints_[slot];
    if (rebuild) {
        e.rebuild = true;
        dirty_ = true;
    } else if (e.constraint) {
        ApplyLimits(j, *e.constraint);
        // A sleeping body is not solved and would ignore the new limits until something else woke
        // it.
        if (e.bodyA >= 0) bodies_[e.bodyA].body->activate(true);
    }
}

// Takes the constraint out of the world before destroying it, since the world holds a bare
// pointer. The entry stays live, so SyncJoints will try to build it again.
void PhysicsWorld::DetachJoint(JointEntry& j) {
    if (!j.constraint) return;
    bullet().removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = -1;
}

void PhysicsWorld::DetachJointsOf(int bodySlot) {
    for (JointEntry& j : joints_) {
        // The slot comparison has to come before DetachJoint, which resets both body slots to -1.
        if (!j.live || !j.constraint || (j.bodyA != bodySlot && j.bodyB != bodySlot)) continue;
        DetachJoint(j);
        j.rebuild = true;
    }
}

// Leaves the present constraint working and just marks it. It does not set dirty_, so the
// replacement waits for the next full pass of Sync.
void PhysicsWorld::MarkJointsOf(int bodySlot) {
    for (JointEntry& j : joints_) {
        if (j.live && j.constraint && (j.bodyA == bodySlot || j.bodyB == bodySlot)) j.rebuild = true;
    }
}

// Visits joints without a constraint as well as marked ones, so a joint waiting for its body is
// tried again in each full pass.
void PhysicsWorld::SyncJoints() {
    for (JointEntry& j : joints_) {
        if (!j.live || (j.constraint && !j.rebuild)) continue;
        if (Joint* joint = j.ref.get()) BuildJoint(j, *joint);
    }
}

// Builds the constraint from the joint's settings and the current transforms. When a body is
// absent it returns with the entry unbuilt, to be retried by SyncJoints.
void PhysicsWorld::BuildJoint(JointEntry& j, Joint& joint) {
    DetachJoint(j);
    j.rebuild = false;
    BodyEntry* a = nullptr;
    if (Rigidbody* rb = joint.gameObject().GetComponent<Rigidbody>()) {
        a = Body(*rb);
    } else {
        Log::Once("JointWithoutBody", "Joint on '{}' has no Rigidbody on its object; it waits for one",
                  joint.gameObject().name);
    }
    if (!a) return;  // waits for its body
    BodyEntry* b = nullptr;
    // A null handle means the joint is tied to the world. A handle that is set but whose object is
    // gone counts as waiting, so losing the connected body does not pin the joint to the world.
    if (!joint.connectedBody_.isNull()) {
        Rigidbody* other = joint.connectedBody_.get();
        if (!other || !(b = Body(*other))) return;  // waits for the connected body
        if (b == a) {
            Log::Once("JointOnItself", "Joint on '{}' is connected to its own body; it does nothing",
                      joint.gameObject().name);
            return;
        }
    }
    const Transform& t = joint.transform();
    // The joint's axis is turned by the object's rotation, while the anchor also goes through its
    // scale by way of TransformPoint.
    btTransform objA = ObjectPose(a->ref->transform());
    btTransform frameWorld(objA.getRotation() * AxisFrame(joint.axis_, AxisColumn(joint.kind())),
                           ToBt(t.TransformPoint(joint.anchor_)));
    // The connected side's frame, kept in the joint so a rebuild (a pool
    // bringing the bodies back) keeps the reference pose.
    if (!joint.configured_) {
        if (b) {
            const Transform& tb = b->ref->transform();
            // An anchor the user gave is kept when autoConfigure_ is off; the relative rotation is
            // recorded either way.
            if (joint.autoConfigure_) joint.connectedAnchor_ = tb.InverseTransformPoint(FromBt(frameWorld.getOrigin()));
            joint.connectedRotation_ = tb.rotation().inverse() * FromBt(frameWorld.getRotation());
        } else {
            if (joint.autoConfigure_) joint.connectedAnchor_ = FromBt(frameWorld.getOrigin());
            joint.connectedRotation_ = FromBt(frameWorld.getRotation());
        }
        joint.configured_ = true;
    }
    // Bullet measures constraint frames from the centre of mass, not from the object's origin.
    // With the centre at (0, 1, 0), no rotation and an anchor at (0, 3, 0), the frame's origin
    // becomes (0, 2, 0).
    btTransform inA = (objA * a->comFrame).inverse() * frameWorld;
    btTransform inB;
    // Bullet's shared static body, which sits at the origin, so world coordinates serve directly
    // as its local frame below.
    btRigidBody* bodyB = &btTypedConstraint::getFixedBody();
    if (b) {
        const Transform& tb = b->ref->transform();
        // Uses the recorded connected frame and not the present anchor position, so bodies that
        // drifted apart before a rebuild are drawn back to their reference pose.
        btTransform worldB(ToBt(tb.rotation() * joint.connectedRotation_), ToBt(tb.TransformPoint(joint.connectedAnchor_)));
        inB = (ObjectPose(tb) * b->comFrame).inverse() * worldB;
        bodyB = b->body.get();
    } else {
        inB = btTransform(ToBt(joint.connectedRotation_), ToBt(joint.connectedAnchor_));
    }
    btRigidBody& bodyA = *a->body;
    switch (joint.kind()) {
        case Joint::Kind::Spring:
            j.constraint = std::make_unique<DistanceLimit>(bodyA, *bodyB, inA.getOrigin(), inB.getOrigin());
            break;
        case Joint::Kind::Hinge:
            j.constraint = std::make_unique<btHingeConstraint>(bodyA, *bodyB, inA, inB, false);
            break;
        case Joint::Kind::Fixed: j.constraint = std::make_unique<btFixedConstraint>(bodyA, *bodyB, inA, inB); break;
        case Joint::Kind::Character:
            j.constraint = std::make_unique<btConeTwistConstraint>(bodyA, *bodyB, inA, inB);
            break;
    }
    ApplyLimits(joint, *j.constraint);
    j.feedback = std::make_unique<btJointFeedback>();
    // The constraint keeps a bare pointer to the feedback, so the entry owns both and the
    // constraint is detached before its feedback is replaced.
    j.constraint->setJointFeedback(j.feedback.get());
    j.constraint->enableFeedback(true);
    // Bullet's second argument disables collision between the linked bodies, hence the negation.
    bullet().addConstraint(j.constraint.get(), !joint.enableCollision_);
    // Slots are stored in place of pointers because bodies_ may move its entries when it grows. A
    // slot of -1 for B stands for the world.
    j.bodyA = static_cast<int>(a - bodies_.data());
    j.bodyB = b ? static_cast<int>(b - bodies_.data()) : -1;
    bodyA.activate(true);
    if (b) bodyB->activate(true);
}

// Runs once per step, after PreStep and before Bullet steps, so the forces count in that step. The
// force depends on the distance outside the minimum and maximum; between them neither spring nor
// damper acts.
void PhysicsWorld::ApplyJointSprings() {
    for (JointEntry& j : joints_) {
        if (!j.constraint || j.constraint->getConstraintType() != CONTACT_CONSTRAINT_TYPE) continue;
        auto& limit = static_cast<DistanceLimit&>(*j.constraint);
        auto* joint = static_cast<SpringJoint*>(j.ref.get());
        if (limit.hard || !joint) continue;
        btRigidBody& a = limit.getRigidBodyA();
        btRigidBody& b = limit.getRigidBodyB();
        btVector3 pa = limit.WorldA(), pb = limit.WorldB();
        btVector3 line = pa - pb;
        float d = line.length();
        if (d < 1e-6f) continue;
        float excess = d > limit.maxDistance ? d - limit.maxDistance : d < limit.minDistance ? d - limit.minDistance : 0;
        if (excess == 0) continue;
        btVector3 n = line / d;
        btVector3 ra = pa - a.getCenterOfMassPosition(), rb = pb - b.getCenterOfMassPosition();
        float separating = n.dot(a.getVelocityInLocalPoint(ra) - b.getVelocityInLocalPoint(rb));
        // With spring 50, damper 2, a maximum of 2 m, a distance of 2.5 m and 1 m/s of separation,
        // this is -(25 + 2) = -27 N along the line, pulling A towards B. Inside the minimum the
        // excess is negative and the spring term pushes.
        btVector3 force = n * -(joint->spring() * excess + joint->damper() * separating);
        if (!a.isStaticOrKinematicObject()) {
            a.activate(true);
            a.applyForce(force, ra);
        }
        // Also skips the shared fixed body of a joint tied to the world.
        if (!b.isStaticOrKinematicObject()) {
            b.activate(true);
            b.applyForce(-force, rb);
        }
    }
}

// Reads the load the solver recorded in the step just done and detaches joints over their limit.
// The joint component survives until DeliverJointBreaks, so callbacks do not run here.
void PhysicsWorld::CheckJointBreaks() {
    for (JointEntry& j : joints_) {
        if (!j.constraint || !j.feedback) continue;
        Joint* joint = j.ref.get();
        if (!joint) continue;
        float force = j.feedback->m_appliedForceBodyA.length();
        float torque = j.feedback->m_appliedTorqueBodyA.length();
        // Cleared after reading because Bullet does not solve sleeping islands: an old load would
        // otherwise be read again after each later step.
        j.feedback->m_appliedForceBodyA.setZero();
        j.feedback->m_appliedTorqueBodyA.setZero();
        j.feedback->m_appliedForceBodyB.setZero();
        j.feedback->m_appliedTorqueBodyB.setZero();
        // A load exactly at the limit holds. Either limit alone is enough to break, though the
        // force is what gets reported, even when torque broke the joint.
        if (force <= joint->breakForce_ && torque <= joint->breakTorque_) continue;
        DetachJoint(j);
        brokenJoints_.push_back({j.ref, force});
    }
}

void PhysicsWorld::DeliverJointBreaks() {
    if (brokenJoints_.empty()) return;
    // The list is moved out first, so breaks recorded while the callbacks run wait for the next
    // delivery and do not disturb this loop.
    std::vector<BrokenJoint> broken = std::move(brokenJoints_);
    brokenJoints_.clear();
    Engine* engine = Engine::TryCurrent();
    for (const BrokenJoint& bj : broken) {
        Joint* joint = bj.joint.get();
        if (!joint || joint->IsPendingDestroy()) continue;
        // Handles are gathered before the first call, because a callback may destroy or disable
        // other receivers; each one is checked again just before its turn.
        std::vector<Ref<Behaviour>> targets;
        CollectBehaviours(joint->gameObject(), targets);
        for (const auto& ref : targets) {
            Behaviour* b = ref.get();
            if (!engine || !b || b->IsPendingDestroy() || !b->isActiveAndEnabled()) continue;
            float force = bj.force;
            engine->SafeCall(b, "OnJointBreak", [&] { PhysicsCallbacks::JointBreak(*b, force); });
        }
        // Looked up afresh, since a callback may already have destroyed the joint. The joint is
        // destroyed even when no engine is current and nobody was told.
        if (Joint* still = bj.joint.get()) Object::Destroy(still);
    }
}

// The unit depends on the kind: metres between the anchors for a spring, degrees for a hinge.
// Other kinds, and joints without a constraint, read 0.
float PhysicsWorld::JointReading(const Joint& j) const {
    const JointEntry* e = JointOf(j);
    if (!e || !e->constraint) return 0;
    switch (j.kind()) {
        case Joint::Kind::Spring: return static_cast<const DistanceLimit&>(*e->constraint).Distance();
        case Joint::Kind::Hinge: {
            auto& hinge = static_cast<btHingeConstraint&>(*e->constraint);
            return hinge.getHingeAngle() / kDegToRad;
        }
        default: return 0;
    }
}

// Freed slots stay in the array for reuse, so its size would overstate the number; the live flags
// are counted.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](const BodyEntry& b) { return b.live; }));
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(
        std::count_if(colliders_.begin(), colliders_.end(), [](const ColliderEntry& e) { return e.live; }));
}

// Counts built constraints, so a joint still waiting for a body is registered but not included.
int PhysicsWorld::jointCount() const {
    return static_cast<int>(
        std::count_if(joints_.begin(), joints_.end(), [](const JointEntry& j) { return j.constraint != nullptr; }));
}

}  // namespace engine::detail
