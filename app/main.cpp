// herocity: the game's executable. Windowed by default (SDL2 + OpenGL);
// `--headless` runs the same engine without a window or audio device.
//
// Start-up order: the persistent and data folders from the command line, the
// stored settings opened from the persistent folder before the first scene,
// the engine with its storage and input modules (and the window's renderer),
// then the build list of content/. `--consent accept|decline` presses that
// consent button once the start-up scene is up; the summary line ends with
// the active scene.
// Development builds add `--drive`: "Game" opens at the wheel of the parked
// car nearest the start.
// `--autoplay` opens "Game" played by the seeded bot (content/autoplay), on
// foot or with `--drive` at the wheel; the summary line then adds the bot's
// figures, frame times and peak resident memory, and the run exits 1 when the
// bot's watchdog saw a non-finite pose, a fall through the world or an
// exception. `--progress S` prints an "autoplay:" line every S s of wall time.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "content/Startup.h"
#include "content/autoplay/AutoplayBot.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "content/scenes/startup/StartupScene.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/backend/Window.h"
#include "engine/sdk/SdkModule.h"
#include "engine/sdk/StandInOverlay.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/StorageModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/storage/TextAssets.h"
#include "engine/ui/widgets/Button.h"
#include "engine/core/loop/Engine.h"

namespace {

constexpr double kFixedFrame = 1.0 / 60.0;  // s, the headless (and --frames) frame step
constexpr int kDefaultHeadlessFrames = 60;
constexpr int kMaxSide = 16384;  // px
constexpr const char* kLogFile = "herocity.log";   // in the persistent folder, rotated to .1
constexpr size_t kLogFileMaxBytes = 4u << 20;      // bytes

struct Options {
    bool headless = false;
    int frames = -1;  // -1: until the window closes (headless: kDefaultHeadlessFrames)
    int width = 1280;
    int height = 720;
    std::string screenshot;
    std::string dataDir;  // for the text assets (used once they exist)
    std::string saveDir;  // the persistent folder
    std::string consent;  // "accept" or "decline": the consent button pressed at start-up
    std::string scene;    // a scene of the build list to go to straight after start-up
    int deviceMemory = 0;  // MB; 0: the device's own
    bool drive = false;    // development: "Game" at the wheel of a parked car
    bool autoplay = false; // "Game" played by the bot
    int seed = 1;          // the bot's
    int progress = 0;      // s of wall time between "autoplay:" lines; 0: none
};

const char* kUsage =
    "usage: herocity [options]\n"
    "  --headless        run without a window (prints one summary line)\n"
    "  --frames N        stop after N frames (headless default 60); frames then step 1/60 s each\n"
    "  --width W         window width in pixels (default 1280)\n"
    "  --height H        window height in pixels (default 720)\n"
    "  --screenshot FILE write the last frame as a PNG (needs a window)\n"
    "  --data DIR        the data folder\n"
    "  --save DIR        the persistent data folder\n"
    "  --consent ANSWER  press the consent panel's button at start-up: accept or decline\n"
    "  --scene NAME      go to that scene of the build list after start-up (Menu, Game, Splash)\n"
    "  --device-memory MB  report this much system memory (as a smaller phone would)\n"
#if HEROCITY_DEVELOPMENT_BUILD
    "  --drive           open Game at the wheel of the parked car nearest the start (development builds)\n"
#endif
    "  --autoplay        play Game with the bot (with --drive: at the wheel); exits 1 on a watchdog fault\n"
    "  --seed S          the bot's seed (default 1)\n"
    "  --progress S      with --autoplay: a progress line every S seconds of wall time\n"
    "  --help            this text\n";

// Digits only (leading zeros allowed), then the range.
std::optional<int> ParseInt(std::string_view s, int min, int max) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (v < static_cast<unsigned long long>(min) || v > static_cast<unsigned long long>(max)) return std::nullopt;
    return static_cast<int>(v);
}

// SIGTERM or SIGINT: the running frame ends, the run stops as on quit (the
// store is saved, the summary printed, exit 0). A second signal ends the
// process at once.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    if (gStopSignal != 0) ::_exit(128 + signal);
    gStopSignal = signal;
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() {
    if (gStopSignal == 0) return false;
    static bool logged = false;
    if (!logged) engine::Log::Info("herocity: signal {} received; stopping after this frame", int(gStopSignal));
    logged = true;
    return true;
}

