// Frame cost of the UI: layout, pointer events and the draw list for a HUD
// of buttons with labels, and the game HUD with its screen marks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hero/GameSkills.h"
#include "content/scenes/game/hud/GameHud.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/body/HitEntity.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/combat/ComboManager.h"
#include "game/character/stats/StatBar.h"
#include "engine/storage/StoredSettings.h"
#include "game/ui/marks/UIMarkManager.h"
#include "game/ui/shop/Shop.h"

using namespace engine;

namespace {

// `panels` rows of ten labelled buttons, each row laid out by a group.
void BuildHud(int panels) {
    Canvas& c = ui::CreateCanvas("Hud");
    for (int p = 0; p < panels; ++p) {
        RectTransform& row = ui::CreateRect("Row", *c.rectTransform(), {0.f, 1.f}, {20.f, -20.f - 70.f * p}, {1800.f, 60.f});
        row.gameObject().AddComponent<HorizontalLayoutGroup>()->spacing = 8.f;
        for (int b = 0; b < 10; ++b) ui::CreateButton("Button", row, {0.5f, 0.5f}, {}, {100.f, 60.f}, "Buy 1,250");
    }
}

void BM_UiLayoutPass(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    for (auto _ : state) es.UpdateCanvases();
    state.SetLabel("buttons: " + std::to_string(state.range(0) * 10));
}
BENCHMARK(BM_UiLayoutPass)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_UiPointerDrag(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    std::vector<UiPointer> down{{1, {500, 1000}, {}, PointerPhase::Began}};
    es.ProcessPointers(down, true);
    float x = 500;
    for (auto _ : state) {
        x = x > 1500 ? 500 : x + 3;
        std::vector<UiPointer> move{{1, {x, 1000}, {3, 0}, PointerPhase::Moved}};
        es.ProcessPointers(move, true);
    }
    state.SetLabel("one finger moving over the HUD");
}
BENCHMARK(BM_UiPointerDrag)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    UiDrawList list;
    for (auto _ : state) {
        es.BuildDrawList(list);
        benchmark::DoNotOptimize(list.batches.data());
    }
}
BENCHMARK(BM_UiDrawList)->Arg(15)->Unit(benchmark::kMicrosecond);

// Whole UI frames as the game runs them: the pointer pass, then the draw
// list (which lays out first); the counters say what the retained UI really
// did per frame while the benchmark ran.
class UiFrames {
public:
    void Frame(std::vector<UiPointer>& pointers) {
        es().ProcessPointers(pointers, true);
        es().BuildDrawList(list_);
        benchmark::DoNotOptimize(list_.batches.data());
    }
    // The frames before this are the set-up's (the first lays out, the
    // second checks that the layout settled).
    void StartCounting() { start_ = es().counters(); }
    void Report(benchmark::State& state, const char* label) {
        const UiCounters& now = es().counters();
        auto perFrame = [](uint64_t n) {
            return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
        };
        state.counters["layouts"] = perFrame(now.layoutPasses - start_.layoutPasses);
        state.counters["rebuilds"] = perFrame(now.batchRebuilds - start_.batchRebuilds);
        state.counters["copies"] = perFrame(now.listCopies - start_.listCopies);
        state.SetLabel(label);
    }

protected:
    Engine engine_;  // first: the UI is built in it

private:
    static EventSystem& es() { return EventSystem::Require(); }
    UiDrawList list_;
    UiCounters start_;
};

// The rows of buttons of BuildHud.
class HudFrames : public UiFrames {
public:
    explicit HudFrames(benchmark::State& state) { BuildHud(static_cast<int>(state.range(0))); }
};

// Nothing changes from frame to frame.
void BM_UiFrameUnchanged(benchmark::State& state) {
    HudFrames hud(state);
    std::vector<UiPointer> none;
    hud.Frame(none);
    hud.Frame(none);
    hud.StartCounting();
    for (auto _ : state) hud.Frame(none);
    hud.Report(state, "150 buttons, nothing changed");
}
BENCHMARK(BM_UiFrameUnchanged)->Arg(15)->Unit(benchmark::kMicrosecond);

