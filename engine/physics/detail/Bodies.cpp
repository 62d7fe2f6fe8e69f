// The world's bodies: registration, kind, settings and mass properties, and
// the velocity limits applied inside the step.
#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

// Bullet lets a body fall asleep only after both its linear and its angular speed have stayed
// under these limits for a while.
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s
// Mass is raised to at least this before it reaches Bullet, because Bullet reads a mass of 0 as a
// static body.
constexpr float kMinMass = 1e-7f;      // kg

}  // namespace

// Registers a body once; a second call returns at the slot check. The kind flags go on before the
// body joins the Bullet world, since joining sorts bodies by them, and the settings go on after,
// since joining can write the world's gravity into the body.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.slot_ >= 0) return;
    int slot = NewBodySlot();
    BodyEntry& b = bodies_[slot];
    b = BodyEntry{};
    b.ref = Ref<Rigidbody>(&rb);
    b.id = rb.instanceId();
    b.live = true;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    b.empty = std::make_unique<btEmptyShape>();
    // The body starts with an empty shape and a placeholder inertia; massDirty, set below, asks
    // for the real values. There is no motion state, so poses are written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, kMinMass), nullptr, b.empty.get(),
                                                  btVector3(1, 1, 1));
    info.m_linearDamping = 0;  // drag is ours (1 / (1 + drag dt))
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(kBodyObject);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btTransform pose = ObjectPose(rb.transform());
    // This is the object's own pose; ApplyMassProps writes it again with the centre of mass offset
    // applied.
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.version = rb.transform().version();
    b.kinematic = rb.isKinematic_;
    rb.slot_ = slot;
    IndexBody(rb, slot, true);
    ApplyBodyKind(b, rb);
    bullet().addRigidBody(b.body.get(), 1, -1);
    ApplyBodySettings(b, rb);
    // The stored velocities move into Bullet and the component's copies are cleared, so the same
    // values are not applied twice.
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.velocity_ = Vec3::zero();
    rb.angularVelocity_ = Vec3::zero();
    // Colliders registered before this body may now belong to it, so they are looked at again.
    MarkSubtreeColliders(rb.gameObject());
    // A body above it or below it in the tree: poses are then written back parents first.
    for (const Transform* t = rb.transform().parent(); t && !nestedBodies_; t = t->parent()) {
        nestedBodies_ = t->gameObject().GetComponent<Rigidbody>() != nullptr;
    }
    // The flag is never cleared here, so the walk over the subtree runs only while no nesting has
    // been found. The walk visits the root too, which must not count as nested in itself.
    if (!nestedBodies_) {
        rb.gameObject().ForEachInTree([&](GameObject& g) {
            if (&g != &rb.gameObject() && g.GetComponent<Rigidbody>()) nestedBodies_ = true;
        });
    }
    b.massDirty = true;
    dirty_ = true;
}

// Undoes AddBody, and does nothing for a body that is not registered. Whatever points at the
// Bullet body leaves before the entry that owns it is reset.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = Body(rb);
    if (!b) return;
    int slot = rb.slot_;
    DetachJointsOf(slot);  // constraints point at the body: they leave first
    // Iterating over a copy keeps the loop valid when DetachCollider edits the body's own list.
    std::vector<int> attached = b->colliders;
    for (int s : attached) {
        DetachCollider(s);
        colliders_[s].recheck = true;
    }
    bullet().removeRigidBody(b->body.get());
    // Resetting the entry frees the Bullet body and its shapes, so it must follow removeRigidBody:
    // the world holds only a raw pointer.
    bodies_[slot] = BodyEntry{};
    freeBodies_.push_back(slot);
    IndexBody(rb, slot, false);
    rb.slot_ = -1;
    dirty_ = true;
}

// A slot counts only if its entry still refers to this very body, so a stale or reused slot gives
// null. The pointer leads into bodies_, so don't hold it across anything that can resize that
// list.
BodyEntry* PhysicsWorld::Body(const Rigidbody& rb) {
    int s = rb.slot_;
    if (s < 0 || s >= static_cast<int>(bodies_.size()) || bodies_[s].ref.get() != &rb) return nullptr;
    return &bodies_[s];
}

// The walk does not stop at nested bodies: registered colliders below them are marked too.
// Colliders without an entry are skipped.
void PhysicsWorld::MarkSubtreeColliders(GameObject& root) {
    root.ForEachInTree([&](GameObject& g) {
        for (const auto& comp : g.components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && ColliderOf(*c)) colliders_[c->slot_].recheck = true;
        }
    });
    dirty_ = true;
}

