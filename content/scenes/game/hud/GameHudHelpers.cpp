/*
 * Builds the smaller HUD widgets under one rectangle and wires their components together by
 * reference. BuildHudHelpers is the entry point: it runs a builder for each widget, then looks up
 * two existing buttons by path, so the pause and yes/no panels have to be in the hierarchy before
 * it is called. Parts that should not show at first are switched off once they are wired, while
 * the component or button that refers to them sits on an object that stays active. Clicks are
 * bound by method name, so renaming a bound method means changing its string here too.
 */
#include "content/scenes/game/hud/GameHudHelpers.h"

#include "content/scenes/MusicContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "game/ui/hud/HudHelpers.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/marks/UIMarkManager.h"
#include "game/ui/shop/UIHighlightsManager.h"

namespace content {

namespace {

using namespace engine;
using Game::UI::MarkDetails;
using Game::UI::MarkListBase;

constexpr const char* kYesNoPath = "DialogCanvas/YesNo";  // under the UI root
constexpr Vec2 kMarkSize{64.f, 64.f};  // reference pixels (1920 x 1080)
constexpr Vec2 kMarkOffset{0.f, 2.f};  // m above the target
constexpr Color kQuestMarkA{1.f, 0.85f, 0.2f, 1.f};
constexpr Color kQuestMarkB{1.f, 0.55f, 0.1f, 1.f};
constexpr Color kPanelColour{0.08f, 0.1f, 0.16f, 0.92f};
constexpr Color kButtonColour{0.2f, 0.45f, 0.85f, 1.f};
constexpr Color kHighlightColour{1.f, 0.9f, 0.3f, 0.6f};

std::shared_ptr<const UiSprite> Icon(Color c, const char* name) {
    return UiSprite::FromTexture(Texture2D::Solid(c, name), name);
}

// The icon stays white and the tint travels separately in color, so one plain sprite serves any
// colour. A hideDistance of 0 is the default for the search marks; the quest mark overwrites it
// after the call.
MarkDetails Mark(const char* type, Color colour, float scale) {
    MarkDetails d;
    d.markType = type;
    d.icon = Icon(Color::white(), type);
    d.color = colour;
    d.scale = {scale, scale, 1.f};
    d.offset = kMarkOffset;
    d.hideDistance = 0.f;
    return d;
}

// V needs m_CanvasGroup and m_Image members, which UIMarkView and UIMarkViewBase both offer. The
// rectangle is anchored at its parent's corner with a central pivot, so a position given to it
// places the middle of the mark, measured from that corner.
template <class V>
V& MakeMarkView(RectTransform& parent, const char* name) {
    RectTransform& r = ui::CreateRect(name, parent, {0.f, 0.f}, {}, kMarkSize);
    r.SetPivot({0.5f, 0.5f});
    auto* view = r.gameObject().AddComponent<V>();
    view->m_CanvasGroup = Ref<CanvasGroup>(r.gameObject().AddComponent<CanvasGroup>());
    // Marks lie over the play area and its controls, so neither the group nor the icon may take a
    // press meant for what is beneath.
    view->m_CanvasGroup->blocksRaycasts = false;
    Image& icon = ui::CreateImage("Icon", r, {0.5f, 0.5f}, {}, kMarkSize, Color::white());
    icon.raycastTarget = false;
    view->m_Image = Ref<Image>(&icon);
    return *view;
}

void BuildMarks(RectTransform& hud) {
    RectTransform& marks = ui::CreateStretched("Marks", hud);
    auto* manager = marks.gameObject().AddComponent<Game::UI::UIMarkManager>();
    manager->m_MarkParent = Ref<Transform>(&marks.transform());
    manager->m_MarksData = MakeMarksList();
    manager->m_RectView = {0.1f, 0.1f, 0.8f, 0.8f};
    // The yes/no panel hangs under the UI root, outside the HUD, hence the search from root(). If
    // it is not there, m_DialogWindow stays unset.
    if (Transform* dialog = hud.transform().root().Find(kYesNoPath)) {
        manager->m_DialogWindow = Ref<GameObject>(&dialog->gameObject());
    }

    auto& quest = MakeMarkView<Game::UI::UIMarkView>(marks, "QuestMark");
    quest.m_ColorA = kQuestMarkA;
    quest.m_ColorB = kQuestMarkB;
    quest.m_Curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    quest.SetIconSprite(Icon(Color::white(), "QuestMarkIcon"));
    Text& label = ui::CreateText("Distance", *quest.Rect(), {0.5f, 0.f}, {0.f, -24.f}, {160.f, 40.f}, "", 30);
    label.raycastTarget = false;
    quest.m_DistanceLabel = Ref<Text>(&label);
    // The quest mark's look is made here and kept out of MakeMarksList, because this mark is one
    // fixed view and is not looked up by type. Its hide distance is 3 m in place of the 0 that
    // Mark sets.
    MarkDetails questLook = Mark("Quest", kQuestMarkA, 1.f);
    questLook.hideDistance = kStaticMarkHideDistance;
    manager->m_StaticMark = Game::UI::MarkContainer(&quest, nullptr, questLook);
    quest.gameObject().SetActive(false);

    auto& simple = MakeMarkView<Game::UI::UIMarkViewBase>(marks, "MarkSimple");
    // This object is only a pattern for the manager to hold as its prefab, so it stays inactive in
    // the scene.
    simple.gameObject().SetActive(false);
    manager->m_UIMarkSimplePrefab = Ref<GameObject>(&simple.gameObject());
}

// The descriptor sits on the outer object, which stays active, and its Container is the inner box,
// which starts hidden. Putting the component on the box would switch it off together with the box.
// The text is a child of the box, so both show and hide as one.
void BuildTooltip(RectTransform& hud) {
    RectTransform& tip = ui::CreateRect("Tooltip", hud, {0.5f, 0.5f}, {}, {420.f, 120.f});
    tip.SetPivot({0.5f, 0.5f});
    Image& box = ui::CreateImage("Box", tip, {0.5f, 0.5f}, {}, {420.f, 120.f}, kPanelColour);
    box.raycastTarget = false;
    Text& text = ui::CreateText("Text", *RectTransform::Of(box.gameObject()), {0.5f, 0.5f}, {}, {400.f, 110.f}, "", 30);
    text.raycastTarget = false;
    auto* descriptor = tip.gameObject().AddComponent<Game::UI::UIDescriptor>();
    descriptor->Container = Ref<GameObject>(&box.gameObject());
    descriptor->DescriptionText = Ref<Text>(&text);
    box.gameObject().SetActive(false);
}

Button& MakeButton(RectTransform& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* label) {
    Button& b = ui::CreateButton(name, parent, anchor, at, size, label, 30);
    b.GetComponent<Image>()->color = kButtonColour;
    return b;
}

// The panel starts hidden with its Close button inside it. The "Guns" button is a child of the HUD
// instead, since inside the panel it would be hidden as well and nothing here could open the
// panel.
void BuildChooseWeapon(RectTransform& hud) {
    Image& panel = ui::CreateImage("ChooseWeapon", hud, {0.5f, 0.5f}, {}, {900.f, 520.f}, kPanelColour);
    RectTransform& p = *RectTransform::Of(panel.gameObject());
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -50.f}, {860.f, 70.f}, "Choose a weapon", 44);
    auto* choose = panel.gameObject().AddComponent<Game::UI::ChooseWeaponPanel>();
    Button& close = MakeButton(p, "Close", {0.5f, 0.f}, {0.f, 80.f}, {280.f, 90.f}, "Close");
    close.onClick.calls.Add(choose, "ClosePanel");
    close.gameObject().AddComponent<BackButton>();
    panel.gameObject().SetActive(false);
    Button& open = MakeButton(hud, "Weapons", {1.f, 1.f}, {-80.f, -300.f}, {110.f, 90.f}, "Guns");
    open.onClick.calls.Add(choose, "OpenPanel");
}