// One label's text changes every frame (a money counter).
void BM_UiFrameOneTextChanging(benchmark::State& state) {
    HudFrames hud(state);
    auto* label = UiProbe::Get<Text>("Text");
    std::vector<UiPointer> none;
    hud.Frame(none);
    hud.Frame(none);
    hud.StartCounting();
    int money = 0;
    for (auto _ : state) {
        label->text = "Buy " + std::to_string(++money % 10000);
        hud.Frame(none);
    }
    hud.Report(state, "one text changing per frame");
}
BENCHMARK(BM_UiFrameOneTextChanging)->Arg(15)->Unit(benchmark::kMicrosecond);

// A finger held down and moving over the buttons (enter/exit and tints change).
void BM_UiFrameFingerMoving(benchmark::State& state) {
    HudFrames hud(state);
    std::vector<UiPointer> pointer{{1, {500, 1000}, {}, PointerPhase::Began}};
    hud.Frame(pointer);
    pointer[0].phase = PointerPhase::Stationary;
    hud.Frame(pointer);
    hud.StartCounting();
    float x = 500;
    for (auto _ : state) {
        x = x > 1500 ? 500 : x + 3;
        pointer[0] = {1, {x, 1000}, {3, 0}, PointerPhase::Moved};
        hud.Frame(pointer);
    }
    hud.Report(state, "a finger moving over the HUD");
}
BENCHMARK(BM_UiFrameFingerMoving)->Arg(15)->Unit(benchmark::kMicrosecond);

// The game's HUD as the "Game" scene has it (the controls and the HUD, with
// the player info), loaded as a scene so it wakes as the game's does.
class GameHudFrames : public UiFrames {
public:
    GameHudFrames() {
        engine_.AddToBuild("Hud", [](Scene&) {
            GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
            content::BuildGameControls();
            content::BuildGameHud();
        });
        engine_.LoadSceneNow(0);
        engine_.RunFrames(3, 1.0 / 60.0);
        stamina_ = UiProbe::Get<Game::Character::Stats::StatBar>(content::kHudStaminaBar);
        GameObject* stick = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/MoveJoystick");
        stickAt_ = stick ? UiProbe::ScreenCenter(*stick) : Vec2{};
    }
    Game::Character::Stats::StatBar* stamina() const { return stamina_; }
    Vec2 stickAt() const { return stickAt_; }

private:
    Game::Character::Stats::StatBar* stamina_ = nullptr;
    Vec2 stickAt_;
};

// Each frame the money changes, the stamina bar moves and a finger moves on
// the move stick. The stick's thumb moving lays out its own subtree (no group
// reads it; "layouts" counts that pass); the money and the bar only rebuild
// their graphics.
void BM_HudFrame(benchmark::State& state) {
    GameHudFrames hud;
    if (!hud.stamina()) {
        state.SkipWithError("no stamina bar in the HUD");
        return;
    }
    const Vec2 at = hud.stickAt();
    std::vector<UiPointer> pointer{{1, at, {}, PointerPhase::Began}};
    hud.Frame(pointer);
    pointer[0].phase = PointerPhase::Stationary;
    hud.Frame(pointer);
    hud.StartCounting();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, 1, false);
        hud.stamina()->SetCurrent(40.f + static_cast<float>(frame % 60));
        const float dx = static_cast<float>(frame % 40) - 20.f;
        pointer[0] = {1, at + Vec2{dx * 3.f, 30.f}, {3.f, 0.f}, PointerPhase::Moved};
        hud.Frame(pointer);
    }
    hud.Report(state, "game HUD: money, stamina and the move stick changing");
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same HUD with nothing changing.
void BM_HudFrameIdle(benchmark::State& state) {
    GameHudFrames hud;
    std::vector<UiPointer> none;
    hud.Frame(none);
    hud.Frame(none);
    hud.StartCounting();
    for (auto _ : state) hud.Frame(none);
    hud.Report(state, "game HUD, nothing changed");
}
BENCHMARK(BM_HudFrameIdle)->Unit(benchmark::kMicrosecond);

