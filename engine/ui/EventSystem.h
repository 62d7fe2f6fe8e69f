// The UI's engine module: it knows the canvases, turns each frame's pointers
// into widget events in the input phase (so a touch reaches the top-most
// widget before any game update), lays the canvases out and builds what they
// draw.
//
// Per pointer: enter/exit as it moves over objects; down to the top-most hit
// (its nearest ancestor with a down handler, else with a click handler),
// which becomes the press receiver; up to the press receiver wherever the
// pointer is; click when released over the press receiver with no drag begun;
// begin-drag after kDragThreshold pixels (at once for handlers that clear
// useDragThreshold), drag every frame the held pointer moves (also outside),
// end-drag on release. A press or drag receiver that is deactivated or
// disabled gets nothing more. A pointer that went down on the UI is claimed:
// the game's own controls leave it alone until it lifts.
//
// The environment (screen size, camera views) and the pointer feed are
// plugged in by the platform: the renderer's screen and cameras, the input
// system's pointer list. Headless defaults: a 2340 x 1080 screen, no cameras,
// pointers from the scripted feed (PointerScript).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/Engine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class Graphic;

class EventSystem final : public EngineModule {
public:
    static constexpr float kDragThreshold = 10.f;  // px
    static constexpr int kOrder = 100;             // after the input devices in phase 2
    static constexpr Vec2 kDefaultScreenSize{2340.f, 1080.f};  // the headless screen

    EventSystem() = default;
    ~EventSystem() override;

    // The current engine's event system (null without one), or made on demand.
    static EventSystem* Current();
    static EventSystem& Require();

    int order() const override { return kOrder; }
    void OnInput() override;
    void OnRender() override;

    // ---- environment ----
    Vec2 screenSize = kDefaultScreenSize;
    std::function<Vec2()> screenSizeSource;  // the window's size, when set
    // Resolves a canvas's camera (null: the main camera) to a view.
    std::function<std::optional<UiView>(Component* camera)> viewResolver;
    Vec2 ScreenSize() const;
    static Vec2 CurrentScreenSize();
    std::optional<UiView> ResolveView(Component* camera) const;

    // ---- pointer feed ----
    struct InputFrame {
        std::vector<UiPointer> pointers;
        bool backKeyDown = false;
    };
    // Called in OnInput to collect the frame's pointers; the scripted feed is
    // added to what it returns. Claimed pointers come back marked.
    std::function<void(InputFrame&)> feeder;
    PointerScript& script() { return script_; }

    // Runs the events of `pointers` now. With `completeList`, pointers held
    // earlier and missing from the list are cancelled.
    void ProcessPointers(std::vector<UiPointer>& pointers, bool completeList);

    // ---- queries ----
    // Every widget under a screen point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vec2 screen);
    bool IsPointerOverUI(int pointerId) const;
    bool IsPointerOverUI(Vec2 screen);
    bool IsPointerClaimed(int pointerId) const { return claimed_.count(pointerId) != 0; }
    const PointerEventData* PointerData(int pointerId) const;

    // ---- back key (the phone's back button; Escape on a desktop) ----
    bool backKeyDown() const;  // it went down this frame
    void PressBackKey();       // as if it went down now
    Event<> backKeyPressed;

    // ---- canvases ----
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // The canvases that sort on their own, bottom first (draw order).
    std::vector<Canvas*> SortedCanvases();
    // The graphics a sorting canvas draws, in draw order.
    static void CollectGraphics(Canvas& canvas, std::vector<Graphic*>& out);
    void UpdateCanvases();

    // ---- drawing ----
    // Built in OnRender when `buildDrawList` is set (the window's renderer
    // sets it); tests build one on demand.
    bool buildDrawList = false;
    const UiDrawList& drawList() const { return drawList_; }
    void BuildDrawList(UiDrawList& out);

private:
    void ProcessPointer(UiPointer& p);
    void HandleEnterExit(PointerEventData& d, GameObject* target);
    void Release(PointerEventData& d, GameObject* over, bool allowClick);
    static bool Alive(const Ref<GameObject>& r);

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, PointerEventData> pointers_;
    std::set<int> claimed_;
    PointerScript script_;
    int64_t backKeyFrame_ = -1;
    UiDrawList drawList_;
};

}  // namespace engine
