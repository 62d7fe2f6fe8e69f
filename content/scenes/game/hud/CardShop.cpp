/*
 * Builds the hero, skill and gadget card shop in code from three constant tables, and fills the
 * HUD's hero offers from the hero table. BuildCardShop switches a new canvas off, adds the shop
 * component, has BuildCategory turn each table into a panel, a card template and one hidden 3D
 * model per card, and switches the canvas on last. The models share one stage, whose camera draws
 * into a window left open in the panel. Position ties the parts together: tab and HUD buttons pass
 * an index that must match the category's place in the shop's list, and the offers pick heroes by
 * table row.
 */
#include "content/scenes/game/hud/CardShop.h"

#include <string>

#include "content/scenes/game/hud/GameHud.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoType.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/PlayerInfoDisplay.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/shop/Shop.h"

namespace content {

using namespace engine;
using Game::Shop::New::ShopCategories;
using Game::Shop::New::ShopItemCard;
using Game::Shop::New::ShopItemDetails;
using Game::Shop::New::ShopItems;
using Game::UI::UIGame;

namespace {

constexpr Color kBack{0.06f, 0.08f, 0.13f, 0.97f};
constexpr Color kCardBack{0.16f, 0.20f, 0.30f, 1.f};
constexpr Color kTab{0.20f, 0.30f, 0.50f, 1.f};
constexpr Color kBuy{0.30f, 0.70f, 0.32f, 1.f};
constexpr Color kAd{0.95f, 0.55f, 0.15f, 1.f};
constexpr Color kTry{0.55f, 0.35f, 0.85f, 1.f};
constexpr Color kEquip{0.20f, 0.45f, 0.80f, 1.f};
constexpr Color kSelected{1.f, 0.85f, 0.2f, 1.f};
// World position of the preview stage. The models, camera and lamp are placed relative to it, so
// moving it moves the whole set together.
constexpr Vec3 kStageAt{0.f, -300.f, 0.f};
// Shared by the 3D view, the hole in the background and the "Not enough money" box, so the three
// stay lined up when it changes.
constexpr Vec2 kViewCentre{120.f, -20.f};  // reference pixels from the screen's centre
constexpr Vec2 kViewSize{560.f, 560.f};  // far under the city, out of the main camera's fog

// Picks the model built for a card: heroes use Figure, skills Ball and gadgets Drum.
enum class Shape { Figure, Ball, Drum };

// One row of a card table. BuildCategory copies it into the shop's own item details, so the tables
// stay constant. A row's position is the card's index in its category, so inserting or reordering
// rows changes which card an index means.
struct Card {
    const char* name;
    const char* description;
    // For example, 500 is a money price, -3 asks for three ads and 0 needs neither.
    int32_t price;  // 0 owned from the start, below 0 ads to watch, above 0 money
    bool canTry;
    Color colour;
    Vec3 specs, plus;
};

// The heroes: the first two are the player manager's heroes (same order).
const Card kHeroCards[] = {
    {"Hero", "The city's own hero: fast fists and a long rope.", 0, false, {0.78f, 0.12f, 0.12f, 1.f}, {100, 20, 30}, {0, 0, 0}},
    {"Hero Two", "Tougher, and a harder punch.", 500, true, {0.1f, 0.62f, 0.3f, 1.f}, {120, 25, 28}, {20, 5, 0}},
    {"Night Wing", "Glides in the dark.", -3, true, {0.2f, 0.2f, 0.35f, 1.f}, {90, 22, 40}, {5, 5, 10}},
    {"Iron Guard", "Armour from head to toe.", 10000, true, {0.8f, 0.6f, 0.1f, 1.f}, {160, 30, 20}, {40, 8, 0}},
    {"Frost", "Cold hands, colder looks.", -1, false, {0.5f, 0.8f, 1.f, 1.f}, {100, 26, 32}, {0, 6, 2}},
    {"Titan", "The biggest hero in town.", 20000, true, {0.3f, 0.6f, 0.3f, 1.f}, {200, 40, 18}, {60, 12, 0}},
};
const Card kSkillCards[] = {
    {"Shock Wave", "Knocks back everyone around.", 0, false, {0.9f, 0.9f, 0.3f, 1.f}, {20, 5, 10}, {0, 0, 0}},
    {"Fire Fist", "A punch that burns.", 500, true, {0.95f, 0.4f, 0.1f, 1.f}, {30, 4, 8}, {5, 0, 0}},
    {"Ice Blast", "Freezes a foe for a moment.", -3, true, {0.6f, 0.9f, 1.f, 1.f}, {25, 6, 12}, {5, 1, 0}},
    {"Thunder", "Lightning from the sky.", 1500, true, {0.7f, 0.7f, 1.f, 1.f}, {40, 8, 15}, {10, 0, 2}},
    {"Tornado", "Spins the street.", -1, false, {0.7f, 0.8f, 0.7f, 1.f}, {35, 7, 14}, {0, 2, 0}},
    {"Quake", "The ground shakes.", 3000, true, {0.55f, 0.4f, 0.25f, 1.f}, {50, 10, 20}, {10, 2, 5}},
    {"Laser Eyes", "A beam that cuts cars.", 5000, true, {1.f, 0.2f, 0.3f, 1.f}, {60, 3, 18}, {15, 0, 0}},
    {"Power Roar", "Everyone runs.", -5, true, {0.85f, 0.3f, 0.85f, 1.f}, {10, 12, 25}, {0, 3, 5}},
};
const Card kGadgetCards[] = {
    {"Grapple", "Pulls you to a wall.", 0, false, {0.6f, 0.6f, 0.6f, 1.f}, {15, 30, 5}, {0, 0, 0}},
    {"Jet Boots", "Longer jumps.", 800, true, {0.3f, 0.5f, 0.9f, 1.f}, {0, 40, 10}, {0, 10, 0}},
    {"Net Gun", "Catches a runner.", -3, true, {0.9f, 0.9f, 0.9f, 1.f}, {10, 20, 8}, {2, 0, 0}},
    {"Frying Pan", "Never leave home without one.", -1, false, {0.3f, 0.3f, 0.3f, 1.f}, {25, 5, 3}, {5, 0, 0}},
    {"Bubble Gun", "Floats a foe away.", 2500, true, {0.5f, 0.9f, 0.95f, 1.f}, {5, 25, 12}, {0, 5, 2}},
    {"Balloon Gun", "Up, up and away.", 4000, true, {0.95f, 0.5f, 0.7f, 1.f}, {5, 30, 15}, {0, 5, 5}},
};

// Adding or removing a hero card without changing the HUD's count stops the build here, before a
// panel index can miss its card.
static_assert(std::size(kHeroCards) == kHudHeroCount, "the HUD's hero panels index the hero cards");

// Dereferences the lookup without a check, so call it just for components on UI objects, which
// carry a RectTransform.
RectTransform& Rect(Component& c) { return *RectTransform::Of(c.gameObject()); }

// Scales the three channels and sets alpha to 1, whatever the input's alpha was. Nothing is
// clamped: a factor of 1.1 on a channel of 1.0 gives 1.1, which happens for the heads of bright
// figures.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1.f}; }

// Draws a small card picture in code: a light one-pixel rim, a two by two face patch in the upper
// middle and the card's colour elsewhere. Each call makes a new texture and sprite, so callers
// that want to share a picture must keep the pointer.
std::shared_ptr<const UiSprite> Picture(const std::string& name, Color colour) {
    auto tex = std::make_shared<Texture2D>(8, 8, name + "Card");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool rim = x == 0 || y == 0 || x == 7 || y == 7;
            const bool face = x >= 3 && x <= 4 && y >= 5 && y <= 6;
            tex->SetPixel(x, y, rim ? Color(0.95f, 0.95f, 0.95f) : (face ? Color(0.95f, 0.85f, 0.7f) : colour));
        }
    // The pixels are written on the CPU side first; Apply sends them to the texture before the
    // sprite is made from it.
    tex->Apply();
    auto sprite = UiSprite::FromTexture(tex, name);
    // Sets the sprite's size to 96 by 96 in place of a size matching the 8 by 8 texture.
    sprite->size = {96.f, 96.f};
    return sprite;
}

// Wraps the common button builder and tints the button's own Image. That Image must exist, since
// the result is used without a check.
Button& MakeButton(RectTransform& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const std::string& label,
                   Color colour, int fontSize = 32) {
    Button& b = ui::CreateButton(name, parent, anchor, at, size, label, fontSize);
    b.GetComponent<Image>()->color = colour;
    return b;
}

// Colours the object if it has a mesh renderer, and puts it on the preview layer in either case.
// The stage's camera and lamp are masked to that layer, so a part left off it would not show in
// the view.
void Paint(GameObject& g, Color c) {
    if (auto* r = g.GetComponent<MeshRenderer>()) r->material()->SetColor(c);
    g.layer = kShopPreviewLayer;
}

// Position and scale are local to the parent, so a model's parts turn and move with its root.
// Painting also sets the layer, which has to be done for each part because a child does not take
// it from its parent.
GameObject& Part(PrimitiveType type, Transform& parent, Vec3 at, Vec3 scale, Color c) {
    GameObject* g = CreatePrimitive(type, &parent);
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(scale);
    Paint(*g, c);
    return *g;
}

// The card's model on the stage: a figure of the hero, or the skill's or gadget's token.
GameObject& Model(Transform& stage, const std::string& name, Shape shape, Color colour) {
    GameObject* root = GameObject::Create(name, &stage);
    root->layer = kShopPreviewLayer;
    Transform& t = root->transform();
    if (shape == Shape::Figure) {
        Part(PrimitiveType::Cube, t, {0.f, 1.05f, 0.f}, {0.6f, 0.8f, 0.35f}, colour);             // body
        Part(PrimitiveType::Sphere, t, {0.f, 1.72f, 0.f}, {0.36f, 0.36f, 0.36f}, Shade(colour, 1.1f));  // head
        Part(PrimitiveType::Cube, t, {-0.16f, 0.35f, 0.f}, {0.2f, 0.7f, 0.25f}, Shade(colour, 0.6f));  // legs
        Part(PrimitiveType::Cube, t, {0.16f, 0.35f, 0.f}, {0.2f, 0.7f, 0.25f}, Shade(colour, 0.6f));
        Part(PrimitiveType::Cube, t, {-0.42f, 1.05f, 0.f}, {0.18f, 0.7f, 0.22f}, Shade(colour, 0.8f));  // arms
        Part(PrimitiveType::Cube, t, {0.42f, 1.05f, 0.f}, {0.18f, 0.7f, 0.22f}, Shade(colour, 0.8f));
        Part(PrimitiveType::Cube, t, {0.f, 1.12f, -0.2f}, {0.4f, 0.5f, 0.05f}, {0.95f, 0.9f, 0.3f, 1.f});  // the chest badge
    } else if (shape == Shape::Ball) {
        Part(PrimitiveType::Sphere, t, {0.f, 1.f, 0.f}, {0.9f, 0.9f, 0.9f}, colour);
        Part(PrimitiveType::Cylinder, t, {0.f, 0.25f, 0.f}, {0.6f, 0.1f, 0.6f}, Shade(colour, 0.5f));
    } else {
        Part(PrimitiveType::Cylinder, t, {0.f, 1.f, 0.f}, {0.5f, 0.45f, 0.5f}, colour);
        Part(PrimitiveType::Cube, t, {0.f, 1.f, 0.f}, {0.9f, 0.18f, 0.18f}, Shade(colour, 0.6f));
    }
    // The camera stands on the stage's +z side looking towards -z. A turn of 180 degrees would
    // point the model's front straight at it, so 160 leaves the model 20 degrees aside.
    t.SetLocalRotation(Quat::Euler(0.f, 160.f, 0.f));  // the front (local -z) turned to the camera, a little aside
    // Models start hidden because they all stand at the same spot on the stage; two active at once
    // would overlap.
    root->SetActive(false);
    return *root;
}

// Keeps a camera's viewport on a UI rectangle: the 3D view's camera draws
// into the window the shop's panel leaves open.
class ViewportOnRect final : public Behaviour {
public:
    // Set by BuildCategory for the hero category. While it is empty, the camera keeps the
    // rectangle it already has.
    Ref<RectTransform> target;

protected:
    // Runs each frame after the ordinary updates, so a resized window or a moved panel is followed
    // in the same frame.
    void LateUpdate() override {
        RectTransform* rt = target.get();
        auto* cam = GetComponent<Camera>();
        const Vec2 screen = EventSystem::CurrentScreenSize();
        // With no target, no camera or a screen of zero size, the old viewport is kept; the size
        // test also keeps the divisions below from dividing by zero.
        if (!rt || !cam || screen.x <= 0.f || screen.y <= 0.f) return;
        const engine::Rect r = rt->GetScreenRect();
        // Turns pixels into the 0 to 1 fractions a camera viewport takes. On a 1920 by 1080
        // screen, a rectangle at (800, 240) sized 560 by 560 becomes about (0.417, 0.222, 0.292,
        // 0.519).
        cam->rect = {r.x / screen.x, r.y / screen.y, r.width / screen.x, r.height / screen.y};
    }
};

// The 3D view's stage: the camera that draws its models into the view's window.
GameObject& Stage() {
    GameObject* stage = GameObject::Create("ShopPreview");
    stage->transform().SetPosition(kStageAt);
    GameObject* eye = GameObject::Create("PreviewCamera", &stage->transform());
    eye->transform().SetLocalPosition({0.f, 1.2f, 3.4f});
    // The yaw of 180 turns the camera back towards the stage's centre, and the pitch of 5 tips it
    // slightly down at the models.
    eye->transform().SetLocalRotation(Quat::Euler(5.f, 180.f, 0.f));
    Camera& cam = *eye->AddComponent<Camera>();
    eye->AddComponent<ViewportOnRect>();
    // Clears to a plain colour, so the view shows a backdrop behind the model and not what the
    // main camera drew there.
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.12f, 0.16f, 0.26f, 1.f};
    // Draws the preview layer alone. Anything added to the stage needs that layer, as Paint sets
    // it.
    cam.cullingMask = 1u << kShopPreviewLayer;
    cam.depth = 5.f;  // after the main camera, into its own rectangle
    // A key light from the camera's side, for the stage only.
    GameObject* lamp = GameObject::Create("PreviewLight", &stage->transform());
    lamp->transform().SetLocalPosition({1.2f, 2.6f, 2.6f});
    Light& light = *lamp->AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 9.f;
    light.intensity = 2.2f;
    // The same mask as the camera's, so the lamp lights the models and leaves objects on other
    // layers alone.
    light.cullingMask = 1u << kShopPreviewLayer;
    // The round floor under the models. Unlike them it stays active, so it shows with every card.
    Part(PrimitiveType::Cylinder, stage->transform(), {0.f, -0.05f, 0.f}, {2.2f, 0.05f, 2.2f}, {0.3f, 0.34f, 0.42f, 1.f});
    stage->SetActive(false);  // live while the shop is open
    return *stage;
}