// The game HUD with the combo meter, each frame a whole engine frame (the
// combo manager's step) and the UI's: /0 with the meter off, /1 while it
// counts down (a kill every 2 s keeps it on, so its slider moves every frame
// and its text changes at each kill). The meter's cost is /1 minus /0.
void BM_HudComboMeter(benchmark::State& state) {
    const bool counting = state.range(0) != 0;
    class ComboHud : public UiFrames {
    public:
        ComboHud() {
            engine_.AddToBuild("Hud", [this](Scene&) {
                GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
                content::BuildGameControls();
                content::BuildGameHud();
                if (GameObject* hud = GameObject::Find(content::kGameHudObject))
                    combos = &content::AddComboManager(*RectTransform::Of(*hud));
            });
            engine_.LoadSceneNow(0);
            engine_.RunFrames(3, 1.0 / 60.0);
            victim = GameObject::Create("Victim")->AddComponent<Game::Character::HitEntity>();
            victim->KilledByAbillity = 8;  // the pistol's
        }
        void Step() { engine_.RunFrames(1, 1.0 / 60.0); }
        Game::Combat::ComboManager* combos = nullptr;
        Game::Character::HitEntity* victim = nullptr;
    } hud;
    if (!hud.combos) {
        state.SkipWithError("no HUD to put the combo meter on");
        return;
    }
    std::vector<UiPointer> none;
    auto kill = [&] {
        hud.combos->ComboCount(hud.victim);
        hud.combos->UpdateComboMeter(hud.combos->WeaponComboInfo().ComboMultiplier, "Pistol", false);
    };
    if (counting) kill();
    hud.Step();
    hud.Frame(none);
    hud.StartCounting();
    int frame = 0;
    for (auto _ : state) {
        if (counting && ++frame % 120 == 0) kill();
        hud.Step();
        hud.Frame(none);
    }
    hud.Report(state, counting ? "game HUD, combo meter counting down" : "game HUD, combo meter off");
}
BENCHMARK(BM_HudComboMeter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The game HUD with the quest mark and 24 search marks on targets moving
// round the viewer while the camera turns: each frame the marks are placed,
// then the UI lays out and builds its draw list. "marks_us" is the marks'
// own update per frame.
void BM_ScreenMarks(benchmark::State& state) {
    GameHudFrames hud;
    auto* marks = Game::UI::UIMarkManager::Instance();
    if (!marks) {
        state.SkipWithError("no screen marks in the HUD");
        return;
    }
    constexpr int kTargets = 24;
    std::vector<GameObject*> targets;
    for (int i = 0; i < kTargets; ++i) {
        targets.push_back(GameObject::Create("Target" + std::to_string(i)));
        marks->AddDinamicMark(&targets.back()->transform(), i % 3 == 0 ? "Kill" : (i % 3 == 1 ? "Pickup" : "Enter"));
    }
    GameObject* quest = GameObject::Create("QuestTarget");
    marks->TargetStaticMark = Ref<Transform>(&quest->transform());
    marks->ActivateStaticMark(true);
    float yaw = 0.f;
    EventSystem::Require().viewResolver = [&yaw](Camera*) {
        UiView v;
        const Vec2 screen = EventSystem::CurrentScreenSize();
        v.pixelRect = {0.f, 0.f, screen.x, screen.y};
        v.rotation = Quat::Euler(0.f, yaw, 0.f);
        const Quat inverse = Quat::Inverse(v.rotation);
        const float f = screen.y * 0.5f / std::tan(30.f * 3.14159265f / 180.f);
        v.worldToScreen = [=](Vec3 w) {
            const Vec3 l = inverse * w;
            const float z = std::fabs(l.z) < 1e-6f ? 1e-6f : l.z;
            return Vec3{screen.x * 0.5f + l.x * f / z, screen.y * 0.5f + l.y * f / z, l.z};
        };
        return std::optional<UiView>(v);
    };
    std::vector<UiPointer> none;
    hud.Frame(none);
    hud.Frame(none);
    hud.StartCounting();
    int frame = 0;
    double marksSeconds = 0.0;
    for (auto _ : state) {
        ++frame;
        yaw = static_cast<float>(frame % 360);
        for (int i = 0; i < kTargets; ++i) {
            const float a = static_cast<float>(i) * 0.26f + static_cast<float>(frame) * 0.01f;
            targets[size_t(i)]->transform().SetPosition({std::cos(a) * 40.f, 2.f, std::sin(a) * 40.f});
        }
        quest->transform().SetPosition({std::cos(frame * 0.02f) * 60.f, 0.f, 60.f});
        const auto t0 = std::chrono::steady_clock::now();
        marks->UpdateMarks();
        marksSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        hud.Frame(none);
    }
    state.counters["marks_us"] = benchmark::Counter(marksSeconds * 1e6, benchmark::Counter::kAvgIterations);
    hud.Report(state, "game HUD: the quest mark and 24 search marks, the camera turning");
}
BENCHMARK(BM_ScreenMarks)->Unit(benchmark::kMicrosecond);

// The card shop open over the game HUD, its three categories at twelve cards
// each and a hero trial running: each iteration is a whole engine frame (the
// shop's money text and trial timer) and the UI's.
class CardShopFrames : public GameHudFrames {
public:
    CardShopFrames() {
        shop_ = Game::Shop::New::Shop::instance();
        if (!shop_) return;
        for (Game::Shop::New::ShopItems& c : shop_->shopItems) {
            const Game::Shop::New::ShopItemDetails model = c.shopItemPrefebs.back();
            while (c.shopItemPrefebs.size() < 12) c.shopItemPrefebs.push_back(model);
        }
        shop_->gameObject().SetActive(false);  // built again with twelve cards a category
        shop_->gameObject().SetActive(true);
        shop_->heroSwitch = [](int32_t) {};
        shop_->ShowShopPanel(0);
        if (auto* card = shop_->Card(Game::Shop::New::ShopCategories::Hero, 3))
            card->ItemPurchasedTemporary();  // a trial runs (the shop stays open)
        engine_.RunFrames(3, 1.0 / 60.0);
    }
    Game::Shop::New::Shop* shop() const { return shop_; }
    void EngineFrame() { engine_.RunFrames(1, 1.0 / 60.0); }

private:
    Game::Shop::New::Shop* shop_ = nullptr;
};

void BM_CardShopIdle(benchmark::State& state) {
    CardShopFrames hud;
    if (!hud.shop() || !hud.shop()->IsOpen()) {
        state.SkipWithError("no card shop open");
        return;
    }
    std::vector<UiPointer> none;
    hud.Frame(none);
    hud.Frame(none);
    hud.StartCounting();
    for (auto _ : state) {
        hud.EngineFrame();
        hud.Frame(none);
    }
    hud.Report(state, "card shop open, 3 x 12 cards, a hero trial counting");
}
BENCHMARK(BM_CardShopIdle)->Unit(benchmark::kMicrosecond);

// One purchase of a money card: the card's steps, every card's marks and the
// shown card's buttons and texts (its stored key cleared between iterations).
void BM_CardShopRefresh(benchmark::State& state) {
    CardShopFrames hud;
    Game::Shop::New::ShopItemCard* card =
        hud.shop() ? hud.shop()->Card(Game::Shop::New::ShopCategories::Skill, 5) : nullptr;
    if (!card || card->ItemPrice <= 0) {
        state.SkipWithError("no money card to buy");
        return;
    }
    StoredSettings& store = StoredSettings::Current();
    const std::string key = Game::Shop::New::Shop::OwnKey(card->shopCategory, card->itemIndex);
    for (auto _ : state) {
        state.PauseTiming();
        store.DeleteKey(key);
        state.ResumeTiming();
        card->ItemPurchased();
    }
    state.SetLabel("one purchase: 36 cards' marks");
}
BENCHMARK(BM_CardShopRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
