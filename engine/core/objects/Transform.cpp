/*
 * Keeps each transform's local pose and derives its world pose by walking up the parents.
 * World-space setters convert their input into the parent's space and end in the local setters,
 * which call Touch: it raises one global counter and, while a module tracks moves, lists the
 * transform for the next TakeMoved. Kept world poses and matrices hold only while that counter and
 * the structure stamp stand still, so code that writes the local fields directly must call Touch
 * afterwards. SetParent moves the owning pointer from one sibling list to another.
 */
#include "engine/core/objects/Transform.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace {
uint64_t g_stamp = 0;  // main thread only

// A zero divisor gives 0 instead of infinity, so a flattened axis stays finite: (4, 6, 2) by (2,
// 0, 1) is (2, 0, 2).
Vec3 SafeDiv(Vec3 a, Vec3 s) {
    auto d = [](float x, float y) { return y == 0.f ? 0.f : x / y; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}

// The moved list (main thread only).
constexpr size_t kMaxMoved = 8192;  // beyond this the takers look at everything
struct MovedList {
    // An entry turns null when its transform is destroyed; the others must keep their places,
    // since each listed transform stores its own index.
    std::vector<Transform*> transforms;
    int trackers = 0;
    bool complete = true;
};
MovedList& Moved() {
    static MovedList list;
    return list;
}

}  // namespace

void Transform::Touch() {
    stamp_ = ++g_stamp;
    MovedList& m = Moved();
    if (movedIndex_ >= 0 || m.trackers == 0) return;
    // A transform refused here keeps index -1, and the list stays marked incomplete until the next
    // TakeMoved.
    if (m.transforms.size() >= kMaxMoved) {
        m.complete = false;
        return;
    }
    movedIndex_ = static_cast<int>(m.transforms.size());
    m.transforms.push_back(this);
}

Transform::~Transform() {
    if (movedIndex_ >= 0) Moved().transforms[static_cast<size_t>(movedIndex_)] = nullptr;
}

void Transform::TrackMoves(bool on) {
    MovedList& m = Moved();
    m.trackers += on ? 1 : -1;
    if (m.trackers > 0) return;
    // The last tracker has left, so the list is drained. That resets every movedIndex_; a stale
    // one would make Touch take the transform for listed.
    m.trackers = 0;
    std::vector<Transform*> drop;
    bool complete = true;
    TakeMoved(drop, complete);
}

void Transform::TakeMoved(std::vector<Transform*>& out, bool& complete) {
    MovedList& m = Moved();
    out.clear();
    // The swap empties the shared list and hands it the caller's old buffer for reuse.
    out.swap(m.transforms);
    for (Transform* t : out) {
        if (t) t->movedIndex_ = -1;
    }
    std::erase(out, nullptr);
    // With two trackers, the other one may already have taken moves this caller never saw.
    complete = m.complete && m.trackers <= 1;
    m.complete = true;
}

uint64_t Transform::changeStamp() { return g_stamp; }

// Stamps come from one rising counter, so a change anywhere up the chain becomes the new maximum:
// own 5 and parent 9 give 9, and moving this one at 12 gives 12.
uint64_t Transform::version() const {
    uint64_t v = stamp_;
    for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->stamp_);
    return v;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent_;
    return p ? &p->transform() : nullptr;
}

bool Transform::Kept::Holds() const { return stamp == g_stamp && structure == GameObject::structureStamp(); }

void Transform::Kept::Renew() {
    stamp = g_stamp;
    structure = GameObject::structureStamp();
}

// The recursion stops at the first ancestor whose kept pose still holds.
const Transform::WorldPose& Transform::World() const {
    if (world_.kept.Holds()) return world_;
    if (const Transform* p = parent()) {
        const WorldPose& up = p->World();
        // Scale, then rotate, then move: local (1, 0, 0) under an unrotated parent at (10, 0, 0)
        // with scale 2 lands at (12, 0, 0).
        world_.position = up.position + up.rotation * Vec3::Scale(up.scale, localPosition_);
        world_.rotation = up.rotation * localRotation_;
        world_.scale = Vec3::Scale(up.scale, localScale_);
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    world_.kept.Renew();
    return world_;
}

Vec3 Transform::position() const { return World().position; }

Quat Transform::rotation() const { return World().rotation; }

Vec3 Transform::lossyScale() const { return World().scale; }

void Transform::SetPosition(Vec3 pos) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(const Quat& q) {
    Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? Quat::Inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 pos, const Quat& q) {
    SetPosition(pos);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    const WorldPose& w = World();
    return w.position + w.rotation * Vec3::Scale(w.scale, p);
}

// Undoes TransformPoint in reverse order: with position (10, 0, 0), scale 2 and no rotation, (12,
// 0, 0) becomes (2, 0, 0), then (1, 0, 0).
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return SafeDiv(Quat::Inverse(rotation()) * (p - position()), lossyScale());
}

Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return Quat::Inverse(rotation()) * d; }
Vec3 Transform::TransformVector(Vec3 v) const { return rotation() * Vec3::Scale(lossyScale(), v); }
Vec3 Transform::InverseTransformVector(Vec3 v) const {
    return SafeDiv(Quat::Inverse(rotation()) * v, lossyScale());
}

