// The SDL device: translates SDL events into the input system (touches,
// mouse, wheel, keys) and applies the pointer lock. The engine hands it every
// event it pumps; the events wait until the next BeginFrame polls the device,
// so they land in the frame that reads them. Tests feed synthetic SDL_Event
// structs; no window is needed.
//
// - Fingers: SDL's normalised coordinates (top-left origin) become pixels from
//   the bottom-left; SDL's finger ids become small ids, the lowest free one.
// - Without a touch screen the left button is touch 0, and holding Ctrl adds a
//   second finger (1) mirrored about the screen centre, for pinches. With
//   emulation on, real fingers (if any) take ids from 2 up.
// - SDL's own touch-to-mouse and mouse-to-touch copies are dropped, so one
//   finger never counts twice.
// - Key repeats are not presses. Losing focus releases every held key and
//   button and cancels every touch, so nothing stays stuck down.
// - Keys are physical positions (scancodes); the phone's back key is Escape.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

struct SdlScreen {
    int width = 0, height = 0;              // render pixels
    int windowWidth = 0, windowHeight = 0;  // SDL window units; 0 = the same as pixels
};

class SdlInputDevice final : public InputSource {
public:
    SdlInputDevice(SdlScreen screen, bool touchScreen);

    // Whether SDL reports any touch device (call after SDL_Init).
    static bool DetectTouchScreen();

    void SetScreen(SdlScreen screen) { screen_ = screen; }
    // Queues an input event for the next poll; false for events that are not
    // input (the engine handles those).
    bool HandleEvent(const SDL_Event& event);
    void Poll(int frameCount, InputFeed& feed) override;

    bool touchScreen() const { return touchScreen_; }
    // The pointer lock last applied (SDL's relative mode when video is up).
    bool relativeMode() const { return relativeMode_; }

private:
    Vec2 WindowToScreen(float x, float y) const;
    Vec2 WindowDelta(float dx, float dy) const;
    Vec2 Mirror(Vec2 p) const;
    void Translate(const SDL_Event& e, InputFeed& feed);
    void Finger(const SDL_TouchFingerEvent& e, InputFeed& feed);
    void Key(const SDL_KeyboardEvent& e, InputFeed& feed);
    void CtrlChanged(InputFeed& feed);
    void ReleaseAll(InputFeed& feed);
    int AllocateFinger() const;

    SdlScreen screen_;
    bool touchScreen_;
    bool relativeMode_ = false;
    std::vector<SDL_Event> queue_;

    // Real fingers: (touch device, SDL finger) -> our id, with last position.
    std::map<std::pair<int64_t, int64_t>, std::pair<int, Vec2>> fingers_;
    std::vector<KeyCode> keysHeld_;
    uint32_t buttonsHeld_ = 0;  // bit per mouse button
    Vec2 mouse_;
    bool leftCtrl_ = false, rightCtrl_ = false;
    bool mouseTouch_ = false;   // touch 0 is down (emulation)
    bool mirrorTouch_ = false;  // touch 1 is down (emulation)
};

}  // namespace engine
