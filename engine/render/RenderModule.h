// The render module: the frame's render phase. It keeps the lists of live
// cameras, lights and renderers, advances trails and particles, builds the
// frame (culling by layer and frustum, batching repeated meshes into
// instanced draws) and hands it to the back end: the null renderer when no
// window is attached (every headless run and test; no GL call is made), the
// GL renderer once the app attaches a window.
//
// Within the frame: particles in phase 11 (OnParticles); scene drawing and
// the start of the GUI frame in phase 13 (OnRender), so OnGUI code draws
// into an open Dear ImGui frame; the GUI draw data, queued screenshots and
// the buffer swap come after the end-of-frame routines (OnDestructionDone),
// so a capture holds the whole finished frame. Headless the ImGui context
// runs without a back end and its draw data is dropped.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/core/loop/EngineModule.h"

struct ImGuiContext;

namespace engine {

class NullRenderer;
class Window;

class RenderModule final : public EngineModule {
public:
    static constexpr int kOrder = 100;  // the UI module draws after it

    RenderModule();
    ~RenderModule() override;

    // The running engine's module, made on first use (throws GameError when
    // no engine runs).
    static RenderModule& Current();
    // The running engine's module if it exists (never makes one).
    static RenderModule* TryCurrent();
    // The running engine's module (made on first use), or null without an engine.
    static RenderModule* CurrentOrNull();

    int order() const override { return kOrder; }

    // Hands the window over and switches to the GL renderer. False (and the
    // null renderer stays) when the GL renderer cannot start.
    bool AttachWindow(std::unique_ptr<Window> window);
    Window* window() const { return window_.get(); }
    RenderBackend& backend() { return *backend_; }
    // The recording renderer; null while the GL renderer runs.
    NullRenderer* nullRenderer();

    RenderList<Camera>& cameras() { return cameras_; }
    RenderList<Light>& lights() { return lights_; }
    RenderList<MeshRenderer>& meshRenderers() { return meshRenderers_; }
    RenderList<SpriteRenderer>& spriteRenderers() { return sprites_; }
    RenderList<LineRenderer>& lineRenderers() { return lines_; }
    RenderList<TrailRenderer>& trailRenderers() { return trails_; }
    RenderList<ParticleSystem>& particleSystems() { return particles_; }

    ScreenState& screen() { return screen_; }
    RenderSettingsState& settings() { return settings_; }

    // The world ray test particle collisions use (see ParticleSystem.h).
    const ParticleRaycast& particleRaycast() const { return particleRaycast_; }
    void SetParticleRaycast(ParticleRaycast fn) { particleRaycast_ = std::move(fn); }

    // Relative screenshot names are taken from here (the persistent folder).
    std::filesystem::path screenshotFolder;
    // Queues a PNG of the finished frame, written at the end of this frame.
    // Headless it logs the name, writes nothing and returns false.
    bool CaptureScreenshot(const std::string& fileName, int superSize = 1);
    // How the last queued screenshot went (false before any).
    bool lastScreenshotWritten() const { return lastShotOk_; }

    // Frame figures.
    const RenderStats& lastStats() const { return stats_; }
    int64_t renderedFrames() const { return renderedFrames_; }
    float fps() const { return fps_; }
    const FrameData& lastFrame() const { return frame_; }

    // Debug lines (DebugDraw).
    struct DebugLine {
        Vec3 from, to;
        Color color;
        double expires;
        bool drawn;
    };
    void AddDebugLine(Vec3 from, Vec3 to, Color color, float duration);
    size_t debugLineCount() const { return debugLines_.size(); }
    bool debugDrawEnabled = true;
    bool showFps = false;
    Event<> gizmos;

    // EngineModule
    void OnParticles() override;
    void OnRender() override;
    void OnDestructionDone() override;
    // A new scene starts with the default look (fog, ambient, sky, sun, light
    // maps), as each scene carries its own; quality and v-sync stay.
    void OnSceneLoaded(Scene& scene) override;

private:
    void BuildFrame();
    void CollectCamera(Camera& camera, CameraFrame& out);
    void CollectLook();
    void BeginGui();
    void EndGui();
    void FlushScreenshots();
    bool WritePng(const std::filesystem::path& file);

    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_;
    struct GuiDeleter {
        void operator()(ImGuiContext* context) const;
    };
    std::unique_ptr<ImGuiContext, GuiDeleter> gui_;
    bool guiFrameOpen_ = false;
    bool guiBackends_ = false;
    bool guiSdl_ = false, guiGl_ = false;

    RenderList<Camera> cameras_;
    RenderList<Light> lights_;
    RenderList<MeshRenderer> meshRenderers_;
    RenderList<SpriteRenderer> sprites_;
    RenderList<LineRenderer> lines_;
    RenderList<TrailRenderer> trails_;
    RenderList<ParticleSystem> particles_;

    ScreenState screen_;
    RenderSettingsState settings_;
    ParticleRaycast particleRaycast_;

    FrameData frame_;
    std::vector<DrawBatch> batchPool_;  // last frame's batches, kept for their capacity
    std::vector<uint32_t> lightMasks_;  // culling mask per frame light
    std::vector<Color> lightmapTints_;
    RenderStats stats_;
    int64_t renderedFrames_ = 0;
    float fps_ = 0.f;
    double lastRealtime_ = 0.0;
    std::vector<std::filesystem::path> pendingShots_;
    bool lastShotOk_ = false;
    std::vector<DebugLine> debugLines_;
    bool warnedDebugCap_ = false;
};

}  // namespace engine