// One card of the list: picture, name, price and the four marks, a button to show it.
GameObject& CardTemplate(RectTransform& content) {
    // The card's background is also the root of the template and the click target for its button,
    // which is why the pictures and texts laid over it have raycasts turned off.
    Image& back = ui::CreateImage("CardTemplate", content, {0.f, 1.f}, {}, {210.f, 250.f}, kCardBack);
    RectTransform& rt = Rect(back);
    GameObject& g = back.gameObject();
    auto* card = g.AddComponent<ShopItemCard>();
    // The mark is 12 units larger than the card in each direction, so 6 units of gold stick out on
    // every side.
    Image& selected = ui::CreateImage("Selected", rt, {0.5f, 0.5f}, {}, {222.f, 262.f}, kSelected);
    selected.raycastTarget = false;
    // Siblings draw in order, so the first place keeps the mark under the picture and the texts.
    selected.transform().SetAsFirstSibling();
    Image& picture = ui::CreateImage("Picture", rt, {0.5f, 1.f}, {0.f, -18.f}, {120.f, 120.f});
    picture.raycastTarget = false;
    Text& name = ui::CreateText("Name", rt, {0.5f, 0.f}, {0.f, 78.f}, {200.f, 40.f}, "", 26);
    name.raycastTarget = false;
    Text& price = ui::CreateText("Price", rt, {0.5f, 0.f}, {0.f, 30.f}, {200.f, 40.f}, "", 26);
    price.raycastTarget = false;
    Image& buy = ui::CreateImage("Buy", rt, {0.f, 0.f}, {28.f, 30.f}, {36.f, 36.f}, kBuy);
    Image& ad = ui::CreateImage("Ad", rt, {1.f, 1.f}, {-30.f, -28.f}, {50.f, 40.f}, kAd);
    ui::CreateText("Text", Rect(ad), {0.5f, 0.5f}, {}, {50.f, 40.f}, "AD", 22).raycastTarget = false;
    Image& owned = ui::CreateImage("Owned", rt, {1.f, 0.f}, {-28.f, 30.f}, {36.f, 36.f}, kEquip);
    for (Image* i : {&buy, &ad, &owned}) i->raycastTarget = false;
    // Hands the pieces to the card component. A new piece that the component should drive must be
    // linked here before the template is copied.
    card->ItemNameText = Ref<Text>(&name);
    card->ItemPriceText = Ref<Text>(&price);
    card->itemRenderImage = Ref<Image>(&picture);
    card->PurchaseItem = Ref<GameObject>(&buy.gameObject());
    card->GetFreeItem = Ref<GameObject>(&ad.gameObject());
    card->PurchasedItem = Ref<GameObject>(&owned.gameObject());
    card->SelectedItem = Ref<GameObject>(&selected.gameObject());
    auto* button = g.AddComponent<Button>();
    // The method is bound by its name in a string, so renaming it means changing the string too.
    // The same holds for the other click calls below.
    button->onClick.calls.Add(card, "ShowItem");
    g.SetActive(false);  // copied per entry
    return g;
}