// False with `error` set on a bad command line.
bool ParseOptions(int argc, char** argv, Options& o, bool& help, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--seed" || a == "--progress") {
            if (!value(v)) return false;
            auto n = ParseInt(v, a == "--seed" ? 0 : 1, 1000000000);
            if (!n) {
                error = std::string(a) + ": not a valid number: " + std::string(v);
                return false;
            }
            (a == "--seed" ? o.seed : o.progress) = *n;
#if HEROCITY_DEVELOPMENT_BUILD
        } else if (a == "--drive") {
            o.drive = true;
#endif
        } else if (a == "--frames" || a == "--width" || a == "--height") {
            if (!value(v)) return false;
            auto n = ParseInt(v, 1, a == "--frames" ? 100000000 : kMaxSide);
            if (!n) {
                error = std::string(a) + ": not a valid number: " + std::string(v);
                return false;
            }
            (a == "--frames" ? o.frames : a == "--width" ? o.width : o.height) = *n;
        } else if (a == "--consent") {
            if (!value(v)) return false;
            if (v != "accept" && v != "decline") {
                error = "--consent: accept or decline, not " + std::string(v);
                return false;
            }
            o.consent = std::string(v);
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (v.empty() || v.size() > 64) {
                error = "--scene: a scene name";
                return false;
            }
            o.scene = std::string(v);
        } else if (a == "--device-memory") {
            if (!value(v)) return false;
            auto mb = ParseInt(v, 1, 1 << 20);
            if (!mb) {
                error = "--device-memory: not a valid number of MB: " + std::string(v);
                return false;
            }
            o.deviceMemory = *mb;
        } else if (a == "--screenshot" || a == "--data" || a == "--save") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = std::string(a) + " needs a non-empty value";
                return false;
            }
            (a == "--screenshot" ? o.screenshot : a == "--data" ? o.dataDir : o.saveDir) = std::string(v);
        } else {
            error = "unknown option: " + std::string(a);
            return false;
        }
    }
    return true;
}

// Folders and the stored settings: before the engine and the first scene.
void SetUpStorage(const Options& o) {
    if (!o.saveDir.empty()) engine::PersistentData::SetFolder(o.saveDir);
    if (!o.dataDir.empty()) engine::TextAssets::SetFolder(o.dataDir);
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(engine::PersistentData::Folder()));
    // The bot plays as a returning player: no intro, no tutorial.
    if (o.autoplay && !engine::StoredSettings::Current().HasKey("CutScene"))
        engine::StoredSettings::Current().SetInt("CutScene", 1);
    engine::Log::SetFile((engine::PersistentData::Folder() / kLogFile).string(), kLogFileMaxBytes);
}

void SetUpEngine(engine::Engine& engine, bool windowed) {
    engine.RequireModule<engine::StorageModule>();
    engine.RequireModule<engine::InputModule>();
    // Sound on the default device in a window; the null back end headless or with no device.
    auto& audio = engine.RequireModule<engine::AudioModule>();
    if (auto openAl = windowed ? engine::OpenAlBackend::OpenDefault() : nullptr) {
        audio.SetBackend(std::move(openAl));
    } else if (!windowed) {
        engine::Log::Info("Audio: headless run; sounds are timed but not played");
    }
    engine.RequireModule<engine::SdkModule>();  // crash log, watchdog heartbeat, service stand-ins
    if (windowed) engine.RequireModule<engine::StandInOverlay>();  // stand-in ads and forms to close by hand
    content::StartUp(engine);
}

// Device overrides from the command line, once the engine runs.
void ApplyDeviceOptions(const Options& o) {
    if (o.deviceMemory <= 0) return;
    engine::SystemInfo::OverrideMemory(o.deviceMemory);
    engine::Log::Info("Device memory: {} MB (--device-memory)", engine::SystemInfo::systemMemorySize());
}

// The consent panel's button, pressed as a player would (nothing happens when
// the panel is not shown).
void PressConsent(const std::string& answer) {
    if (answer.empty()) return;
    const char* path = answer == "accept" ? content::kConsentAcceptButton : content::kConsentDeclineButton;
    engine::GameObject* go = engine::GameObject::Find(path);
    engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::Info("herocity: --consent {}: the consent panel is not shown", answer);
        return;
    }
    button->Press();
}

