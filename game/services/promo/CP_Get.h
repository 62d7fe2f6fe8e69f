// A menu's cross-promotion view: copies the icons and store actions of the
// block for its menu into its own visible images and buttons.
//
// Start probes the network (Http::Get of the setting "links.networkProbe";
// empty: no probe, the view copies at once); a failed probe copies nothing.
// Single form: every image takes the block's picture (aspect kept) and every
// button takes over the block's click. Slider form: the view's images take
// the block's games one by one (image k, game k; extra siblings of the first
// image are made when the block has more games than the view has images),
// and cross-fade: every image a horizontal fill, hidden; the first shown;
// then, while the slider runs, wait SwitchImageDelay, give the next image the
// first one's placement (anchors, pivot, position, size, scale, rotation: a
// layout that moved the first since the copies were made moves them too),
// show it, and move the fills by the frame time every
// FillSpeed until the next is full. Disabling the view stops the fade;
// enabling it again restarts it from the first image.
#pragma once

#include <vector>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/services/promo/CrossPromotionTypes.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class CrossPromotions;

class CP_Get : public engine::Behaviour {
public:
    static constexpr const char* kProbeSetting = "links.networkProbe";
    MenuName menuName = MenuName::MainMenu;
    std::vector<engine::Ref<engine::Image>> Images;
    std::vector<engine::Ref<engine::Button>> Buttons;
    bool slider = false;
    bool createImages = false;
    bool MultipleImages = false;
    float SwitchImageDelay = 3.f;
    float FillSpeed = 0.01f;
    bool fetchImage = false;
    int i = 0, nextFill = 0;
    bool animating() const { return bool(animation_); }

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CopySingle(CrossPromotions& block);
    bool CopySlider(CrossPromotions& block);
    engine::Routine Animate();
    engine::RoutineHandle animation_;
    bool hadAnimation_ = false;
    bool probing_ = false;
};
