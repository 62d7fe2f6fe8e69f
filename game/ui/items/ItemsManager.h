// The item registry of the scene: every catalogue item by its ID. So far the
// lookup; gathering the items from the scene comes with the item model.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "game/ui/items/GameItem.h"

namespace Game::Items {

class ItemsManager : public engine::Behaviour {
public:
    // The scene's registry, found on first use; null when the scene has none.
    static ItemsManager* Instance() { return engine::Instance<ItemsManager>::Find(); }

    std::map<int32_t, engine::Ref<GameItem>> Items;

    void Register(GameItem& item) { Items[item.ID] = engine::Ref<GameItem>(&item); }
    // The item with `id`, or null.
    GameItem* GetItem(int32_t id) const {
        const auto it = Items.find(id);
        return it == Items.end() ? nullptr : it->second.get();
    }

protected:
    void Awake() override { engine::Instance<ItemsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<ItemsManager>::Clear(this); }
};

}  // namespace Game::Items