// --scene: the scene is loaded once the start-up scene is up (an unknown
// name is logged and the start-up scene stays, as for any load).
void GoToScene(engine::Engine& engine, const std::string& scene, bool drive) {
    if (drive) content::RequestDriveOnLoad(true);
    if (scene.empty()) return;
    if (engine.BuildIndexOf(scene) < 0) {
        engine::Log::Error("herocity: --scene {}: no such scene in the build list", engine::ForLog(scene));
        return;
    }
    engine::SceneManager::LoadScene(scene);
}

double PeakResidentMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // KB on Linux
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The bot's run as the main loop sees it: the bot as an input source, the
// wall time of every frame, the progress lines and the summary's figures
// (copied out before the engine, which owns the bot, goes away).
class AutoplayRun {
public:
    void Start(const Options& o) {
        if (!o.autoplay) return;
        bot_ = &engine::InputModule::Get().system().AddSource(std::make_unique<content::autoplay::AutoplayBot>(
            content::autoplay::AutoplayOptions{.seed = uint64_t(o.seed), .drive = o.drive}));
        progressEvery_ = o.progress;
        lastProgress_ = std::chrono::steady_clock::now();
        engine::Log::Info("Autoplay: seed {}, {}", o.seed, o.drive ? "driving" : "on foot");
    }
    void Frame(double ms, int frames) {
        if (!bot_) return;
        frameMs_.push_back(float(ms));
        figures_ = bot_->figures();
        if (progressEvery_ <= 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress_ < std::chrono::seconds(progressEvery_)) return;
        lastProgress_ = now;
        std::printf("autoplay: frames=%d goals=%d stuck=%d falls=%d nonfinite=%d exceptions=%lld rss=%.1fMB\n", frames,
                    figures_.goals, figures_.stuck, figures_.falls, figures_.nonFinite,
                    static_cast<long long>(figures_.exceptions), ResidentMb());
        std::fflush(stdout);
    }
    // Called while the engine still runs.
    void Finish() {
        if (bot_) figures_ = bot_->figures();
        bot_ = nullptr;
    }
    bool active() const { return !frameMs_.empty(); }
    bool failed() const { return figures_.failed(); }
    std::string Figures() {
        if (frameMs_.empty()) return {};
        auto at = [this](double share) {
            const size_t i = std::min(frameMs_.size() - 1, size_t(share * double(frameMs_.size())));
            std::nth_element(frameMs_.begin(), frameMs_.begin() + long(i), frameMs_.end());
            return double(frameMs_[i]);
        };
        const double median = at(0.5), p99 = at(0.99);
        char text[320];
        std::snprintf(text, sizeof text,
                      " walked=%.1fm driven=%.1fm goals=%d swings=%d red_stops=%d stuck=%d falls=%d nonfinite=%d"
                      " exceptions=%lld frame_median=%.2fms frame_p99=%.2fms peak_rss=%.1fMB",
                      figures_.walked, figures_.driven, figures_.goals, figures_.swings, figures_.redStops,
                      figures_.stuck, figures_.falls,
                      figures_.nonFinite, static_cast<long long>(figures_.exceptions), median, p99, PeakResidentMb());
        return text;
    }

private:
    content::autoplay::AutoplayBot* bot_ = nullptr;  // owned by the input system
    content::autoplay::AutoplayFigures figures_;
    std::vector<float> frameMs_;
    int progressEvery_ = 0;
    std::chrono::steady_clock::time_point lastProgress_;
};

void PrintSummary(int frames, double simulated, double wallMs, const std::string& scene, AutoplayRun& autoplay) {
    std::printf("frames=%d simulated=%.2fs wall=%.2fms scene=%s%s\n", frames, simulated, wallMs, scene.c_str(),
                autoplay.Figures().c_str());
    std::fflush(stdout);
}

int RunHeadless(const Options& o) {
    engine::EngineOptions eo;
    eo.headless = true;
    SetUpStorage(o);
    const int frames = o.frames > 0 ? o.frames : kDefaultHeadlessFrames;
    int ran = 0;
    double simulated = 0;
    double wall = 0;
    std::string scene;
    AutoplayRun autoplay;
    {
        engine::Engine engine(eo);
        SetUpEngine(engine, false);
        ApplyDeviceOptions(o);
        engine.LoadSceneNow(0);
        PressConsent(o.consent);
        GoToScene(engine, o.scene, o.drive);
        autoplay.Start(o);
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (ran < frames && !StopRequested()) {
            engine.Frame(kFixedFrame);
            ++ran;
            const auto now = std::chrono::steady_clock::now();
            autoplay.Frame(std::chrono::duration<double, std::milli>(now - last).count(), ran);
            last = now;
        }
        wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        simulated = engine.time().time;
        scene = engine.activeScene().name();
        autoplay.Finish();
    }  // the engine quits here: the store is saved
    if (!o.screenshot.empty()) engine::Log::Info("Screenshot '{}': headless, nothing written", o.screenshot);
    PrintSummary(ran, simulated, wall, scene, autoplay);
    return autoplay.failed() ? 1 : 0;
}