// Puts the compound on the body once it has children and the empty shape back when the last one
// leaves.
void PhysicsWorld::SwapBodyShape(BodyEntry& b) {
    btCollisionShape* want = b.compound->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(b.compound.get())
                                                                 : static_cast<btCollisionShape*>(b.empty.get());
    if (b.body->getCollisionShape() == want) return;
    // Leaving and rejoining makes Bullet drop the contacts cached for the old shape and build a
    // new broadphase entry.
    bullet().removeRigidBody(b.body.get());
    b.body->setCollisionShape(want);
    bullet().addRigidBody(b.body.get(), 1, -1);
    // Rejoining can overwrite the body's gravity, so the settings are applied again.
    if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
}

void PhysicsWorld::BodyKindChanged(Rigidbody& rb) {
    BodyEntry* b = Body(rb);
    if (!b) return;
    // The kind may change only while the body is out of the world, because Bullet files it as
    // moving or static when it joins.
    bullet().removeRigidBody(b->body.get());
    b->kinematic = rb.isKinematic_;
    ApplyBodyKind(*b, rb);
    bullet().addRigidBody(b->body.get(), 1, -1);
    ApplyBodySettings(*b, rb);
    // A kinematic body carries zero mass and a dynamic one its real mass, so switching either way
    // needs ApplyMassProps.
    b->massDirty = true;
    dirty_ = true;
    // Kinematic pieces (triggers, meshes) pair differently now.
    for (int s : b->colliders) colliders_[s].recheck = true;
}

