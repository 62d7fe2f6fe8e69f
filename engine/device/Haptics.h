// Haptics: the device's vibration patterns behind one facade.
//
// Haptics::Play(pattern) goes to the current back end: the desktop one by
// default (rumble on the first attached game controller, with a pulse per
// pattern; with no controller, in headless runs and with no engine, one debug
// line per pattern and nothing else), or one a test sets, such as the recorder. Initialize() and Release() set
// the back end's device up and let it go; Play before Initialize
// initialises first. Main thread.
#pragma once

#include <memory>
#include <vector>

namespace engine {

enum class HapticPattern {
    Default,  // the device's own vibration
    Vibrate,
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
};

const char* HapticPatternName(HapticPattern pattern);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Initialize() {}
    virtual void Release() {}
    virtual void Play(HapticPattern pattern) = 0;
};

class Haptics {
public:
    static void Initialize();
    static void Release();
    static void Play(HapticPattern pattern);

    // Null goes back to the desktop back end. The old back end is released first.
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& backend();
};

// Records every call, for tests.
class HapticsRecorder final : public HapticsBackend {
public:
    void Initialize() override { ++initializeCount; }
    void Release() override { ++releaseCount; }
    void Play(HapticPattern pattern) override { played.push_back(pattern); }

    std::vector<HapticPattern> played;
    int initializeCount = 0;
    int releaseCount = 0;
};

// Game-controller rumble through SDL; a debug line when no controller is attached.
class DesktopHaptics final : public HapticsBackend {
public:
    // One rumble pulse: motor strengths 0..1 and its length.
    struct Pulse {
        float low, high;
        int milliseconds;
    };
    static Pulse PulseFor(HapticPattern pattern);

    ~DesktopHaptics() override;
    void Initialize() override;
    void Release() override;
    void Play(HapticPattern pattern) override;

private:
    void FindController();
    struct Controller;
    std::unique_ptr<Controller> controller_;
    bool subsystem_ = false;
};

}  // namespace engine
