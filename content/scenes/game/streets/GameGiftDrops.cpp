/*
 * Places a falling crate, a standing gift and the hero boxes in a line on one pavement, and ties
 * the crate to a countdown and reward buttons in the HUD. AddGameGiftDrops must run after the HUD
 * is built, because it finds the HUD by path and adds nothing without it. Positions are measured
 * from the area's x0 and z0 corner. The visible blocks have their colliders off, so contact
 * depends on the separate colliders added to each box.
 */
#include "content/scenes/game/streets/GameGiftDrops.h"

#include <string>

#include "content/city/CityLayout.h"
#include "content/scenes/game/hud/GameHud.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiBuild.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/CharacterBox.h"
#include "game/ui/offers/GiftDrops.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kCrate{0.95f, 0.45f, 0.15f, 1.f};
constexpr Color kRibbon{0.95f, 0.9f, 0.25f, 1.f};
constexpr Color kGift{0.85f, 0.2f, 0.55f, 1.f};
constexpr float kFromEdge = 8.f;        // m into the pavement from its south edge
constexpr float kDropAlong = 24.f;      // m along the pavement, clear of the street points
constexpr float kDropHeight = 8.f;      // m above the pavement where the crate appears
// The boxes stand at 24, 28, 31 and 34 m. With trigger widths of 2.2, 1.8 and 1.6 m the volumes do
// not meet: the drop's ends at 25.1 if it lands straight below, and the gift's covers 27.1 to
// 28.9. Check this when moving or widening one.
constexpr float kGiftAlong = 28.f;
// Read by the same index as kHeroBoxHeroes and kHeroBoxColours. The loop takes its count from
// kHeroBoxHeroes, so a new hero needs an entry in all three.
constexpr float kHeroBoxAlong[] = {31.f, 34.f};
// The second hero (a body of the player manager's, so its trial plays) and the third.
constexpr int32_t kHeroBoxHeroes[] = {1, 2};
constexpr Color kHeroBoxColours[] = {{0.1f, 0.62f, 0.3f, 1.f}, {0.2f, 0.2f, 0.35f, 1.f}};  // the heroes' card colours

// Position and size are local to the parent, and the size is applied as the cube's scale. The
// collider that comes with the primitive is disabled unless asked for, so decoration neither
// blocks the hero nor adds to a body's shape.
GameObject& Block(Transform* parent, const char* name, Vec3 at, Vec3 size, Color colour, bool keepCollider) {
    GameObject* g = CreatePrimitive(PrimitiveType::Cube, parent);
    g->name = name;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    if (auto* r = g->GetComponent<MeshRenderer>()) r->material()->SetColor(colour);
    if (!keepCollider)
        if (auto* c = g->GetComponent<Collider>()) c->SetEnabled(false);
    return *g;
}

// A crate with a ribbon round it.
void Present(Transform& parent, float size, Color box) {
    // Centred at half its height, so the base rests at the parent's origin and callers can put the
    // parent straight on the ground.
    Block(&parent, "Box", {0.f, size * 0.5f, 0.f}, {size, size, size}, box, false);
    // The ribbons are 2% larger than the box, so they stand a little proud of its faces. At the
    // same size the surfaces would coincide and flicker.
    Block(&parent, "RibbonX", {0.f, size * 0.5f, 0.f}, {size * 1.02f, size * 1.02f, size * 0.18f}, kRibbon, false);
    Block(&parent, "RibbonZ", {0.f, size * 0.5f, 0.f}, {size * 0.18f, size * 1.02f, size * 1.02f}, kRibbon, false);
}

// Adds a further collider and leaves any existing one alone; the crate relies on this to have a
// solid box and a trigger together.
BoxCollider& Trigger(GameObject& g, Vec3 size, Vec3 centre) {
    auto* box = g.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(centre);
    box->SetIsTrigger(true);
    return *box;
}