// Describes one category for BuildCategory. The cards pointer is borrowed from a constant table,
// and count must be that table's length, because the loop over the cards relies on it alone.
struct CategoryData {
    ShopCategories category;
    const char* title;
    const Card* cards;
    size_t count;
    Shape shape;
};

// The panel's background with a window left open for the 3D view.
void Background(RectTransform& panel, Vec2 viewCentre, Vec2 viewSize) {
    // The edges of the hole, measured from the bottom-left of a 1920 by 1080 reference screen
    // whose centre is (960, 540). With the centre at (120, -20) and a size of 560, left is 800,
    // right 1360, bottom 240 and top 800.
    const float l = 960.f + viewCentre.x - viewSize.x / 2, r = 960.f + viewCentre.x + viewSize.x / 2;
    const float b = 540.f + viewCentre.y - viewSize.y / 2, t = 540.f + viewCentre.y + viewSize.y / 2;
    struct Piece {
        const char* name;
        float x0, y0, x1, y1;  // reference pixels from the bottom-left
    };
    // Four pieces surround the hole without overlapping: left and right run the full height, while
    // top and bottom fill just the width between them. An overlap would blend the slightly
    // transparent colour twice and show as a darker patch. The outer edges reach 200 units past
    // the reference screen, which covers screens of somewhat different proportions.
    const Piece pieces[] = {{"BackLeft", -200.f, -200.f, l, 1280.f}, {"BackRight", r, -200.f, 2120.f, 1280.f},
                            {"BackTop", l, t, r, 1280.f}, {"BackBottom", l, -200.f, r, b}};
    for (const Piece& p : pieces) {
        Image& img = ui::CreateImage(p.name, panel, {0.f, 0.f}, {p.x0, p.y0}, {p.x1 - p.x0, p.y1 - p.y0}, kBack);
        RectTransform::Of(img.gameObject())->SetPivot({0.f, 0.f});
        // The position is set again once the pivot is in the bottom-left corner, so that (x0, y0)
        // means that corner of the piece.
        RectTransform::Of(img.gameObject())->SetAnchoredPosition({p.x0, p.y0});
    }
}

