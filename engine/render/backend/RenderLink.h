// The render module's lists of live components (cameras, lights, renderers,
// particle systems). A component joins in OnEnable and leaves in OnDisable;
// the lists hold Ref handles, so an entry whose target is gone reads empty
// and is dropped on the next walk.
#pragma once

#include <vector>

#include "engine/core/objects/Object.h"

namespace engine {

// Kept inside each listed component. Copies start unlisted.
struct RenderLink {
    bool registered = false;
    bool listed = false;
    RenderLink() = default;
    RenderLink(const RenderLink&) {}
    RenderLink& operator=(const RenderLink&) { return *this; }
};

template <class T>
class RenderList {
public:
    void Add(T& item) {
        RenderLink& link = item.renderLink_;
        link.registered = true;
        if (!link.listed) {
            link.listed = true;
            items_.emplace_back(&item);
        }
    }
    static void Remove(T& item) { item.renderLink_.registered = false; }

    // Visits live, registered items in joining order, compacting as it goes.
    template <class F>
    void ForEach(F&& f) {
        size_t out = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            T* t = items_[i].get();
            if (!t) continue;
            if (!t->renderLink_.registered) {
                t->renderLink_.listed = false;
                continue;
            }
            if (out != i) items_[out] = items_[i];
            ++out;
        }
        items_.resize(out);
        // A callback may add items: walk by index over a stable count.
        size_t n = items_.size();
        for (size_t i = 0; i < n && i < items_.size(); ++i) {
            if (T* t = items_[i].get(); t && t->renderLink_.registered) f(*t);
        }
    }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace engine
