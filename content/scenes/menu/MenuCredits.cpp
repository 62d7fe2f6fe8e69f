/*
 * Builds the credits screen once, hidden, and puts the button that shows it on the main panel. The
 * scrolling is left to a CreditsManager, which is handed the list of lines, a hidden sample text,
 * a start and an end mark, and the name of the radio template registered beforehand. Opening and
 * closing only switch the canvas object on and off; nothing is rebuilt.
 */
#include "content/scenes/menu/MenuCredits.h"

#include "content/scenes/MusicContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/UiBuild.h"
#include "game/ui/hud/HudHelpers.h"
#include "game/ui/menus/CreditsManager.h"

namespace content {

namespace {
constexpr engine::Color kPanelColour{0.05f, 0.06f, 0.1f, 0.94f};
constexpr engine::Vec2 kPanelSize{1100.f, 860.f};  // reference pixels (1920 x 1080)
constexpr float kStartY = -230.f;                  // from the panel's centre
constexpr float kEndY = 330.f;
constexpr int kLineFontSize = 40;

const std::vector<std::string>& CreditLines() {
    static const std::vector<std::string> lines{"Hero City",
                                                " ",
                                                "Design, code and city",
                                                "The Hero City team",
                                                " ",
                                                "Sounds and music",
                                                "Made from recipes in the game itself",
                                                " ",
                                                "Thanks for playing!"};
    return lines;
}
}  // namespace

void BuildMenuCredits(engine::RectTransform& mainPanel) {
    using namespace engine;
    RegisterRadioTemplate();
    SwitchMusicForScene(false);
    Canvas& canvas = ui::CreateCanvas(kCreditsPanelObject, RenderMode::ScreenSpaceOverlay, 30);
    RectTransform& root = *canvas.rectTransform();
    Image& panel = ui::CreateImage("Panel", root, {0.5f, 0.5f}, {}, kPanelSize, kPanelColour);
    RectTransform& p = *RectTransform::Of(panel.gameObject());
    RectTransform& lines = ui::CreateRect("Lines", p, {0.5f, 0.5f}, {}, {kPanelSize.x, kPanelSize.y - 160.f});
    // From -230 to 330 is a climb of 560 pixels, so at 90 pixels per second a line travels for
    // about 6.2 seconds. Both marks lie inside the 700 high rect (860 - 160), which reaches 350
    // either way from its centre.
    RectTransform& start = ui::CreateRect("Start", lines, {0.5f, 0.5f}, {0.f, kStartY}, {10.f, 10.f});
    RectTransform& end = ui::CreateRect("End", lines, {0.5f, 0.5f}, {0.f, kEndY}, {10.f, 10.f});
    Text& sample = ui::CreateText("Sample", lines, {0.5f, 0.5f}, {}, {1000.f, 56.f}, "", kLineFontSize);
    sample.raycastTarget = false;
    sample.gameObject().SetActive(false);

    GameObject* go = GameObject::Create("Credits", &root.transform());
    // Inactive while the fields are filled in, so the manager does not start up with empty
    // references.
    go->SetActive(false);
    auto* credits = go->AddComponent<Game::GlobalComponent::CreditsManager>();
    credits->CreditsLines = CreditLines();
    credits->ScrollSpeed = kCreditsScrollSpeed;
    credits->TextSample = Ref<Text>(&sample);
    credits->StartTextPosition = Ref<RectTransform>(&start);
    credits->EndTextPosition = Ref<RectTransform>(&end);
    credits->CreditsPanel = Ref<RectTransform>(&lines);
    credits->RadioManagerPrefub = kRadioTemplate;
    go->SetActive(true);

    GameObject* screen = &canvas.gameObject();
    Button& back = ui::CreateButton("Back", p, {0.5f, 0.f}, {0.f, 60.f}, {300.f, 80.f}, "Back", 36);
    back.onClick.AddListener(screen, [screen] { screen->SetActive(false); });
    back.gameObject().AddComponent<BackButton>();
    // The credits object below keeps its own active flag, so switching the canvas back on is
    // enough to show everything on it.
    screen->SetActive(false);

    Button& open = ui::CreateButton("Credits", mainPanel, {0.f, 0.f}, {590.f, 20.f}, {180.f, 80.f}, "Credits", 32);
    open.onClick.AddListener(screen, [screen] { screen->SetActive(true); });
}

}  // namespace content
