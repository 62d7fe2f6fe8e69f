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
// Its environment: the renderer's screen and cameras (stand-ins without a
// render module: a 2340 x 1080 screen, no cameras). Its pointers: the input
// system's pointer list, handed over inside the input system's frame start
// (so claimed pointers are known before the key map and the touch-drag
// camera publish), plus the scripted feed (PointerScript) for tests. The
// back key is Escape (the phone's back button).
//
// In a window it also draws: each frame's draw list goes into Dear ImGui's
// background list after the 3D pass (ImGui windows stay above it), with the
// UI font atlas (UiFontAtlas) uploaded once and its metrics used for text.
//
// The work is retained (RetainedUi.h): a canvas is laid out only when
// something under it changed, each graphic's batch is built again only when
// its inputs changed, and the pointer pass, IsPointerOverUI and the drawing
// share one layout. counters() says how often each step really ran.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputSystem.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/PointerScript.h"
#include "engine/ui/drawing/RetainedUi.h"
#include "engine/ui/drawing/UiDrawList.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class UiWindowDrawing;

class EventSystem final : public EngineModule {
public:
    static constexpr float kDragThreshold = 10.f;  // px
    static constexpr int kOrder = 110;             // after input (phase 2) and the 3D pass (phase 13)
    static constexpr Vec2 kDefaultScreenSize{2340.f, 1080.f};  // the headless screen

    EventSystem() = default;
    ~EventSystem() override;

    // The current engine's event system (null without one), or made on demand.
    static EventSystem* Current();
    static EventSystem& Require();

    int order() const override { return kOrder; }
    void OnFrameBegin() override;
    void OnInput() override;
    void OnRender() override;

    // ---- environment ----
    // The screen: the renderer's Screen when a render module runs, else this.
    Vec2 screenSize = kDefaultScreenSize;
    std::function<Vec2()> screenSizeSource;  // overrides both when set
    // Resolves a canvas's camera (null: the main camera) to a view; unset, the
    // real cameras answer (ViewOf).
    std::function<std::optional<UiView>(Camera* camera)> viewResolver;
    Vec2 ScreenSize() const;
    static Vec2 CurrentScreenSize();
    std::optional<UiView> ResolveView(Camera* camera) const;
    // A camera as the UI sees it; the view keeps a handle, so it reads
    // "cannot project" once the camera is gone.
    static UiView ViewOf(Camera& camera);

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
    // Every widget under a screen point, top-most first (lays out first).
    std::vector<RaycastResult> RaycastAll(Vec2 screen);
    bool IsPointerOverUI(int pointerId) const;
    // Whether any widget is under the point (lays out what changed first).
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
    // Lays out the canvases in which something changed.
    void UpdateCanvases();
    // Lays out every canvas.
    void ForceUpdateCanvases();
    const UiCounters& counters() const { return retained_.counters(); }

    // ---- drawing ----
    // Built in OnRender when `buildDrawList` is set (the window's renderer
    // sets it); tests build one on demand.
    bool buildDrawList = false;
    const UiDrawList& drawList() const { return drawList_; }
    void BuildDrawList(UiDrawList& out);
    // The same with nothing reused: every canvas laid out and every batch built
    // afresh. What the retained list must equal (tests compare the two).
    void BuildDrawListFromScratch(UiDrawList& out);

    // Whether the window's font atlas is up (false headless).
    bool windowFontsReady() const;

private:
    void HookInput();
    void HandInputPointers(InputSystem& input);
    void DrawInWindow();
    void ProcessPointer(UiPointer& p);
    // The hits under `screen` into `out`, top-most first; with no `out`, only
    // whether there is one. The canvases must be laid out.
    bool HitTest(Vec2 screen, std::vector<RaycastResult>* out);
    void HandleEnterExit(PointerEventData& d, GameObject* target);
    void Release(PointerEventData& d, GameObject* over, bool allowClick);
    static bool Alive(const Ref<GameObject>& r);

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, PointerEventData> pointers_;
    std::set<int> claimed_;
    PointerScript script_;
    int64_t backKeyFrame_ = -1;
    UiDrawList drawList_;
    RetainedUi retained_;
    std::vector<RaycastResult> hits_;  // the pointer pass's, kept for its storage
    // The input system this module handed its pointer handler to. Compared
    // with InputSystem::Current() only, never used otherwise: the handler is
    // withdrawn when this module goes, if that system is still the current one.
    InputSystem* hookedInput_ = nullptr;
    int64_t inputFrame_ = -1;  // the frame the input system handed pointers over
    std::unique_ptr<UiWindowDrawing> window_;
};

}  // namespace engine