Mat4 Transform::localToWorldMatrix() const {
    if (matrix_.kept.Holds()) return matrix_.matrix;
    Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    // Multiplying whole matrices keeps the shear of a rotated child under uneven scale, which the
    // separate scale in World() cannot express.
    matrix_.matrix = p ? p->localToWorldMatrix() * local : local;
    matrix_.kept.Renew();
    return matrix_.matrix;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::Translate(Vec3 delta, Space space) {
    // Self turns the delta to the object's axes but leaves it unscaled, so its length stays in
    // world units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulers, Space space) {
    Quat q = Quat::Euler(eulers);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the point: half a turn about y through the origin takes (1, 0, 0) to
    // (-1, 0, 0). The same turn is then applied to the orientation.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform&>(*t);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& kids = gameObject().children_;
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        Log::Warning("GetChild({}) out of range on '{}' ({} children)", index, gameObject().name, kids.size());
        return nullptr;
    }
    return &kids[index]->transform();
}

namespace {
// Gives write access to the list that owns the object. Without a parent the scene is dereferenced,
// so it must not be null.
std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& go, GameObject* parent, Scene* scene) {
    (void)go;
    return parent ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(parent->children())
                  : const_cast<std::vector<std::unique_ptr<GameObject>>&>(scene->roots());
}
}  // namespace

int Transform::GetSiblingIndex() const {
    GameObject& go = gameObject();
    auto& list = SiblingsOf(go, go.parent_, go.scene_);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &go) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& go = gameObject();
    auto& list = SiblingsOf(go, go.parent_, go.scene_);
    int from = GetSiblingIndex();
    // The clamp lets SetAsLastSibling pass a huge index.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts after the removal: moving A to 2 in A B C D gives B C A D.
    list.insert(list.begin() + to, std::move(owned));
}

// Each step takes the first child with a matching name and never backtracks to a namesake. An
// empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : cur->gameObject().children_) {
            if (child->name == part) {
                next = &child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    GameObject* oldParent = go.parent_;
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    // Only a repeated real parent ends here. A root given null again goes on, to the end of its
    // roots or out of a dormant scene.
    if (np == oldParent && np) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused too.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Warning("Cannot parent '{}' under its own descendant '{}'", go.name, np->name);
        return;
    }
    // The world pose must be read before parent_ changes; afterwards it would be worked out from
    // the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = go.activeInHierarchy_;

    Scene* oldScene = go.scene_;
    Scene* newScene = np ? np->scene_ : oldScene;
    // An object detached inside a dormant scene joins the active scene when an engine is running.
    if (!np && oldScene && oldScene->isDormant()) {
        if (Engine* e = Engine::TryCurrent()) newScene = &e->activeScene();
    }
    auto& from = SiblingsOf(go, oldParent, oldScene);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    go.parent_ = np;
    GameObject::StructureChanged();
    if (newScene != oldScene) {
        // Each object stores its own scene, so the whole subtree is updated.
        go.ForEachInTree([&](GameObject& g) { g.scene_ = newScene; });
    }
    SiblingsOf(go, np, newScene).push_back(std::move(owned));

    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            localPosition_ = p->InverseTransformPoint(worldPos);
            localRotation_ = (Quat::Inverse(p->rotation()) * worldRot).normalized();
            // World scale 2 under a parent of scale 4 becomes local 0.5; an axis the parent scales
            // to 0 becomes 0.
            localScale_ = SafeDiv(worldScale, p->lossyScale());
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay, since the new parent alone can move the world pose.
    Touch();
    if (Engine* e = Engine::TryCurrent()) e->OnReparented(go, wasActive);
}

}  // namespace engine