// Builds one category's panel and returns its filled record for the shop's list. The click calls
// need the shop and the HUD to exist already. The money box comes back through moneyOut, so the
// caller can decide how its number is kept up to date.
ShopItems BuildCategory(RectTransform& root, Game::Shop::New::Shop& shop, UIGame& hud, const CategoryData& c,
                        Transform& stage, RectTransform*& moneyOut) {
    ShopItems items;
    items.shopCategory = c.category;
    items.shopCategoryName = Game::Shop::New::CategoryName(c.category);
    RectTransform& panel = ui::CreateStretched(items.shopCategoryName + "Panel", root);
    Background(panel, kViewCentre, kViewSize);
    items.shopCategoryPanel = Ref<GameObject>(&panel.gameObject());

    ui::CreateText("Title", panel, {0.f, 1.f}, {40.f, -30.f}, {400.f, 80.f}, c.title, 54);
    const char* tabs[] = {"Heroes", "Skills", "Gadgets"};
    for (int k = 0; k < 3; ++k) {
        Button& tab = MakeButton(panel, (std::string("Tab") + tabs[k]).c_str(), {0.5f, 1.f},
                                 {-260.f + 260.f * k, -30.f}, {240.f, 80.f}, tabs[k], kTab);
        // The index k is the category's place in the shop's list, so this order of tabs must match
        // the order in which BuildCardShop adds the categories.
        tab.onClick.calls.Add(&shop, "ShowShopPanel", k);
    }
    Button& close = MakeButton(panel, "Close", {1.f, 1.f}, {-30.f, -30.f}, {110.f, 90.f}, "X", {0.75f, 0.2f, 0.2f, 1.f}, 44);
    // Passes -1, which is no category's index, and then resumes the game, the counterpart of the
    // pause made by the HUD's shop buttons.
    close.onClick.calls.Add(&shop, "ShowShopPanel", -1);
    close.onClick.calls.Add(&hud, "Resume");
    RectTransform& money = ui::CreateRect("Money", panel, {1.f, 1.f}, {-160.f, -40.f}, {300.f, 70.f});
    ui::CreateImage("Back", money, {0.5f, 0.5f}, {}, {300.f, 70.f}, {0.f, 0.f, 0.f, 0.5f}).raycastTarget = false;
    ui::CreateImage("Icon", money, {0.f, 0.5f}, {35.f, 0.f}, {44.f, 44.f}, kBuy).raycastTarget = false;
    // BuildCardShop finds this text by the name "Value", so the two must change together.
    Text& moneyText = ui::CreateText("Value", money, {0.5f, 0.5f}, {25.f, 0.f}, {230.f, 60.f}, "0", 36);
    moneyText.raycastTarget = false;
    moneyOut = &money;

    // The cards, three to a row.
    RectTransform& content = ui::CreateRect("Content", panel, {0.f, 1.f}, {40.f, -170.f}, {720.f, 820.f});
    // Three cells of 210 with two gaps of 24 take 678 of the 720 units of width. The longest table
    // has eight cards, so three rows, which take 798 of the 820 units of height.
    auto* grid = content.gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {210.f, 250.f};
    grid->spacing = {24.f, 24.f};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    items.shopCategoryContent = Ref<GameObject>(&content.gameObject());
    // The template lives inside the grid it is copied into and stays inactive there, so it should
    // not be mistaken for a card.
    items.shopCategoryContentItem = Ref<GameObject>(&CardTemplate(content));

    // The shown card: its 3D view (a frame round the window the stage's
    // camera draws into), picture, texts and buttons.
    RectTransform& view3D = ui::CreateRect("View3D", panel, {0.5f, 0.5f}, kViewCentre, kViewSize);
    // Four bars, 6 units thick, centred on the window's edges. The top and bottom bars are 12
    // units longer than the window, so they reach past the side bars and close the corners.
    const std::pair<Vec2, Vec2> frame[] = {{{0.f, kViewSize.y / 2}, {kViewSize.x + 12.f, 6.f}},
                                           {{0.f, -kViewSize.y / 2}, {kViewSize.x + 12.f, 6.f}},
                                           {{-kViewSize.x / 2, 0.f}, {6.f, kViewSize.y}},
                                           {{kViewSize.x / 2, 0.f}, {6.f, kViewSize.y}}};
    for (const auto& [at, size] : frame) ui::CreateImage("Frame", view3D, {0.5f, 0.5f}, at, size, kSelected).raycastTarget = false;
    items.item3D = Ref<GameObject>(&view3D.gameObject());
    // One camera serves all three categories. Their views share the same centre and size, so
    // following the hero panel's view is enough. The search includes inactive objects because the
    // stage is already switched off by now.
    if (c.category == ShopCategories::Hero)
        if (auto* follow = stage.gameObject().GetComponentInChildren<ViewportOnRect>(true)) follow->target = Ref<RectTransform>(&view3D);
    Image& render = ui::CreateImage("Render", panel, {1.f, 1.f}, {-360.f, -130.f}, {140.f, 140.f});
    render.raycastTarget = false;
    items.shopCategoryRender = Ref<Image>(&render);
    items.shopItemName = Ref<Text>(&ui::CreateText("ItemName", panel, {1.f, 1.f}, {-40.f, -290.f}, {460.f, 60.f}, "", 44));
    items.shopItemDescription = Ref<Text>(
        &ui::CreateText("ItemDescription", panel, {1.f, 1.f}, {-40.f, -360.f}, {460.f, 100.f}, "", 28));
    const char* stats[] = {"Health", "Power", "Speed"};
    // Pointers to the three text fields let one loop create the rows and fill the matching field.
    // The rows sit 60 units apart, at -480, -540 and -600.
    Ref<Text>* specs[] = {&items.shopSpecs1Text, &items.shopSpecs2Text, &items.shopSpecs3Text};
    for (int k = 0; k < 3; ++k) {
        const float y = -480.f - 60.f * k;
        ui::CreateText(std::string("Stat") + stats[k], panel, {1.f, 1.f}, {-300.f, y}, {200.f, 50.f}, stats[k], 30);
        *specs[k] = Ref<Text>(&ui::CreateText("Specs" + std::to_string(k + 1), panel, {1.f, 1.f}, {-40.f, y},
                                              {240.f, 50.f}, "", 30));
    }
    // Buy, UnlockWithAd, Equip and the Equipped mark all take the same place on the panel, so they
    // are alternatives: with two active, the later one would cover the earlier. The three buttons
    // call the same SelectItem.
    Button& buy = MakeButton(panel, "Buy", {1.f, 0.f}, {-40.f, 200.f}, {460.f, 100.f}, "", kBuy);
    buy.onClick.calls.Add(&shop, "SelectItem");
    items.shopCategoryBuy = Ref<GameObject>(&buy.gameObject());
    // The button's own label serves as the price text, which is why the button is made with an
    // empty label.
    items.shopCategoryBuyPrice = Ref<Text>(buy.GetComponentInChildren<Text>());
    Button& ad = MakeButton(panel, "UnlockWithAd", {1.f, 0.f}, {-40.f, 200.f}, {460.f, 100.f}, "", kAd);
    ad.onClick.calls.Add(&shop, "SelectItem");
    items.shopCategoryUnlockWithAd = Ref<GameObject>(&ad.gameObject());
    items.shopCategoryAdPrice = Ref<Text>(ad.GetComponentInChildren<Text>());
    Button& tryIt = MakeButton(panel, "Try", {1.f, 0.f}, {-40.f, 80.f}, {460.f, 90.f}, "Try 5 min (AD)", kTry);
    tryIt.onClick.calls.Add(&shop, "SelectItemTemporary");
    items.shopCategoryUnlockWithAdTemporary = Ref<GameObject>(&tryIt.gameObject());
    Button& equip = MakeButton(panel, "Equip", {1.f, 0.f}, {-40.f, 200.f}, {460.f, 100.f}, "Equip", kEquip);
    equip.onClick.calls.Add(&shop, "SelectItem");
    items.shopCategoryEquip = Ref<GameObject>(&equip.gameObject());
    Image& equipped = ui::CreateImage("Equipped", panel, {1.f, 0.f}, {-40.f, 200.f}, {460.f, 100.f}, kSelected);
    ui::CreateText("Text", Rect(equipped), {0.5f, 0.5f}, {}, {460.f, 100.f}, "Equipped", 36).color = {0.1f, 0.1f, 0.1f, 1.f};
    items.shopCategoryEquiped = Ref<GameObject>(&equipped.gameObject());

    // Not enough money: close, or watch an ad for free cash.
    Image& poor = ui::CreateImage("NotEnoughMoney", panel, {0.5f, 0.5f}, kViewCentre, {640.f, 420.f},
                                  {0.1f, 0.1f, 0.15f, 0.98f});
    RectTransform& poorRect = Rect(poor);
    ui::CreateText("Text", poorRect, {0.5f, 1.f}, {0.f, -90.f}, {600.f, 120.f}, "Not enough money", 44);
    Button& free = MakeButton(poorRect, "FreeCash", {0.5f, 0.f}, {-150.f, 80.f}, {270.f, 90.f}, "Free cash (AD)", kAd, 28);
    free.onClick.calls.Add(&hud, "GetFreeCashRewardShop");
    Button& ok = MakeButton(poorRect, "Close", {0.5f, 0.f}, {150.f, 80.f}, {270.f, 90.f}, "Close", kEquip);
    ok.onClick.calls.Add(&shop, "HideNotEnoughMoneyPanel");
    // Created last on the panel, so it draws over the other controls when it is shown.
    poor.gameObject().SetActive(false);
    items.notEnoughMoneyPanel = Ref<GameObject>(&poor.gameObject());

    // One entry per table row, in table order, so an entry's index, its row and the number in its
    // model's name agree.
    for (size_t k = 0; k < c.count; ++k) {
        const Card& card = c.cards[k];
        ShopItemDetails d;
        d.name = card.name;
        d.description = card.description;
        d.itemRender = Picture(card.name, card.colour);
        d.itemRenderSelected = nullptr;  // the selected mark: a plain gold card behind
        // The large picture and the list picture share one sprite.
        d.itemRenderFull = d.itemRender;
        d.price = card.price;
        d.canTry = card.canTry;
        d.specifications = card.specs;
        d.specificationsplus = card.plus;
        // Creates the model on the shared stage and keeps it in the entry, hidden until something
        // activates it.
        d.itemObject = Ref<GameObject>(&Model(stage, items.shopCategoryName + "Model" + std::to_string(k), c.shape, card.colour));
        items.shopItemPrefebs.push_back(std::move(d));
    }
    panel.gameObject().SetActive(false);
    // The shop has a single currency text, and the hero panel's takes it. The other panels' money
    // texts get their own display in BuildCardShop.
    if (c.category == ShopCategories::Hero) shop.currencyText = Ref<Text>(&moneyText);
    return items;
}