// Only marks the body, so several changes before the next sync cost one recomputation.
void PhysicsWorld::BodyMassChanged(Rigidbody& rb) {
    if (BodyEntry* b = Body(rb)) {
        b->massDirty = true;
        dirty_ = true;
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (BodyEntry* b = Body(rb)) ApplyBodySettings(*b, rb);
}

void PhysicsWorld::ApplyBodyKind(BodyEntry& b, Rigidbody& rb) {
    btRigidBody& body = *b.body;
    if (!b.kinematic && body.isStaticObject()) {
        // A kinematic body carries Bullet's zero mass, which marks it static,
        // and Bullet only moves a body that was not static when it joined the
        // world: give it a mass before it joins again (the real mass
        // properties follow at the next sync).
        body.setMassProps(std::max(rb.mass_, kMinMass), btVector3(1, 1, 1));
    }
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must never fall asleep, or its moves would stop affecting what it
        // touches.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The forced call is needed because Bullet's ordinary setter ignores a change away from
        // DISABLE_DEACTIVATION.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

// Copies the component's settings into the entry and the Bullet body. It can be repeated freely,
// and must be after each addRigidBody.
void PhysicsWorld::ApplyBodySettings(BodyEntry& b, Rigidbody& rb) {
    btRigidBody& body = *b.body;
    b.maxAngular = rb.maxAngularVelocity_;
    b.detection = rb.detection_;
    b.interpolate = rb.interpolation_ == RigidbodyInterpolation::Interpolate;
    // Keeps the rotation bits themselves, so the value serves both as a yes/no test and as the
    // mask of frozen axes.
    b.freezeRotation = static_cast<int>(rb.constraints_) & static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (rb.useGravity_ && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // The flag stops Bullet from handing the world's gravity back to this body when it rejoins
        // or when that gravity changes.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    auto freeze = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints_, f) ? 0.f : 1.f; };
    // Position freezes act on world axes through the linear factor. Rotation freezes act on the
    // object's axes, so they are kept by zeroed inertia in ApplyMassProps and by the projection in
    // LimitVelocities.
    body.setLinearFactor(btVector3(freeze(RigidbodyConstraints::FreezePositionX),
                                   freeze(RigidbodyConstraints::FreezePositionY),
                                   freeze(RigidbodyConstraints::FreezePositionZ)));
    if (b.freezeRotation) {
        // Gyroscopic terms would turn the body about a frozen axis.
        body.setFlags(body.getFlags() & ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                          BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    } else {
        body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (rb.detection_ != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        float smallest = b.compound->getNumChildShapes() ? (hi - lo)[(hi - lo).minAxis()] : 0.1f;
        // A thinnest side of 0.2 m starts the sweep once a step moves the body more than 0.1 m,
        // with a 0.08 m sphere. The 0.001 floor matters because a threshold of 0 turns the sweep
        // off, as the branch below does on purpose.
        body.setCcdMotionThreshold(std::max(0.001f, smallest * 0.5f));
        body.setCcdSweptSphereRadius(std::max(0.001f, smallest * 0.4f));
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

// Spreads the mass over the solid pieces by volume, as if of one density, derives the centre of
// mass and inertia, lets explicit values override them, and hands the result to Bullet. The body's
// frame sits at the centre of mass along the inertia's axes, so children, joints and pose must
// follow it.
void PhysicsWorld::ApplyMassProps(BodyEntry& b, Rigidbody& rb) {
    b.massDirty = false;
    double mass = std::max(rb.mass_, kMinMass);
    struct Piece {
        double volume;
        btVector3 centre;
        btMatrix3x3 basis;
        btVector3 unit;
    };
    std::vector<Piece> pieces;
    double total = 0;
    for (int s : b.colliders) {
        const ColliderEntry& e = colliders_[s];
        if (!e.compoundChild || e.built.volume <= 0) continue;
        pieces.push_back({e.built.volume, e.inBody * e.built.massCentre, e.inBody.getBasis(), e.built.unitInertia});
        total += e.built.volume;
    }
    btVector3 com(0, 0, 0);
    if (total > 0) {
        double c[3] = {0, 0, 0};
        for (const Piece& p : pieces) {
            for (int i = 0; i < 3; ++i) c[i] += p.volume * p.centre[i];
        }
        // Volumes 1 and 3 centred at x = 0 and x = 4 put the centre at (0 + 12) / 4 = 3.
        com.setValue(float(c[0] / total), float(c[1] / total), float(c[2] / total));
    }
    b.computedCom = FromBt(com);
    // The inertia below is taken about this point, so an explicit centre changes the computed
    // inertia too.
    btVector3 useCom = rb.explicitCom_ ? ToBt(rb.com_) : com;
    // Inertia tensor about the centre of mass, in the object's frame.
    double t[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    if (total > 0) {
        for (const Piece& p : pieces) {
            double m = mass * p.volume / total;
            btVector3 d = p.centre - useCom;
            double dd = d.dot(d);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    double rot = 0;
                    for (int k = 0; k < 3; ++k) rot += double(p.basis[i][k]) * p.unit[k] * p.basis[j][k];
                    // Each piece adds its own inertia turned into the object's axes, plus the
                    // parallel axis term. With mass 8 in the example above, the pieces weigh 2 and
                    // 6 at distances 3 and 1, which adds 2 x 9 + 6 x 1 = 24 about y and z, and
                    // nothing about x.
                    t[i][j] += m * rot + m * ((i == j ? dd : 0) - double(d[i]) * d[j]);
                }
            }
        }
    } else {
        // No solid shape: a 0.5 m ball's worth, so torques still turn it sanely.
        for (int i = 0; i < 3; ++i) t[i][i] = 0.1 * mass;
    }
    double off = std::fabs(t[0][1]) + std::fabs(t[0][2]) + std::fabs(t[1][2]);
    double trace = t[0][0] + t[1][1] + t[2][2];
    // The tolerance is relative to the trace, so it works at any scale. A tensor this close to
    // diagonal keeps the object's own axes.
    if (off <= 1e-7 * trace) {
        b.computedInertia = Vec3(float(t[0][0]), float(t[1][1]), float(t[2][2]));
        b.computedInertiaRotation = Quat::identity();
    } else {
        auto f = [&](int i, int j) { return static_cast<btScalar>(t[i][j]); };
        btMatrix3x3 m{f(0, 0), f(0, 1), f(0, 2), f(1, 0), f(1, 1), f(1, 2), f(2, 0), f(2, 1), f(2, 2)};
        btMatrix3x3 rot;
        rot.setIdentity();
        m.diagonalize(rot, 1e-9f, 32);  // m becomes diagonal: rot * m_old * rot^T
        btQuaternion q;
        rot.getRotation(q);  // from the principal frame to the object's
        b.computedInertia = Vec3(m[0][0], m[1][1], m[2][2]);
        b.computedInertiaRotation = FromBt(q).normalized();
    }
    // Inertia and its rotation are overridden separately; the computed values stay in the entry
    // either way.
    Vec3 inertia = rb.explicitInertia_ ? rb.inertia_ : b.computedInertia;
    Quat inertiaRot = rb.explicitInertiaRotation_ ? rb.inertiaRotation_ : b.computedInertiaRotation;
    btVector3 local = ToBt(inertia);
    btQuaternion frameRot = ToBt(inertiaRot);
    if (b.freezeRotation) {
        // Freezes act about the object's own axes: use its frame, dropping the
        // products of inertia the frozen axes would have coupled.
        btMatrix3x3 r(frameRot);
        btVector3 diag;
        for (int i = 0; i < 3; ++i) {
            double s = 0;
            // Only the diagonal of the tensor turned into the object's axes is kept.
            for (int k = 0; k < 3; ++k) s += double(r[i][k]) * local[k] * r[i][k];
            diag[i] = float(s);
        }
        local = diag;
        frameRot = btQuaternion::getIdentity();
        // Bullet gives a zero moment a zero inverse, so no torque or impulse can turn the body
        // about that axis.
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    }
    btTransform frame(frameRot, useCom);
    if (!SamePose(frame, b.comFrame)) {
        b.comFrame = frame;
        MarkJointsOf(static_cast<int>(&b - bodies_.data()));  // their frames are in the old one
        btTransform inv = frame.inverse();
        // Children are stored relative to the body's frame: with an unrotated centre at (0, 1, 0),
        // a piece at the object's origin goes to (0, -1, 0). The false puts off the bounds, which
        // are rebuilt once after the loop.
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const ColliderEntry* e = Entry(b.compound->getChildShape(i)->getUserIndex());
            if (e) b.compound->updateChildTransform(i, inv * e->inBody, false);
        }
        b.compound->recalculateLocalAabb();
    }
    btTransform pose = ObjectPose(rb.transform()) * b.comFrame;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        b.body->setMassProps(float(mass), local);
    }
    // The world-space inertia depends on both the rotation and the mass, so it is refreshed after
    // both are set.
    b.body->updateInertiaTensor();
    // The sweep sizes come from the compound's box, which may have changed.
    ApplyBodySettings(b, rb);
    if (b.body->getBroadphaseHandle()) bullet().updateSingleAabb(b.body.get());
}

// Moves the body to its object's transform and leaves its velocity alone. The bounds are refreshed
// at once, so queries find it in the new place before the next step.
void PhysicsWorld::TeleportBody(BodyEntry& b, Rigidbody& rb) {
    btTransform pose = ObjectPose(rb.transform()) * b.comFrame;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
    bullet().updateSingleAabb(b.body.get());
}

// Removes spin about frozen axes first and then limits what is left, so frozen spin does not use
// up the limit. Kinematic and sleeping bodies are skipped.
void PhysicsWorld::LimitVelocities() {
    for (BodyEntry& b : bodies_) {
        if (!b.live || b.kinematic) continue;
        btRigidBody& body = *b.body;
        if (!body.isActive()) continue;
        btVector3 w = body.getAngularVelocity();
        if (b.freezeRotation) {
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            // The transpose undoes the rotation. With a rotation freeze ApplyMassProps leaves the
            // body's frame unrotated against the object's, so these are the object's axes.
            btVector3 local = basis.transpose() * w;
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
            w = basis * local;
        }
        float len = w.length();
        // Scaling keeps the axis of the spin: a limit of 7 halves a spin of 14. A negative limit
        // means none, and 0 stops the spin.
        if (b.maxAngular >= 0 && len > b.maxAngular && len > 0) w *= b.maxAngular / len;
        body.setAngularVelocity(w);
    }
}

// Returns `w` without its part about the frozen axes and changes nothing on the body. With Y
// frozen on an unrotated body, (1, 2, 3) becomes (1, 0, 3).
btVector3 PhysicsWorld::ProjectFrozen(const BodyEntry& b, const btVector3& w) const {
    if (!b.freezeRotation) return w;
    const btMatrix3x3& basis = b.body->getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * w;
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    return basis * local;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    // Stored first, because ApplyBodySettings reads it for each body below.
    gravity_ = g;
    bullet().setGravity(ToBt(g));
    for (BodyEntry& b : bodies_) {
        if (!b.live) continue;
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
        // A sleeping body would otherwise stay at rest under the old gravity.
        b.body->activate(true);
    }
}

}  // namespace engine::detail
