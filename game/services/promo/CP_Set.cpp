/*
 * Turns the configured menu list into hidden block objects, one after another, from a single
 * surviving copy of the component. Awake decides which copy survives and marks it; Start launches
 * the creation routine only on that marked copy. The routine fills each block's fields before
 * activating it and keeps a reference in cpObjects_.
 */
#include "game/services/promo/CP_Set.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SettingsFile.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/services/promo/CrossPromotions.h"

CP_Set* CP_Set::instance() { return engine::Instance<CP_Set>::TryGet(); }

void CP_Set::Awake() {
    if (CP_Set* first = instance(); first && first != this) {
        // Destroys the whole object, not just the component; returning before first_ is set keeps
        // this copy from creating blocks.
        Destroy(&gameObject());
        return;
    }
    engine::Instance<CP_Set>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
    first_ = true;
}

void CP_Set::OnDestroy() { engine::Instance<CP_Set>::Clear(this); }

void CP_Set::Start() {
    if (first_) StartRoutine(CreateBlocks());
}

const CrossPromotionAttributes* CP_Set::Attributes(MenuName menu) const {
    for (const CrossPromotionAttributes& a : crossPromotion)
        if (a.menuName == menu) return &a;
    return nullptr;
}

engine::Routine CP_Set::CreateBlocks() {
    for (size_t i = 0; i < crossPromotion.size(); ++i) {
        CrossPromotionAttributes& a = crossPromotion[i];
        if (a.URL.empty())
            a.URL = engine::ServiceSettings().String(std::string("links.crossPromotionLists.") + MenuNameText(a.menuName));
        engine::GameObject* go =
            engine::GameObject::Create(std::string("CP_") + MenuNameText(a.menuName), &gameObject().transform());
        // Kept inactive until the fields below are set, because the block's Start reads menuName
        // and url.
        go->SetActive(false);
        CrossPromotions* block = go->AddComponent<CrossPromotions>();
        block->image = engine::Ref<engine::Image>(go->AddComponent<engine::Image>());
        block->button = engine::Ref<engine::Button>(go->AddComponent<engine::Button>());
        block->menuName = a.menuName;
        block->logOn = true;
        block->url = a.URL;
        block->slider = a.slider;
        cpObjects_.emplace_back(block);
        go->SetActive(true);
        // No pause after the last block: three menus give two waits.
        if (i + 1 < crossPromotion.size()) co_await engine::Seconds(TimeGap);
    }
}