// The HUD's timed offer and random hero button: their pictures, texts and tables.
void PlaceTopLeft(GameObject& g, Vec2 at) {
    // Anchors and pivot go first, because the anchored position is measured from one to the other.
    // Afterwards (400, -340) puts the object's top-left corner 400 right of and 340 below the
    // parent's.
    RectTransform& rt = *RectTransform::Of(g);
    rt.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rt.SetPivot({0.f, 1.f});
    rt.SetAnchoredPosition(at);
}

// Fills in the random hero button and the timed offer. Either may be missing from the HUD, and
// then its part is skipped. The picture lists are appended to, so this is meant to run once for
// each HUD.
void ArmHeroOffers(UIGame& ui) {
    const std::vector<std::shared_ptr<const UiSprite>> pictures = HeroCardPictures();
    if (Game::UI::CharacterButton* button = ui.characterButton.get()) {
        GameObject& g = button->gameObject();
        PlaceTopLeft(g, {400.f, -340.f});  // over the street, clear of the controls
        RectTransform& rt = *RectTransform::Of(g);
        // Hidden before the name text is added, so the text found here is the button's old label
        // and not the new one.
        if (Text* label = g.GetComponentInChildren<Text>(true)) label->gameObject().SetActive(false);
        Image& picture = ui::CreateImage("Picture", rt, {0.f, 0.5f}, {10.f, 0.f}, {60.f, 60.f});
        picture.raycastTarget = false;
        Text& name = ui::CreateText("Name", rt, {1.f, 0.5f}, {-8.f, 0.f}, {120.f, 80.f}, "", 24);
        name.raycastTarget = false;
        button->itemImage = Ref<Image>(&picture);
        button->nameText = Ref<Text>(&name);
        // Rows of the hero table. Row 0 is left out because that hero is owned from the start.
        // Every index must be below the number of hero cards, since it also picks from the
        // pictures.
        button->itemIndexes = {1, 2, 3, 4, 5};
        for (int32_t i : button->itemIndexes) button->itemRenderButton.push_back(pictures[size_t(i)]);
        if (auto* b = g.GetComponent<Button>()) b->onClick.calls.Add(button, "GetCharacterAd");
        // Activated after its pictures, texts and tables are set, so the component does not start
        // with empty fields.
        g.SetActive(true);
    }
    GameObject* timerObject = ui.characterTimer.get();
    auto* timer = timerObject ? timerObject->GetComponent<Game::UI::CharacterButtonTimer>() : nullptr;
    // The timed offer is the last part of this function, so leaving here skips nothing else.
    if (!timer) return;
    PlaceTopLeft(*timerObject, {400.f, -450.f});
    RectTransform& rt = *RectTransform::Of(*timerObject);
    Button& open = MakeButton(rt, "TimerButton", {0.5f, 0.5f}, {}, {200.f, 120.f}, "", {0.15f, 0.15f, 0.2f, 0.9f});
    open.onClick.calls.Add(&ui, "ShowCharacterPanelForTime");
    RectTransform& openRect = Rect(open);
    if (Text* label = open.GetComponentInChildren<Text>()) label->gameObject().SetActive(false);
    Image& picture = ui::CreateImage("Picture", openRect, {0.f, 0.5f}, {10.f, 10.f}, {60.f, 60.f});
    picture.raycastTarget = false;
    Text& name = ui::CreateText("Name", openRect, {1.f, 1.f}, {-8.f, -8.f}, {120.f, 36.f}, "", 22);
    Text& time = ui::CreateText("Time", openRect, {1.f, 0.5f}, {-8.f, 10.f}, {120.f, 40.f}, "", 30);
    for (Text* t : {&name, &time}) t->raycastTarget = false;
    if (Text* counter = timer->timerUnlockCounterText.get()) {
        // The existing counter moves onto the new button without keeping its world position; its
        // place is then set relative to the new parent.
        counter->transform().SetParent(&openRect.transform(), false);
        RectTransform::Of(counter->gameObject())->SetAnchoredPosition({0.f, -40.f});
        counter->raycastTarget = false;
    }
    timer->timerButton = Ref<GameObject>(&open.gameObject());
    timer->itemImage = Ref<Image>(&picture);
    timer->nameText = Ref<Text>(&name);
    timer->timerText = Ref<Text>(&time);
    // The hero panel's timed variant: its countdown and the ad that counts.
    if (GameObject* title = ui.characterPanelTitleForTime.get()) {
        RectTransform& t = *RectTransform::Of(*title);
        timer->timerPanelText = Ref<Text>(&ui::CreateText("Time", t, {0.5f, 0.5f}, {0.f, -380.f}, {300.f, 50.f}, "", 36));
        Button& watch = MakeButton(t, "WatchAd", {0.5f, 0.5f}, {300.f, -400.f}, {240.f, 80.f}, "Watch ad", kAd);
        watch.onClick.calls.Add(&ui, "GetCharacterForTimeAd");
    }
    // The three tables have four entries each and need to stay the same length. By position, the
    // last entry pairs hero row 5 with a time of 1200 and 5 ads. Row 4 is not offered here, though
    // the random button has it.
    timer->itemIndexes = {1, 2, 3, 5};
    timer->itemTimers = {300, 600, 900, 1200};
    timer->itemUnlockAds = {2, 3, 4, 5};
    for (int32_t i : timer->itemIndexes) timer->itemRender.push_back(pictures[size_t(i)]);
    timerObject->SetActive(true);
}

}  // namespace

