/*
 * Builds objects from named templates and copies object trees. A template's builder runs on first
 * use to make a prototype in a separate scene, and Instantiate copies that prototype, or any given
 * object, through InstantiateCopy. The copy goes in steps that must keep their order: the object
 * tree, identities for the components, the components themselves, then placement and waking. The
 * identity map filled by the first two steps lets handles inside the source tree point at their
 * counterparts in the copy.
 */
#include "engine/core/objects/Templates.h"

#include <unordered_map>

#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/loop/EngineDetail.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
// Defined in Object.cpp and declared again here, so a changed signature has to be changed in both
// places.
Identity ReserveIdentity();
void ReleaseReserved(Identity id);
void BeginCopy(const std::unordered_map<uint64_t, Identity>* remap);
void EndCopy();
void SetNextIdentity(Identity id);
}  // namespace detail

void Templates::Register(const std::string& name, TemplateBuilder builder) {
    Engine::Current().RegisterTemplate(name, std::move(builder));
}

bool Templates::Exists(const std::string& name) { return Engine::Current().HasTemplate(name); }

GameObject* Templates::Prototype(const std::string& name) { return Engine::Current().TemplatePrototype(name); }

const std::string& Templates::TemplateOf(const GameObject& obj) { return obj.templateName(); }

GameObject* Instantiate(const std::string& templateName, Placement placement) {
    Engine& e = Engine::Current();
    GameObject* proto = e.TemplatePrototype(templateName);
    if (!proto) return nullptr;
    return e.InstantiateCopy(*proto, placement, templateName);
}

GameObject* Instantiate(const GameObject& source, Placement placement) {
    Engine& e = Engine::Current();
    // a copy of a template's own prototype is an instance of that template
    const bool prototype = !source.parent() && source.scene() == &e.prototypeScene();
    return e.InstantiateCopy(source, placement, prototype ? source.name : source.templateName());
}

GameObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent) {
    Placement p;
    p.position = position;
    p.rotation = rotation;
    p.parent = parent;
    // Position and rotation are both set here, so the pose is always explicit and the branch that
    // keeps the source's pose is not used.
    return Instantiate(templateName, p);
}

// ---------------------------------------------------------------------------
// Templates, as the engine keeps them

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    if (auto it = prototypesByName_.find(name); it != prototypesByName_.end()) {
        // Frees the cached prototype so that the next use builds it with the new builder; copies
        // already made are separate objects and stay.
        if (GameObject* p = it->second.get()) FreeObject(*p);
        prototypesByName_.erase(it);
    }
    templates_[name] = std::move(builder);
}

GameObject* Engine::TemplatePrototype(const std::string& name) {
    if (auto it = prototypesByName_.find(name); it != prototypesByName_.end()) {
        // An empty handle means the prototype has been freed, and it is then built again below.
        if (GameObject* p = it->second.get()) return p;
    }
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Log::Warning("No template named '{}'", name);
        return nullptr;
    }
    // This may run in the middle of a scene build or another template's build, so the outer target
    // scene and wake list are set aside and restored afterwards.
    Scene* savedTarget = buildScene_;
    buildScene_ = prototypes_.get();
    std::vector<Ref<GameObject>> outerWake;
    outerWake.swap(wakeRoots_);
    BeginBuild();
    GameObject* root = GameObject::Create(name);
    try {
        it->second(*root);
    } catch (const std::exception& e) {
        Log::Error("Building template '{}' failed: {}", name, e.what());
    }
    wakeRoots_ = std::move(outerWake);  // prototypes never wake
    --buildDepth_;
    buildScene_ = savedTarget;
    // Stored even if the builder threw, so later calls copy the partly built prototype rather than
    // run the builder again.
    prototypesByName_[name] = Ref<GameObject>(root);
    return root;
}


