// The cross-promotion set-up (start-up scene, the first copy kept across
// loads): one hidden CrossPromotions block per configured menu, created in
// order 0.5 s apart under this object. The block is built in code (an image
// and a button on the block's own object) rather than from a template.
// Attributes come from the scene; an attribute without a URL takes
// "links.crossPromotionLists.<menu>" from the service settings (empty by
// default, so nothing is fetched).
#pragma once

#include <vector>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/services/promo/CrossPromotionTypes.h"

class CrossPromotions;

class CP_Set : public engine::Behaviour {
public:
    static CP_Set* instance();
    float TimeGap = 0.5f;  // s between blocks
    std::vector<CrossPromotionAttributes> crossPromotion;
    const std::vector<engine::Ref<CrossPromotions>>& cpObjects() const { return cpObjects_; }
    const CrossPromotionAttributes* Attributes(MenuName menu) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CreateBlocks();
    std::vector<engine::Ref<CrossPromotions>> cpObjects_;
    bool first_ = false;
};