void BuildShopGuide(RectTransform& hud) {
    GameObject* go = GameObject::Create("ShopGuide", &hud.transform());
    auto* guide = go->AddComponent<UIHighlightsManager>();
    Image& moving = ui::CreateImage("MovingHighlight", hud, {0.5f, 0.5f}, {}, {140.f, 140.f}, kHighlightColour);
    moving.raycastTarget = false;
    moving.gameObject().SetActive(false);
    guide->m_DinamicHighLights = Ref<GameObject>(&moving.gameObject());
}

// A null parent, a path that is not found or an object without a Button is passed over silently,
// so a renamed panel loses its back button without any message. It does not look for a BackButton
// already present, so call it once per button.
void AddBackButton(Transform* under, const char* path) {
    Transform* t = under ? under->Find(path) : nullptr;
    if (t && t->gameObject().GetComponent<Button>()) t->gameObject().AddComponent<BackButton>();
}

}  // namespace

// Each call makes a new list. The type strings are the keys of the marks, so they must match the
// names used by whoever asks for one.
std::shared_ptr<const MarkListBase> MakeMarksList() {
    auto list = std::make_shared<MarkListBase>();
    list->Add(Mark("Kill", {0.95f, 0.2f, 0.2f, 1.f}, 0.8f));
    list->Add(Mark("Pickup", {0.3f, 0.9f, 0.35f, 1.f}, 0.7f));
    list->Add(Mark("Enter", {0.3f, 0.6f, 1.f, 1.f}, 0.8f));
    return list;
}

// The HUD must already hang under the UI root, because root() is the start of the search for the
// yes/no panel.
void BuildHudHelpers(RectTransform& hud, Game::UI::UIGame&) {
    BuildMarks(hud);
    BuildTooltip(hud);
    BuildChooseWeapon(hud);
    BuildShopGuide(hud);
    AddBackButton(&hud.transform(), "PausePanel/Resume");
    AddBackButton(&hud.transform().root(), "DialogCanvas/YesNo/No");
    BuildRadio(hud);
    SwitchMusicForScene(true);
}

}  // namespace content