// Builds the pictures on the first call and keeps them for the life of the program. Callers get a
// copy of the list, but its pointers lead to the same sprites. The order is that of the hero
// table, so a hero's index is also its picture's index.
std::vector<std::shared_ptr<const UiSprite>> HeroCardPictures() {
    static const std::vector<std::shared_ptr<const UiSprite>> pictures = [] {
        std::vector<std::shared_ptr<const UiSprite>> out;
        for (const Card& c : kHeroCards) out.push_back(Picture(c.name, c.colour));
        return out;
    }();
    return pictures;
}

// Call it once the HUD's rectangle and its UIGame exist, because the click calls and the hero
// offers are bound to them here.
void BuildCardShop(RectTransform& hud, UIGame& ui) {
    Canvas& canvas = ui::CreateCanvas(kCardShopObject, RenderMode::ScreenSpaceOverlay, kCardShopOrder);
    GameObject& g = canvas.gameObject();
    g.SetActive(false);  // the cards are built when it is enabled, with everything set
    auto* shop = g.AddComponent<Game::Shop::New::Shop>();
    shop->canvas = Ref<Canvas>(&canvas);
    shop->currencyPref = "Money";
    RectTransform& root = *canvas.rectTransform();

    GameObject& stage = Stage();
    shop->previewStage = Ref<GameObject>(&stage);
    // The order is a contract: the tabs and the HUD buttons open categories 0, 1 and 2 by
    // position, and the trial countdown below goes to the first entry, which must be the heroes.
    const CategoryData categories[] = {
        {ShopCategories::Hero, "Heroes", kHeroCards, std::size(kHeroCards), Shape::Figure},
        {ShopCategories::Skill, "Skills", kSkillCards, std::size(kSkillCards), Shape::Ball},
        {ShopCategories::Gadget, "Gadgets", kGadgetCards, std::size(kGadgetCards), Shape::Drum},
    };
    for (const CategoryData& c : categories) {
        RectTransform* money = nullptr;
        shop->shopItems.push_back(BuildCategory(root, *shop, ui, c, stage.transform(), money));
        // The hero panel's money text already belongs to the shop itself, so just the other two
        // get a display component.
        if (money && c.category != ShopCategories::Hero) {
            auto* display = money->gameObject().AddComponent<Game::UI::PlayerIntInfoDisplay>();
            display->InfoType = PlayerInfoType::Money;
            display->TextLink = Ref<Text>(money->transform().Find("Value")->gameObject().GetComponent<Text>());
        }
    }

    // The hero trial's countdown, over the HUD while the shop is closed.
    Image& trial = ui::CreateImage("TrialPanel", root, {0.5f, 1.f}, {0.f, -170.f}, {360.f, 80.f}, {0.55f, 0.35f, 0.85f, 0.9f});
    trial.raycastTarget = false;
    Text& trialText = ui::CreateText("Text", Rect(trial), {0.5f, 0.5f}, {}, {340.f, 70.f}, "", 44);
    trialText.raycastTarget = false;
    trial.gameObject().SetActive(false);
    // The countdown hangs from the canvas root and not from a category's panel, so hiding the
    // panels does not hide it.
    shop->shopItems.front().temporaryUnlockPanel = Ref<GameObject>(&trial.gameObject());
    shop->shopItems.front().temporaryUnlockText = Ref<Text>(&trialText);

    // The HUD's shop buttons: pause the game and open a category.
    const char* names[] = {"ShopHeroes", "ShopSkills", "ShopGadgets"};
    const char* labels[] = {"Heroes", "Skills", "Gadgets"};
    for (int k = 0; k < 3; ++k) {
        // The buttons sit at -540, -390 and -240 from the right edge; at 140 wide, that leaves
        // gaps of 10.
        Button& open = MakeButton(hud, names[k], {1.f, 1.f}, {-540.f + 150.f * k, -170.f}, {140.f, 70.f}, labels[k],
                                  kTab, 28);
        // Calls run in the order they are added: the game is paused first, then the category
        // opens.
        open.onClick.calls.Add(&ui, "Pause");
        open.onClick.calls.Add(shop, "ShowShopPanel", k);
    }

    ArmHeroOffers(ui);
    // Comes last because enabling the canvas starts the shop, which needs the categories, the
    // stage and the trial texts in place.
    g.SetActive(true);
}

}  // namespace content