int RunWindowed(const Options& o) {
    auto window = engine::Window::Open(o.width, o.height, "Hero City");
    if (!window) {
        std::cerr << "herocity: cannot open a window (no display available?). Run under a display or xvfb-run, "
                     "or use --headless.\n";
        return 2;
    }
    auto clockStart = std::chrono::steady_clock::now();
    engine::EngineOptions eo;
    eo.headless = false;
    eo.realClock = [clockStart] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
    };
    SetUpStorage(o);
    engine::Engine engine(eo);
    auto& render = engine.RequireModule<engine::RenderModule>();
    if (!o.saveDir.empty()) render.screenshotFolder = o.saveDir;
    if (!render.AttachWindow(std::move(window))) {
        std::cerr << "herocity: the window opened but OpenGL 3.3 drawing could not start\n";
        return 2;
    }
    render.showFps = true;
    SetUpEngine(engine, true);
    ApplyDeviceOptions(o);
    engine::Window& win = *render.window();
    auto screenOf = [&win] {
        engine::SdlScreen screen{win.drawableWidth(), win.drawableHeight(), 0, 0};
        SDL_GetWindowSize(win.sdlWindow(), &screen.windowWidth, &screen.windowHeight);
        return screen;
    };
    auto& device = engine::InputModule::Get().system().AddSource(
        std::make_unique<engine::SdlInputDevice>(screenOf(), engine::SdlInputDevice::DetectTouchScreen()));
    win.AddListener([&device](const SDL_Event& e) { device.HandleEvent(e); });
    engine.LoadSceneNow(0);
    PressConsent(o.consent);
    GoToScene(engine, o.scene, o.drive);
    AutoplayRun autoplay;
    autoplay.Start(o);

    const bool fixedSteps = o.frames > 0;  // a run of N frames is reproducible
    std::string shot = o.screenshot.empty() ? std::string() : std::filesystem::absolute(o.screenshot).string();
    engine::FramePacer pacer;
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double dt = kFixedFrame;
    while (render.window()->PumpEvents() && !engine.quitRequested() && !StopRequested()) {
        device.SetScreen(screenOf());
        bool last = fixedSteps && frames + 1 >= o.frames;
        if (last && !shot.empty()) render.CaptureScreenshot(shot);
        const auto frameStart = std::chrono::steady_clock::now();
        engine.Frame(dt);
        ++frames;
        autoplay.Frame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count(),
                       frames);
        if (last) break;
        double real = pacer.Wait(engine::Application::targetFrameRate());
        dt = fixedSteps ? kFixedFrame : real;
    }
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int rc = 0;
    if (!shot.empty()) {
        if (frames < o.frames) {
            std::cerr << "herocity: the window closed before frame " << o.frames << "; no screenshot\n";
            rc = 1;
        } else if (!render.lastScreenshotWritten()) {
            std::cerr << "herocity: the screenshot could not be written to " << shot << "\n";
            rc = 1;
        }
    }
    autoplay.Finish();
    if (autoplay.failed()) rc = 1;
    PrintSummary(frames, engine.time().time, wall, engine.activeScene().name(), autoplay);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    InstallStopSignals();
    Options options;
    bool help = false;
    std::string error;
    if (!ParseOptions(argc, argv, options, help, error)) {
        std::cerr << "herocity: " << error << "\n" << kUsage;
        return 2;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    if (!options.dataDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.dataDir, ec)) {
            std::cerr << "herocity: --data: no folder at " << options.dataDir << "\n" << kUsage;
            return 2;
        }
    }
    if (options.drive || options.autoplay) {
        if (!options.scene.empty() && options.scene != "Game") {
            std::cerr << "herocity: " << (options.drive ? "--drive" : "--autoplay")
                      << " opens Game; it cannot go with --scene " << options.scene << "\n" << kUsage;
            return 2;
        }
        options.scene = "Game";
    }
    if (!options.screenshot.empty() && options.frames < 0 && !options.headless) {
        std::cerr << "herocity: --screenshot needs --frames N (the frame to capture)\n" << kUsage;
        return 2;
    }
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}