// The drop: its crate falls from the spawn point and lands on the pavement.
void AddDropBox(const city::Area& pavement, Game::UI::UIGame& hud, RectTransform& hudRect) {
    const float y = city::kGroundY + city::kPavementHeight;
    GameObject* root = GameObject::Create(kDropBoxObject);
    // The root is inactive while its parts are made, so the drop does not run with half of its
    // references set. It is switched on as the last step.
    root->SetActive(false);
    auto* drop = root->AddComponent<DropBox>();
    GameObject* spawn = GameObject::Create("SpawnPos", &root->transform());
    // A world position, 8 m above the pavement's surface. The crate is first placed at this same
    // point.
    spawn->transform().SetPosition({pavement.x0 + kDropAlong, y + kDropHeight, pavement.z0 + kFromEdge});
    drop->SpawnPos = Ref<Transform>(&spawn->transform());

    GameObject* crate = GameObject::Create("Drop", &root->transform());
    crate->transform().SetPosition(spawn->transform().position());
    Present(crate->transform(), 0.9f, kCrate);
    // The solid shape that lets the crate land: the blocks from Present have no active colliders,
    // so without this the body would fall through the pavement. A centre at 0.45, half the height,
    // lines its bottom up with the visible base.
    auto* box = crate->AddComponent<BoxCollider>();
    box->SetSize({0.9f, 0.9f, 0.9f});
    box->SetCenter({0.f, 0.45f, 0.f});
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetMass(20.f);
    crate->AddComponent<LandedOnFloor>();
    // Reaches (2.2 - 0.9) / 2 = 0.65 m past each side of the crate, so the hero enters it before
    // being stopped by the solid box.
    Trigger(*crate, {2.2f, 2.f, 2.2f}, {0.f, 1.f, 0.f});  // walking to the landed box opens the offer
    crate->AddComponent<GiftBox>();
    // Hidden on its own account, so switching on the root at the end does not show the crate.
    crate->SetActive(false);
    drop->Drop = Ref<GameObject>(crate);

    // The marker over the landed crate.
    GameObject* marker = GameObject::Create("Marker", &root->transform());
    // The marker is a sibling of the crate and follows it by reference. As a child it would turn
    // with the crate whenever the body tips over, and would be hidden along with it.
    Block(&marker->transform(), "Arrow", {0.f, 2.2f, 0.f}, {0.25f, 0.6f, 0.25f}, kRibbon, false);
    marker->AddComponent<FollowDropBox>()->dropBox = Ref<GameObject>(crate);

    // The HUD's countdown and gift icon.
    RectTransform& timer = ui::CreateRect("GiftTimer", hudRect, {0.5f, 1.f}, {-250.f, -170.f}, {180.f, 80.f});
    ui::CreateImage("Back", timer, {0.5f, 0.5f}, {}, {180.f, 80.f}, {0.f, 0.f, 0.f, 0.55f}).raycastTarget = false;
    Image& icon = ui::CreateImage("Gift", timer, {0.f, 0.5f}, {35.f, 0.f}, {50.f, 50.f}, kGift);
    icon.raycastTarget = false;
    Text& time = ui::CreateText("Time", timer, {0.5f, 0.5f}, {25.f, 0.f}, {120.f, 60.f}, "01:00", 34);
    time.raycastTarget = false;
    drop->giftImage = Ref<Image>(&icon);
    drop->timeText = Ref<Text>(&time);
    Image& ready = ui::CreateImage("GiftReady", hudRect, {0.5f, 1.f}, {-110.f, -170.f}, {70.f, 70.f}, kCrate);
    ready.raycastTarget = false;
    // Starts hidden; the drop holds the reference through giftBoxIcon.
    ready.gameObject().SetActive(false);
    drop->giftBoxIcon = Ref<GameObject>(&ready.gameObject());

    // The gift offer's rewards.
    if (GameObject* offer = hud.watchVideoGift.get()) {
        RectTransform& o = *RectTransform::Of(*offer);
        // Each button calls a method of the drop by name, so the string must match one that
        // DropBox offers. Centres 340 apart and a width of 300 leave 40 between the two.
        auto button = [&](const char* name, float x, const char* label, Color colour, const char* method) {
            Button& b = ui::CreateButton(name, o, {0.5f, 0.5f}, {x, 10.f}, {300.f, 100.f}, label, 32);
            b.GetComponent<Image>()->color = colour;
            b.onClick.calls.Add(drop, method);
        };
        button("Gems", -170.f, "+10 gems (AD)", {0.45f, 0.8f, 1.f, 1.f}, "FreeGemsRewardedVideo");
        button("Cash", 170.f, "+1000 cash (AD)", {0.3f, 0.75f, 0.35f, 1.f}, "FreeCashRewardedVideo");
    }
    root->SetActive(true);
}

// No world label over the box: a world-space canvas is drawn again every
// frame the camera moves, which the idle HUD frame must not pay; the box
// wears its hero's colour instead.
void AddHeroBox(const city::Area& pavement, float along, int32_t hero, Color colour) {
    const float y = city::kGroundY + city::kPavementHeight;
    // The hero's number in the name keeps the boxes apart, so each can be found by its own path.
    GameObject* root = GameObject::Create(std::string(kHeroBoxObject) + std::to_string(hero));
    // Inactive until itemIndex is set, so the box does not start with the wrong hero.
    root->SetActive(false);
    root->tag = CharacterBox::kTag;
    root->transform().SetPosition({pavement.x0 + along, y, pavement.z0 + kFromEdge});
    Trigger(*root, {1.6f, 2.f, 1.6f}, {0.f, 1.f, 0.f});
    GameObject* look = GameObject::Create("Look", &root->transform());
    Block(&look->transform(), "Pedestal", {0.f, 0.15f, 0.f}, {1.4f, 0.3f, 1.4f}, {0.25f, 0.3f, 0.45f, 1.f}, false);
    Present(look->transform(), 1.f, colour);
    auto* box = root->AddComponent<CharacterBox>();
    box->itemIndex = hero;
    root->SetActive(true);
}

// Uses the same GiftBox component as the falling crate, but stands on the pavement from the start
// and has no body. Nothing has to be wired to it, so it is built while active.
void AddGiftTrigger(const city::Area& pavement) {
    const float y = city::kGroundY + city::kPavementHeight;
    GameObject* root = GameObject::Create(kGiftTriggerObject);
    root->transform().SetPosition({pavement.x0 + kGiftAlong, y, pavement.z0 + kFromEdge});
    Present(root->transform(), 0.7f, kGift);
    Trigger(*root, {1.8f, 2.f, 1.8f}, {0.f, 1.f, 0.f});
    root->AddComponent<GiftBox>();
}

}  // namespace

void AddGameGiftDrops(const city::Area& pavement) {
    GameObject* hudObject = GameObject::Find(kGameHudObject);
    auto* hud = hudObject ? hudObject->GetComponent<Game::UI::UIGame>() : nullptr;
    RectTransform* hudRect = hudObject ? RectTransform::Of(*hudObject) : nullptr;
    // Checked before anything is created, so a missing HUD leaves no half-built boxes in the
    // scene.
    if (!hud || !hudRect) {
        Log::Warning("Game: no HUD for the gift drops");
        return;
    }
    AddDropBox(pavement, *hud, *hudRect);
    AddGiftTrigger(pavement);
    for (size_t k = 0; k < std::size(kHeroBoxHeroes); ++k) AddHeroBox(pavement, kHeroBoxAlong[k], kHeroBoxHeroes[k], kHeroBoxColours[k]);
}

}  // namespace content