GameObject* Engine::InstantiateCopy(const GameObject& source, const Placement& placement,
                                    const std::string& templateName) {
    struct Pair {
        const GameObject* src;
        GameObject* dst;
    };
    BeginBuild();
    std::vector<Pair> pairs;
    std::unordered_map<uint64_t, detail::Identity> remap;

    // 1. the object tree, with the same names, tags, layers and active flags.
    // The source tree is listed before anything is made: the copy may be
    // placed inside it (a spawner copying itself under itself).
    std::vector<std::pair<const GameObject*, int>> plan;  // object, index of its parent
    // Lists a parent before its children. A root with children A and B, and C under A, gives root
    // -1, A 0, C 1, B 0 as parent indices.
    std::function<void(const GameObject&, int)> listTree = [&](const GameObject& g, int parentIndex) {
        const int self = static_cast<int>(plan.size());
        plan.emplace_back(&g, parentIndex);
        for (auto& child : g.children_) listTree(*child, self);
    };
    listTree(source, -1);
    for (const auto& [src, parentIndex] : plan) {
        const bool isRoot = parentIndex < 0;
        // `pairs` fills in the order of `plan`, so a parent's index in one is valid in the other
        // and its copy already exists.
        Transform* parent = isRoot ? placement.parent : &pairs[static_cast<size_t>(parentIndex)].dst->transform();
        GameObject* dst = GameObject::Create(isRoot ? src->name + "(Clone)" : src->name, parent);
        dst->tag = src->tag;
        dst->layer = src->layer;
        // Written directly rather than through SetActive; the resulting hierarchy state is worked
        // out once for the whole tree at the end.
        dst->activeSelf_ = src->activeSelf_;
        Transform& st = src->transform();
        Transform& dt = dst->transform();
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        dt.ForgetWorld();
        remap[src->identity().key()] = dst->identity();
        // The transform came with the new object, so it is mapped here and the component loops
        // below start at 1.
        remap[st.identity().key()] = dt.identity();
        pairs.push_back({src, dst});
    }
    GameObject* root = pairs.front().dst;
    // Applies only when the caller gave neither position nor rotation. Scale is not adjusted, so
    // the copy keeps the source's local scale under the new parent.
    if (placement.parent && !placement.position && !placement.rotation && placement.worldPositionStays) {
        // keep the source's world pose under the new parent
        Transform& t = root->transform();
        t.SetPosition(source.transform().position());
        t.SetRotation(source.transform().rotation());
    }

    // 2. identities for every component of the copy, so handles can point at them
    std::vector<std::pair<const Component*, detail::Identity>> reserved;
    for (const Pair& p : pairs) {
        for (size_t i = 1; i < p.src->components_.size(); ++i) {
            const Component* c = p.src->components_[i].get();
            if (c->IsPendingDestroy()) continue;
            detail::Identity id = detail::ReserveIdentity();
            remap[c->identity().key()] = id;
            reserved.emplace_back(c, id);
        }
    }

    // 3. component copies, with handles into the source tree re-pointed
    size_t next = 0;
    detail::BeginCopy(&remap);
    for (const Pair& p : pairs) {
        for (size_t i = 1; i < p.src->components_.size(); ++i) {
            const Component* c = p.src->components_[i].get();
            // Must skip exactly what the reserving loop skipped, or `next` would pair components
            // with the wrong identities.
            if (c->IsPendingDestroy()) continue;
            detail::Identity id = reserved[next++].second;
            std::unique_ptr<Component> copy;
            if (c->cloner_) {
                detail::SetNextIdentity(id);
                try {
                    copy = c->cloner_(*c);
                } catch (const std::exception& ex) {
                    Log::Error("Copying {} of '{}' failed: {}", c->className(), p.src->name, ex.what());
                }
                // If the cloner threw before building its object, the identity is still waiting
                // and would go to the next unrelated object.
                detail::SetNextIdentity({});
            }
            if (!copy) {
                // Releasing raises the slot's generation, so handles in the copy that were
                // re-pointed at this component read empty.
                detail::ReleaseReserved(id);
                Log::Once("copy." + c->className(), "{} cannot be copied; '{}' is instantiated without it",
                          c->className(), p.src->name);
                continue;
            }
            // Passed on so that the copy can itself be copied later.
            copy->cloner_ = c->cloner_;
            copy->gameObject_ = p.dst;
            if (Behaviour* b = detail::AsBehaviour(*copy)) {
                b->executionOrder_ = static_cast<const Behaviour*>(c)->executionOrder_;
            }
            p.dst->components_.push_back(std::move(copy));
            GameObject::StructureChanged();
        }
    }
    // Ends re-pointing before placement and waking; otherwise handles copied by ordinary code
    // would be redirected into the new tree as well.
    detail::EndCopy();

    Transform& t = root->transform();
    // Applied after the components are in place, and each on its own: giving only a position
    // leaves the rotation copied from the source.
    if (placement.position) t.SetPosition(*placement.position);
    if (placement.rotation) t.SetRotation(*placement.rotation);
    root->templateName_ = templateName;
    // Numbers the instances of each template separately; a copy without a template name gets no
    // number.
    if (!templateName.empty()) root->templateNumber_ = ++templateCounters_[templateName];

    // the copy was made outside any dormant scene flag: refresh and wake it
    std::vector<GameObject*> activated, deactivated;
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    std::function<void(GameObject&, bool)> refresh = [&](GameObject& g, bool pa) {
        // An inactive parent switches off everything below it: a child with its own flag set still
        // ends up inactive in the hierarchy.
        g.activeInHierarchy_ = pa && g.activeSelf_ && g.scene_ && !g.scene_->isDormant();
        for (auto& c : g.children_) refresh(*c, g.activeInHierarchy_);
    };
    refresh(*root, parentActive);
    // The root is queued before EndBuild closes the build opened at the top.
    wakeRoots_.emplace_back(root);
    EndBuild(false);
    return root;
}

}  // namespace engine
