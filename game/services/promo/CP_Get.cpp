/*
 * Shows a cross-promotion block's pictures and click actions on this object's own Images and
 * Buttons. Start decides whether copying may begin, at once or after a probe request. Update then
 * looks each frame for a built block with the same menuName and copies it as a single picture or a
 * slider. The slider flag set by the copy makes Update start or stop Animate, which wipes from one
 * image to the next.
 */
#include "game/services/promo/CP_Get.h"

#include "engine/core/objects/GameObject.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/time/Time.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/services/promo/CP_Set.h"
#include "game/services/promo/CrossPromotions.h"

namespace {
// `target` takes `source`'s anchors, pivot, position, size, scale and rotation.
void PlaceLike(engine::GameObject& target, const engine::GameObject& source) {
    const auto* src = source.GetComponent<engine::RectTransform>();
    // Without a source rectangle the target stays as it is. The identity test matters in Animate,
    // where the next image can be the head itself.
    if (!src || &target == &source) return;
    auto* rt = target.GetComponent<engine::RectTransform>();
    if (!rt) rt = target.AddComponent<engine::RectTransform>();
    rt->SetAnchors(src->anchorMin(), src->anchorMax());
    rt->SetPivot(src->pivot());
    rt->SetAnchoredPosition(src->anchoredPosition());
    rt->SetSizeDelta(src->sizeDelta());
    rt->transform().SetLocalScale(src->transform().localScale());
    rt->transform().SetLocalRotation(src->transform().localRotation());
}
}  // namespace

void CP_Get::Start() {
    slider = false;
    createImages = false;
    MultipleImages = Images.size() > 1;
    const std::string probe = engine::ServiceSettings().String(kProbeSetting);
    // With no probe address set there is nothing to wait for, so copying is allowed at once.
    if (probe.empty()) {
        fetchImage = true;
        return;
    }
    probing_ = true;
    engine::Http::Get(
        probe,
        [this](const engine::HttpResult& r) {
            probing_ = false;
            // A failed probe leaves this false, and Update then copies nothing.
            fetchImage = r.ok;
        },
        {}, engine::HttpOwner(&gameObject()));
}

void CP_Get::Update() {
    CP_Set* set = CP_Set::instance();
    if (!set) return;
    if (fetchImage) {
        for (const engine::Ref<CrossPromotions>& ref : set->cpObjects()) {
            CrossPromotions* block = ref.get();
            // A block whose view is not built yet is passed over and looked at again next frame,
            // as fetchImage stays true.
            if (!block || block->menuName != menuName || !block->viewBuilt()) continue;
            // Without attributes for this menu the component keeps its own delay and speed.
            if (const CrossPromotionAttributes* a = set->Attributes(menuName)) {
                SwitchImageDelay = a->SwitchImageDelay;
                FillSpeed = a->FillSpeed;
            }
            const bool done = block->slider ? CopySlider(*block) : CopySingle(*block);
            // Cleared only by a successful copy, so a block whose picture is still missing is
            // tried again.
            if (done) fetchImage = false;
        }
    }
    // Compares the wanted state with the running one, so the routine is started once and not on
    // every frame.
    if (slider && !animation_) {
        animation_ = StartRoutine(Animate());
        hadAnimation_ = true;
    } else if (!slider && animation_) {
        StopRoutine(animation_);
        animation_ = {};
    }
}

bool CP_Get::CopySingle(CrossPromotions& block) {
    engine::Image* source = block.image.get();
    engine::Button* click = block.button.get();
    // Reports failure before touching anything, which makes Update retry.
    if (!source || !source->sprite) return false;
    for (const engine::Ref<engine::Image>& ref : Images)
        if (engine::Image* img = ref.get()) {
            img->sprite = source->sprite;
            img->preserveAspect = true;
            img->SetEnabled(true);
        }
    if (click)
        for (const engine::Ref<engine::Button>& ref : Buttons)
            if (engine::Button* b = ref.get()) b->onClick.TakeOver(click->onClick);
    // Lets Update stop an animation left from an earlier slider.
    slider = false;
    return true;
}

