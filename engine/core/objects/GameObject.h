// Game objects: a name, tag, layer and active flag, an ordered list of
// components (the Transform first) and owned child objects. A scene owns its
// root objects; an object owns its components and children.
//
// SetActive runs the enable/disable callbacks of the whole affected subtree
// before it returns; AddComponent on an active object runs Awake and OnEnable
// before it returns (except while a scene or copy is being built: then the
// whole batch wakes together afterwards).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"

namespace engine {

class Scene;
class ReceiverTable;

class GameObject final : public Object {
public:
    // A new root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    std::string tag = "Untagged";
    LayerNumber layer = 0;  // 0..31; an int to read and write
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Components in order, the Transform first. Pending-destroy ones included.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... A>
    T* AddComponent(A&&... args);

    // Component queries: derived types and interfaces match; pending-destroy
    // components are skipped.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Self, then children depth-first; inactive objects only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self, then ancestors.
    template <class T>
    T* GetComponentInParent() const;

    // The template this object was instantiated from ("" when none) and its
    // per-run instance number.
    const std::string& templateName() const { return templateName_; }
    int templateInstanceNumber() const { return templateNumber_; }

    // Scene-wide finding (every loaded scene, persistent included; active only).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static std::vector<GameObject*> FindObjectsWithName(std::string_view name);

    // Walks this object and its descendants in pre-order.
    template <class F>
    void ForEachInTree(F&& f, bool includeInactive = true);

    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }

    // Changes whenever any object gains or frees a component, changes parent
    // or is freed (never 0): caches of what a component finds on its object
    // or above it (the physics module's body and receiver lists) stay valid
    // while it holds. Marking for destruction does not change it.
    static uint64_t structureStamp();

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class Templates;
    GameObject();

    using DeclareFn = void (*)(ReceiverTable&);
    static void StructureChanged();
    Component* Attach(std::unique_ptr<Component> c, const std::type_info& type, DeclareFn declare);

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    Transform* transform_ = nullptr;  // components_[0]
    GameObject* parent_ = nullptr;    // the owner, or null for a root
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::string templateName_;
    int templateNumber_ = 0;
};

namespace detail {
void DeclareReceiversFor(const std::type_info& type, void (*declare)(ReceiverTable&));
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
template <class T>
T* As(Component* c) {
    if (!c || c->IsPendingDestroy()) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->cloner_ = &detail::CloneComponent<T>;
    DeclareFn declare = nullptr;
    if constexpr (requires(ReceiverTable& t) { T::DeclareReceivers(t); }) {
        declare = [](ReceiverTable& t) { T::DeclareReceivers(t); };
    }
    return static_cast<T*>(Attach(std::move(c), typeid(T), declare));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (T* t = detail::As<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (T* t = detail::As<T>(c.get())) out.push_back(t);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class F>
void GameObject::ForEachInTree(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->ForEachInTree([&](GameObject& g) { g.GetComponents(out); }, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_) {
        if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

namespace engine {

namespace detail {
// Visits every object of the loaded scenes (active scene, then persistent) in
// pre-order; stops when `fn` returns true.
void ForEachLoadedObject(const std::function<bool(GameObject&)>& fn, bool includeInactive);
// The first object named `path` ("Root/Child", "/Root" for a root only) in the
// loaded scenes; inactive ones only on request.
GameObject* FindByPath(std::string_view path, bool includeInactive);
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            found = g.GetComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            g.GetComponents(out);
            return false;
        },
        includeInactive);
    return out;
}

}  // namespace engine
