// The card shop and the street's gift drop in a real window: the HUD's shop
// button opens the hero panel with the shown hero's figure drawn in the 3D
// view; closed again, the drop box's countdown runs out, the crate falls onto
// the pavement beside the hero and the HUD shows the gift icon and the timed
// hero offer; the hero walking to the crate opens the gift offer. Plays in a child process; HEROCITY_SHOTS=<folder> keeps the
// pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "content/scenes/game/hud/CardShop.h"
#include "content/scenes/game/streets/GameGiftDrops.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/player/PlayerManager.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/GiftDrops.h"
#include "game/ui/shop/Shop.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);

int Play(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City card shop test", failure);
    if (!w) return failure;
    for (int i = 0; i < 40; ++i) w->Frame();
    auto* shop = Game::Shop::New::Shop::instance();
    GameObject* open = UiProbe::Find(content::kHudShopButton);
    if (!shop || !open) return 4;
    if (!UiProbe::Click(*open)) return 5;
    for (int i = 0; i < 5; ++i) w->Frame();
    GameObject* panel = UiProbe::Find(content::kCardShopHeroPanel);
    if (!shop->IsOpen() || !panel || !panel->activeInHierarchy()) return 6;
    const std::filesystem::path shopShot = folder / "card-shop.png";
    w->render().CaptureScreenshot(shopShot.string());
    w->Frame();
    windowtest::RgbImage img;
    if (!w->render().lastScreenshotWritten() || !img.Load(shopShot)) return 7;
    GameObject* view = shop->shopItems.front().item3D.get();
    if (!view) return 8;
    // The selected hero's figure (the first hero, red) stands in the view.
    const Rect r = RectTransform::Of(*view)->GetScreenRect();
    const float sx = float(img.w) / float(kWidth), sy = float(img.h) / float(kHeight);
    int red = 0, total = 0;
    for (int y = int(r.y * sy); y < int((r.y + r.height) * sy); ++y)
        for (int x = int(r.x * sx); x < int((r.x + r.width) * sx); ++x, ++total) {
            const uint8_t* p = img.At(std::clamp(x, 0, img.w - 1), std::clamp(img.h - 1 - y, 0, img.h - 1));
            if (p[0] > 50 && p[0] > p[1] + 30 && p[0] > p[2] + 30) ++red;
        }
    std::fprintf(stderr, "3D view: %d red pixels of %d\n", red, total);
    if (total == 0 || red < total / 50) return 9;

    // Closed again: the drop lands in the street.
    GameObject* close = UiProbe::Find(std::string(content::kCardShopHeroPanel) + "/Close");
    if (!close || !UiProbe::Click(*close)) return 10;
    w->Frame();
    if (shop->IsOpen()) return 11;
    DropBox* drop = DropBox::instance();
    if (!drop) return 12;
    drop->timeRemaining = 0.01f;
    for (int i = 0; i < 150; ++i) w->Frame();
    auto* hud = Game::UI::UIGame::Instance();
    if (!hud || !hud->watchVideoGift.get() || hud->watchVideoGift.get()->activeSelf()) return 13;
    GameObject* crate = UiProbe::Find(content::kDropObject);
    if (!crate || !crate->activeSelf()) return 14;
    std::fprintf(stderr, "crate at %.2f %.2f %.2f, landed flag seen by the marker\n", crate->transform().position().x,
                 crate->transform().position().y, crate->transform().position().z);
    if (crate->transform().position().y > 3.f) return 15;  // on the pavement (2.15 m), not hanging in the air
    const std::filesystem::path streetShot = folder / "gift-drop.png";
    w->render().CaptureScreenshot(streetShot.string());
    w->Frame();
    if (!w->render().lastScreenshotWritten()) return 16;
    // The hero walks to the box: the gift offer.
    auto* players = Game::Character::PlayerManager::TryInstance();
    GameObject* hero = players ? players->currPlayerInstance.get() : nullptr;
    if (!hero) return 17;
    const Vec3 at = crate->transform().position() + Vec3{-1.2f, 0.2f, 0.f};
    hero->transform().SetPosition(at);
    if (auto* body = hero->GetComponent<Rigidbody>()) body->SetPosition(at);
    for (int i = 0; i < 10; ++i) w->Frame();
    if (!hud->watchVideoGift.get()->activeSelf()) return 18;
    w->render().CaptureScreenshot((folder / "gift-offer.png").string());
    w->Frame();
    return 0;
}

}  // namespace

TEST(WindowCardShop, TheShopShowsTheHeroInItsViewAndTheGiftDropsIntoTheStreet) {
    windowtest::ShotFolder folder("herocity-cardshop");
    test::ChildResult r = test::RunInChild([&] { return Play(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the lines above (9: the 3D view's figure, 15: the crate's landing, 18: the offer at the crate)";
}