bool CP_Get::CopySlider(CrossPromotions& block) {
    // Each child of the block is one game; child order decides which image and button it gets.
    std::vector<engine::GameObject*> games;
    const engine::Transform& bt = block.gameObject().transform();
    for (int c = 0; c < bt.childCount(); ++c) games.push_back(&bt.GetChild(c)->gameObject());
    if (games.empty() || Images.empty() || !Images.front().get()) return false;
    // Points at the image object, not at the list's element, so it stays valid while Images grows
    // below.
    engine::Image* first = Images.front().get();
    // Fills up the missing images with objects laid out like the first. Three games and one image
    // add two objects, with the suffixes "_1" and "_2".
    while (Images.size() < games.size()) {
        engine::GameObject* copy = engine::GameObject::Create(first->gameObject().name + "_" + std::to_string(Images.size()),
                                                              first->gameObject().transform().parent());
        PlaceLike(*copy, first->gameObject());
        Images.emplace_back(copy->AddComponent<engine::Image>());
        Buttons.emplace_back(copy->AddComponent<engine::Button>());
    }
    // Stops at the shorter list, so surplus images keep what they showed.
    for (size_t k = 0; k < games.size() && k < Images.size(); ++k) {
        auto* src = games[k]->GetComponent<engine::Image>();
        auto* clk = games[k]->GetComponent<engine::Button>();
        if (engine::Image* img = Images[k].get(); img && src) {
            img->sprite = src->sprite;
            img->preserveAspect = true;
            img->SetEnabled(true);
        }
        // Buttons has its own length and may be shorter than Images, hence the separate check.
        if (k < Buttons.size())
            if (engine::Button* b = Buttons[k].get(); b && clk) b->onClick.TakeOver(clk->onClick);
    }
    // A lone image has nothing to wipe to, so it stays still.
    slider = Images.size() >= 2;
    return true;
}

engine::Routine CP_Get::Animate() {
    // Every image starts empty and hidden, so that only the first is visible when the loop begins.
    for (const engine::Ref<engine::Image>& ref : Images)
        if (engine::Image* img = ref.get()) {
            img->type = engine::Image::Type::Filled;
            img->fillMethod = engine::Image::FillMethod::Horizontal;
            img->preserveAspect = true;
            img->SetFillAmount(0.f);
            img->gameObject().SetActive(false);
        }
    i = 0;
    if (Images.empty() || !Images[0].get()) co_return;
    Images[0]->gameObject().SetActive(true);
    Images[0]->SetFillAmount(1.f);
    while (slider && Images.size() > 1) {
        // Wraps round: with three images the order is 0, 1, 2, 0.
        nextFill = (i + 1) % static_cast<int>(Images.size());
        engine::Image* current = Images[static_cast<size_t>(i)].get();
        engine::Image* next = Images[static_cast<size_t>(nextFill)].get();
        if (!current || !next) co_return;
        // Opposite origins make the next image grow from the edge the current one withdraws from,
        // so it fills the strip being vacated.
        next->fillOrigin = current->fillOrigin == 0 ? 1 : 0;
        co_await engine::Seconds(SwitchImageDelay);
        // Lines the next image up with the head just before it appears, in case the layout has
        // changed since the copy was made.
        if (engine::Image* head = Images.front().get()) PlaceLike(next->gameObject(), head->gameObject());
        next->gameObject().SetActive(true);
        current->SetFillAmount(0.95f);
        while (next->fillAmount() < 1.f) {
            // The frame time sets the size of a step and FillSpeed the wait between steps, so a
            // larger FillSpeed makes a slower wipe. At 0.02 s per frame it takes about 50 steps.
            const float step = engine::Time::deltaTime();
            current->SetFillAmount(current->fillAmount() - step);
            next->SetFillAmount(next->fillAmount() + step);
            co_await engine::Seconds(FillSpeed);
        }
        // Hidden only once the next image is full, so there is no gap. The wipe has also emptied
        // it, ready to grow again on its next turn.
        current->gameObject().SetActive(false);
        i = nextFill;
    }
}

void CP_Get::OnEnable() {
    // Starts over from the first image. hadAnimation_ limits this to a slider that Update has
    // already started once.
    if (hadAnimation_ && slider) animation_ = StartRoutine(Animate());
}

void CP_Get::OnDisable() {
    if (animation_) StopRoutine(animation_);
    // The empty handle tells Update that no routine is running, so a slider can be started again.
    animation_ = {};
}
