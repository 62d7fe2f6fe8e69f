/*
 * Collects what the scene's cameras see into frame_ and passes it to a render backend, which is a
 * NullRenderer until AttachWindow succeeds. OnRender builds and renders the frame and then opens a
 * GUI frame; OnDestructionDone closes that GUI frame, writes queued screenshots, swaps the window
 * and drops expired debug lines. BuildFrame takes the lights and settings first, as CollectCamera
 * relies on the light masks and lightmap tints they leave behind. The DebugDraw functions at the
 * end forward to the current engine's module and do nothing useful without an engine.
 */
#include "engine/render/RenderModule.h"
#include "engine/core/loop/Engine.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/drawables/DebugDraw.h"
#include "engine/render/backend/GlRenderer.h"
#include "engine/render/backend/NullRenderer.h"
#include "engine/render/backend/Window.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Stands in for the material colour in lookOf when a renderer has no material.
constexpr Color kNoMaterialColor{0.8f, 0.8f, 0.8f, 1.f};

// One font atlas for every GUI context of the process: building it is the
// slow part of making a context, and tests make many engines.
ImFontAtlas& SharedFontAtlas() {
    static ImFontAtlas atlas;
    // Asking for the pixels is what makes ImGui build the atlas. The static initializer runs that
    // once per process; the pixels stay with the atlas and are not needed here.
    static bool built = [] {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        return true;
    }();
    (void)built;
    return atlas;
}

// Switches to a GUI context for a scope and back.
class GuiScope {
public:
    // The previous context is read before the switch, and it may be null; the destructor then puts
    // null back.
    explicit GuiScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~GuiScope() { ImGui::SetCurrentContext(previous_); }
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;

private:
    ImGuiContext* previous_;
};

// Relies on the matrix being 16 floats in a row, and keeps their order.
void CopyMatrix(const Mat4& m, float out[16]) { std::memcpy(out, &m[0][0], 16 * sizeof(float)); }
void CopyColor(Color c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// What opaque draws must have in common to share one instanced batch. Colour, emission and texture
// offset or scale travel with each instance, so two materials that differ only in those still end
// up in the same batch.
struct BatchKey {
    uint64_t mesh;
    int submesh;
    const Texture* texture;
    bool unlit;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    // Collisions only cost time, since the map compares whole keys with operator==.
    size_t operator()(const BatchKey& k) const {
        size_t h = std::hash<uint64_t>()(k.mesh);
        h ^= std::hash<const void*>()(k.texture) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h ^ (size_t(k.submesh) << 1) ^ size_t(k.unlit);
    }
};

struct TransparentDraw {
    int sortingOrder;
    float distance;
    DrawBatch batch;
};

// A ribbon facing the camera through `points` (world space).
template <class WidthAt, class ColorAt>
void AddRibbon(const std::vector<Vec3>& points, WidthAt widthAt, ColorAt colorAt, const CameraFrame& cam,
               std::vector<ImmediateVertex>& out) {
    size_t n = points.size();
    // A ribbon needs a direction, so fewer than two points produce nothing. This also keeps n - 1
    // below from being zero.
    if (n < 2) return;
    std::vector<Vec3> side(n);
    for (size_t i = 0; i < n; ++i) {
        // The tangent runs from the previous point to the next one, which smooths the corners. At
        // the ends the missing neighbour is the point itself: with 4 points, index 0 uses points 0
        // and 1, index 2 uses points 1 and 3.
        Vec3 tangent = (points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]).normalized();
        Vec3 view = cam.orthographic ? -cam.forward : (cam.position - points[i]).normalized();
        Vec3 s = Vec3::Cross(tangent, view).normalized();
        // A unit vector has squared length 1, so a value under 0.5 means no side was found, as
        // when the line runs straight along the view. The camera's up then serves as the side.
        if (s.sqrMagnitude() < 0.5f) s = cam.up;
        // Runs from 0 to 1 by point index, not by length along the line, so unevenly spaced points
        // stretch the width and colour changes.
        float t = float(i) / float(n - 1);
        side[i] = s * (0.5f * widthAt(t));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
        Color c0 = colorAt(t0), c1 = colorAt(t1);
        ImmediateVertex a{points[i] - side[i], c0, {t0, 0.f}}, b{points[i] + side[i], c0, {t0, 1.f}};
        ImmediateVertex c{points[i + 1] + side[i + 1], c1, {t1, 1.f}}, d{points[i + 1] - side[i + 1], c1, {t1, 0.f}};
        // Two triangles per segment: 3 points make 2 segments and 12 vertices. Neighbouring
        // segments use the same side vectors, so no gap opens between them.
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

// Bit i belongs to frame_.lights[i], because CollectLook fills the masks in the same order. If
// lights 0 and 2 of three include the layer, the result is 5.
uint32_t LightBits(const std::vector<uint32_t>& masks, int layer) {
    uint32_t bits = 0;
    for (size_t i = 0; i < masks.size(); ++i) {
        if (LayerMask::Contains(masks[i], layer)) bits |= 1u << i;
    }
    return bits;
}

}  // namespace

void RenderModule::GuiDeleter::operator()(ImGuiContext* context) const { ImGui::DestroyContext(context); }

RenderModule::RenderModule() : backend_(std::make_unique<NullRenderer>()) {
    // Puts back whichever context was current when the constructor ends, so making another engine
    // does not take the GUI away from the first.
    GuiScope scope(nullptr);
    gui_.reset(ImGui::CreateContext(&SharedFontAtlas()));
    ImGui::SetCurrentContext(gui_.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the binary
    io.LogFilename = nullptr;
}

RenderModule::~RenderModule() {
    {
        GuiScope scope(gui_.get());
        // The two flags are checked apart because the SDL half may have started while the OpenGL
        // half failed; only what started is shut down. Both need this module's GUI context to be
        // current.
        if (guiGl_) ImGui_ImplOpenGL3_Shutdown();
        if (guiSdl_) ImGui_ImplSDL2_Shutdown();
        guiGl_ = guiSdl_ = guiBackends_ = false;
    }
    backend_.reset();  // GL objects go while the context is alive
    gui_.reset();
    window_.reset();
}

RenderModule& RenderModule::Current() { return Engine::Current().RequireModule<RenderModule>(); }

// Does not create the module, unlike CurrentOrNull, so a caller that merely reports something
// leaves an engine without rendering as it is.
RenderModule* RenderModule::TryCurrent() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<RenderModule>() : nullptr;
}

RenderModule* RenderModule::CurrentOrNull() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<RenderModule>() : nullptr;
}

NullRenderer* RenderModule::nullRenderer() {
    // The kind is checked first because static_cast itself verifies nothing.
    return backend_->kind() == RenderBackend::Kind::Null ? static_cast<NullRenderer*>(backend_.get()) : nullptr;
}

// Takes ownership of the window. When the renderer cannot be created, the window is destroyed on
// return and the module goes on with the backend it had, since no member has been changed by then.
// A false return from a GUI failure does not occur: that is logged and the window stays attached.
bool RenderModule::AttachWindow(std::unique_ptr<Window> window) {
    if (!window) return false;
    if (window_) {
        Log::Error("RenderModule: a window is attached already");
        return false;
    }
    auto gl = GlRenderer::Create(*window);
    if (!gl) return false;
    window_ = std::move(window);
    backend_ = std::move(gl);
    window_->SetVSync(settings_.vSyncCount);
    screen_.requestResize = [this](int w, int h) { window_->Resize(w, h); };
    window_->onResized = [this](int w, int h) {
        // Sizes below 1 are ignored, so screen_ keeps its last usable size. An unchanged size
        // returns early too, which keeps the resized event for real changes.
        if (w < 1 || h < 1 || (w == screen_.width && h == screen_.height)) return;
        screen_.width = w;
        screen_.height = h;
        screen_.resized.Invoke(w, h);
    };
    // Called once by hand, so that screen_ takes the drawable size without waiting for a resize.
    window_->onResized(window_->drawableWidth(), window_->drawableHeight());
    {
        GuiScope scope(gui_.get());
        guiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_->sdlWindow(), window_->glContext());
        // The OpenGL half is tried only after the SDL half has started, and guiBackends_ needs
        // both.
        guiGl_ = guiSdl_ && ImGui_ImplOpenGL3_Init("#version 330 core");
        guiBackends_ = guiSdl_ && guiGl_;
        if (!guiBackends_) Log::Error("The GUI cannot draw in this window (Dear ImGui back ends failed)");
    }
    window_->AddListener([this](const SDL_Event& e) {
        if (!guiBackends_) return;
        // Events can arrive while another engine's context is current, so this module's own is
        // selected for the call.
        GuiScope scope(gui_.get());
        ImGui_ImplSDL2_ProcessEvent(&e);
    });
    return true;
}

// ---------------------------------------------------------------------------
// Frame

void RenderModule::OnParticles() {
    float dt = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    particles_.ForEach([&](ParticleSystem& ps) {
        Engine::Current().SafeCall(&ps, "Update", [&] { ps.FrameStep(dt, unscaled); });
    });
}

void RenderModule::OnRender() {
    // Real time between frames (with fixed frame steps the game clock would always read 60).
    double real = Time::realtimeAsDouble();
    float dt = float(real - lastRealtime_);
    lastRealtime_ = real;
    // A running average that gives the newest frame a weight of one tenth: at 60 FPS, a frame of
    // 1/30 s gives 54 + 3 = 57. Intervals too small to divide by leave the value alone, and a
    // value of zero is replaced by the first measurement.
    if (dt > 1e-6f) fps_ = fps_ <= 0.f ? 1.f / dt : fps_ * 0.9f + 0.1f / dt;
    if (window_) {
        // Applied every frame, so game code only has to change the setting.
        window_->SetCursorLocked(screen_.cursorLocked);
        window_->SetVSync(settings_.vSyncCount);
    }
    BuildFrame();
    stats_ = backend_->Render(frame_);
    // Opened after the scene has been rendered; the GUI is drawn over it later, in EndGui.
    BeginGui();
}

void RenderModule::OnDestructionDone() {
    // The order matters: the GUI goes over the scene first, the screenshots are read next, and the
    // swap comes last, as the back buffer's content is undefined after it.
    EndGui();
    FlushScreenshots();
    if (window_) window_->Swap();
    double now = Time::realtimeAsDouble();
    // A line must have been put in a frame before it can expire. One with duration 0 therefore
    // still shows for one frame, even if its time has passed before that frame is built.
    std::erase_if(debugLines_, [&](const DebugLine& l) { return l.drawn && l.expires <= now; });
}

void RenderModule::CollectLook() {
    // Directional lights, brightest first.
    std::vector<Light*> suns;
    lights_.ForEach([&](Light& l) {
        if (l.type == LightType::Directional && l.intensity > 0.f) suns.push_back(&l);
    });
    // Stable, so lights of equal intensity keep their places from frame to frame. Lights past the
    // maximum are cut off below, and those are the dimmest.
    std::stable_sort(suns.begin(), suns.end(), [](Light* a, Light* b) { return a->intensity > b->intensity; });
    frame_.lightCount = std::min<int>(int(suns.size()), kMaxDirectionalLights);
    // Runs parallel to frame_.lights; LightBits depends on the matching order.
    lightMasks_.assign(size_t(frame_.lightCount), 0);
    for (int i = 0; i < frame_.lightCount; ++i) {
        Light& l = *suns[size_t(i)];
        frame_.lights[i].direction = l.transform().forward();
        frame_.lights[i].color = l.color * l.intensity;
        lightMasks_[size_t(i)] = l.cullingMask;
    }
    frame_.ambient = settings_.ambientLight * settings_.ambientIntensity;
    frame_.fog = settings_.fog;

    // Starts from defaults each frame, so a removed skybox or a property it no longer sets leaves
    // nothing behind from the frame before.
    frame_.sky = SkyData{};
    if (const Material* sky = settings_.skybox.get()) {
        const MaterialProperties& p = sky->properties();
        frame_.sky.enabled = true;
        if (p.HasValue("_SkyTint")) frame_.sky.top = p.GetColor("_SkyTint");
        if (p.HasValue("_HorizonColor")) frame_.sky.horizon = p.GetColor("_HorizonColor");
        if (p.HasValue("_GroundColor")) frame_.sky.ground = p.GetColor("_GroundColor");
        if (p.HasValue("_Exposure")) frame_.sky.exposure = p.GetFloat("_Exposure");
        frame_.sky.rotation = p.GetFloat("_Rotation");
        frame_.sky.texture = p.GetTexture("_MainTex").get();
    }

    lightmapTints_.clear();
    for (const LightmapData& d : settings_.lightmaps) {
        // A null lightmap or one of another texture type becomes white, which changes nothing when
        // multiplied. It still takes an entry, so that a renderer's lightmapIndex keeps pointing
        // at the right one.
        auto* t = dynamic_cast<const Texture2D*>(d.lightmapColor.get());
        lightmapTints_.push_back(t ? t->averageColor() : Color::white());
    }
}

void RenderModule::BuildFrame() {
    // Raised before anything is collected, because this number is what MarkVisible stamps on the
    // renderers seen in this frame.
    ++renderedFrames_;
    frame_.frameCount = Time::frameCount();
    frame_.width = screen_.width;
    frame_.height = screen_.height;
    frame_.recordObjects = backend_->wantsObjectNames();
    frame_.debugLines.clear();

    // Raised before debugLines_ is copied below, so lines added by the handlers appear in this
    // same frame.
    gizmos.Invoke();
    float now = Time::time();
    // Done here and not in CollectCamera, so a trail moves on once per frame however many cameras
    // see it.
    trails_.ForEach([&](TrailRenderer& t) { t.Advance(now); });
    CollectLook();

    std::vector<Camera*> cams;
    cameras_.ForEach([&](Camera& c) {
        if (c.isActiveAndEnabled()) cams.push_back(&c);
    });
    // Lower depth comes first, and cameras with equal depth keep their order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    frame_.cameras.resize(cams.size());
    Camera* mainCam = Camera::main();
    for (size_t i = 0; i < cams.size(); ++i) {
        CollectCamera(*cams[i], frame_.cameras[i]);
        // Debug lines go to the main camera. Without one they go to the last in depth order, so
        // that several cameras do not each draw them.
        frame_.cameras[i].drawsDebug = mainCam ? cams[i] == mainCam : i + 1 == cams.size();
    }
    // Two vertices per line. Marking it drawn lets OnDestructionDone remove it once its time is
    // up.
    for (DebugLine& l : debugLines_) {
        frame_.debugLines.push_back({l.from, l.color, {0.f, 0.f}});
        frame_.debugLines.push_back({l.to, l.color, {1.f, 0.f}});
        l.drawn = true;
    }
}

// Fills one camera's frame: opaque draws merged into instanced batches, then transparent ones in
// sorted order, with ribbons and particles kept apart as immediate vertices. Each kind of renderer
// goes through the same filters, starting with the cheap ones such as the layer mask.
void RenderModule::CollectCamera(Camera& camera, CameraFrame& out) {
    camera.FillFrame(out);
    out.batches.clear();
    out.immediate.clear();
    const auto planes = camera.frustumPlanes();
    const uint32_t mask = camera.cullingMask;
    const bool names = frame_.recordObjects;
    // A backend that wants no draws still gets the visibility marks of meshes, sprites, lines and
    // trails; just the building of draw data is skipped.
    const bool draws = backend_->wantsDraws();
    std::unordered_map<BatchKey, size_t, BatchKeyHash> index;
    std::vector<TransparentDraw> transparent;

    // A material's look, resolved once per camera (most renderers share a few materials).
    struct Look {
        Color color;
        const Texture* texture;
        Vec2 offset, scale;
        Color emission;
        bool transparent, unlit;
    };
    std::unordered_map<const Material*, Look> looks;
    auto lookOf = [&](const Material* mat) -> const Look& {
        // A null material is a valid key and gets the fallback look. The returned reference stays
        // good while more looks are added, because unordered_map does not move its elements when
        // it grows.
        auto [it, fresh] = looks.try_emplace(mat);
        if (fresh) {
            Look& l = it->second;
            const auto* tex = mat ? mat->properties().Find("_MainTex") : nullptr;
            l.color = mat ? mat->color() : kNoMaterialColor;
            l.texture = tex ? tex->texture.get() : nullptr;
            l.offset = tex ? tex->offset : Vec2{0.f, 0.f};
            l.scale = tex ? tex->scale : Vec2{1.f, 1.f};
            // An emission colour counts only while the material's keyword is on; otherwise black
            // adds nothing.
            l.emission = mat && mat->IsKeywordEnabled("_EMISSION") ? mat->GetColor("_EmissionColor") : Color::black();
            l.transparent = mat && mat->transparent();
            l.unlit = mat && mat->unlit();
        }
        return it->second;
    };
    auto takeBatch = [&]() {
        if (batchPool_.empty()) return DrawBatch{};
        DrawBatch b = std::move(batchPool_.back());
        batchPool_.pop_back();
        return b;
    };
    for (DrawBatch& b : out.batches) {
        b.instances.clear();
        b.objects.clear();
        batchPool_.push_back(std::move(b));
    }
    out.batches.clear();

    auto addInstance = [&](const Mesh* mesh, int submesh, const Material* mat, const MaterialProperties& block,
                           const Mat4& model, int lightmapIndex, uint32_t lightBits, const std::string& object,
                           Vec3 center, int sortingOrder, bool forceTransparent, bool forceUnlit, const Texture* texOverride,
                           Color tint) {
        // Values are layered in this order: the material's look, then the renderer's property
        // block, which replaces single values, then the tint and the lightmap colour, which
        // multiply the result.
        const Look& look = lookOf(mat);
        Color color = look.color;
        const Texture* tex = texOverride ? texOverride : look.texture;
        Vec2 offset = look.offset, scale = look.scale;
        Color emission = look.emission;
        if (!block.empty()) {
            if (block.HasValue("_Color")) color = block.GetColor("_Color");
            if (const auto* e = block.Find("_MainTex")) {
                // A texture given by the caller, as sprites do, wins over the block's texture,
                // while the block's offset and scale still apply.
                if (e->hasTexture && !texOverride) tex = e->texture.get();
                if (e->hasOffset) offset = e->offset;
                if (e->hasScale) scale = e->scale;
            }
            if (block.HasValue("_EmissionColor")) emission = block.GetColor("_EmissionColor");
        }
        color = color * tint;
        // An index of -1 or one past the list means no lightmap. Alpha is left out of the tint so
        // that a lightmap cannot make a surface transparent.
        if (lightmapIndex >= 0 && lightmapIndex < int(lightmapTints_.size())) {
            Color t = lightmapTints_[size_t(lightmapIndex)];
            color = Color(color.r * t.r, color.g * t.g, color.b * t.b, color.a);
        }
        InstanceData inst;
        CopyMatrix(model, inst.model);
        CopyColor(color, inst.color);
        CopyColor(emission, inst.emission);
        // Scale goes in the first two places and offset in the last two.
        inst.uvST[0] = scale.x;
        inst.uvST[1] = scale.y;
        inst.uvST[2] = offset.x;
        inst.uvST[3] = offset.y;
        // A float holds whole numbers exactly up to 2^24, so the bits of the first 24 lights
        // survive the conversion.
        inst.lightMask = float(lightBits);
        inst.pad[0] = inst.pad[1] = inst.pad[2] = 0.f;
        bool unlit = forceUnlit || look.unlit;
        // The final alpha decides, after block and tint, so an opaque material tinted to 0.5 moves
        // to the sorted draws. The margin below 1 keeps rounding from doing the same to an opaque
        // colour.
        bool blended = forceTransparent || color.a < 0.999f || look.transparent;
        auto fill = [&](DrawBatch& b) {
            b.mesh = mesh;
            b.submesh = submesh;
            b.texture = tex;
            b.transparent = blended;
            b.unlit = unlit;
            b.meshName = mesh->name;
            b.materialName = mat ? mat->name : std::string();
        };
        if (blended) {
            // Each transparent draw gets a batch of its own, since merging would break the
            // far-to-near order. The distance is taken from the camera to the centre passed in.
            TransparentDraw t{sortingOrder, Vec3::Distance(center, out.position), takeBatch()};
            fill(t.batch);
            t.batch.instances.push_back(inst);
            if (names) t.batch.objects.push_back(object);
            transparent.push_back(std::move(t));
            return;
        }
        BatchKey key{mesh->id(), submesh, tex, unlit};
        // The next free index is stored before the batch is pushed. The two agree because
        // transparent draws stay out of out.batches until the very end. Indices are used since the
        // vector may move its elements.
        auto [it, fresh] = index.try_emplace(key, out.batches.size());
        if (fresh) {
            out.batches.push_back(takeBatch());
            // The names come from the first draw that opens the batch; later instances may have
            // other materials.
            fill(out.batches.back());
        }
        DrawBatch& b = out.batches[it->second];
        b.instances.push_back(inst);
        // One name per instance in the same order, kept only when the backend asks for names.
        if (names) b.objects.push_back(object);
    };

    meshRenderers_.ForEach([&](MeshRenderer& r) {
        if (r.forceRenderingOff) return;
        GameObject& go = r.gameObject();
        if (!LayerMask::Contains(mask, go.layer)) return;
        const Mesh* mesh = r.drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) return;
        Mat4 model = r.transform().localToWorldMatrix();
        Bounds wb = detail::TransformBounds(mesh->bounds(), model);
        if (!GeometryUtility::TestPlanesAABB(planes, wb)) return;
        // Marked before the draws check, so visibility also works with a backend that takes no
        // draws.
        r.MarkVisible(renderedFrames_);
        if (!draws) return;
        uint32_t bits = LightBits(lightMasks_, go.layer);
        const auto& mats = r.sharedMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            // With 3 submeshes and 2 materials, submesh 2 is not drawn. An empty material list is
            // different: every submesh is then drawn with the fallback look.
            if (!mats.empty() && s >= int(mats.size())) break;  // no material for the rest
            if (mesh->GetTriangles(s).empty()) continue;
            const Material* mat = mats.empty() ? nullptr : mats[size_t(s)].get();
            addInstance(mesh, s, mat, r.propertyBlock(), model, r.lightmapIndex, bits, go.name, wb.center, r.sortingOrder,
                        false, false, nullptr, Color::white());
        }
    });

    sprites_.ForEach([&](SpriteRenderer& r) {
        if (r.forceRenderingOff || !r.sprite) return;
        GameObject& go = r.gameObject();
        if (!LayerMask::Contains(mask, go.layer)) return;
        Vec2 size = r.sprite->size();
        // The shared quad is stretched to the sprite's size, and a flip is a negative scale on
        // that axis.
        Mat4 model = glm::scale(r.transform().localToWorldMatrix(),
                                glm::vec3(size.x * (r.flipX ? -1.f : 1.f), size.y * (r.flipY ? -1.f : 1.f), 1.f));
        const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad).get();
        Bounds wb = detail::TransformBounds(quad->bounds(), model);
        if (!GeometryUtility::TestPlanesAABB(planes, wb)) return;
        r.MarkVisible(renderedFrames_);
        if (!draws) return;
        const Material* mat = r.sharedMaterial().get();
        // Sprites take no lightmap (-1) and no lights (0), and are forced to be transparent and
        // unlit, so they are sorted with the other transparent draws even at full alpha.
        addInstance(quad, 0, mat, r.propertyBlock(), model, -1, 0, go.name, wb.center, r.sortingOrder, true, true,
                    r.sprite->texture.get(), r.color);
    });

    auto ribbonLook = [](Renderer& r, ImmediateBatch& b, Color& tint) {
        const Material* mat = r.sharedMaterial().get();
        tint = mat ? mat->color() : Color::white();
        // The block's colour replaces the material's; the two are not multiplied.
        if (r.propertyBlock().HasValue("_Color")) tint = r.propertyBlock().GetColor("_Color");
        b.texture = mat ? mat->mainTexture().get() : nullptr;
        b.source = r.gameObject().name;
    };
    // Lines and trails share their ribbon: widths and colours from start to end.
    auto emitRibbon = [&](auto& r, const std::vector<Vec3>& pts, ImmediateKind kind) {
        ImmediateBatch b;
        b.kind = kind;
        Color tint;
        ribbonLook(r, b, tint);
        // Width and colour run linearly along the ribbon: from width 1 to 0.5, the middle is 0.75
        // times widthMultiplier.
        AddRibbon(
            pts, [&](float t) { return (r.startWidth + (r.endWidth - r.startWidth) * t) * r.widthMultiplier; },
            [&](float t) { return Color::Lerp(r.startColor, r.endColor, t) * tint; }, out, b.vertices);
        out.immediate.push_back(std::move(b));
    };

    lines_.ForEach([&](LineRenderer& r) {
        if (r.forceRenderingOff || r.positionCount() < 2) return;
        if (!LayerMask::Contains(mask, r.gameObject().layer)) return;
        if (!GeometryUtility::TestPlanesAABB(planes, r.bounds())) return;
        r.MarkVisible(renderedFrames_);
        if (!draws) return;
        std::vector<Vec3> pts;
        pts.reserve(size_t(r.positionCount()) + 1);
        for (int i = 0; i < r.positionCount(); ++i) pts.push_back(r.WorldPoint(i));
        // The first point is repeated to close the loop, which is what the extra reserved place is
        // for.
        if (r.loop) pts.push_back(pts.front());
        emitRibbon(r, pts, ImmediateKind::Line);
    });

    trails_.ForEach([&](TrailRenderer& r) {
        if (r.forceRenderingOff || r.positionCount() < 2) return;
        if (!LayerMask::Contains(mask, r.gameObject().layer)) return;
        r.MarkVisible(renderedFrames_);
        if (!draws) return;
        std::vector<Vec3> pts;
        // Reversed so that startWidth and startColor fall on the newest end of the trail.
        for (auto it = r.points().rbegin(); it != r.points().rend(); ++it) pts.push_back(it->position);  // newest first
        emitRibbon(r, pts, ImmediateKind::Trail);
    });

    particles_.ForEach([&](ParticleSystem& ps) {
        if (!draws || ps.particleCount() == 0) return;
        GameObject& go = ps.gameObject();
        if (!LayerMask::Contains(mask, go.layer)) return;
        // A system without this component is still drawn, in its own colours and untextured; one
        // whose renderer is disabled is not.
        auto* pr = ps.GetComponent<ParticleSystemRenderer>();
        if (pr && (!pr->enabled() || pr->forceRenderingOff)) return;
        ImmediateBatch b;
        b.kind = ImmediateKind::Particles;
        Color tint = Color::white();
        if (pr) {
            ribbonLook(*pr, b, tint);
            pr->MarkVisible(renderedFrames_);
        } else {
            b.source = go.name;
        }
        b.round = b.texture == nullptr;
        b.vertices.reserve(size_t(ps.particleCount()) * 6);
        // The renderer's cap on a particle's share of the view height (perspective views).
        float maxShare = pr && !out.orthographic ? std::max(0.f, pr->maxParticleSize) : 0.f;
        // The height of the view at distance 1. With a 60 degree field of view it is about 1.155,
        // so at depth 10 the view is 11.55 high and a maxShare of 0.5 limits half to about 2.89.
        float viewSlope = 2.f * std::tan(out.fieldOfView * 0.5f * 3.14159265f / 180.f);
        for (const Particle& p : ps.particles()) {
            Vec3 c = ps.WorldPosition(p);
            float half = 0.5f * ps.DrawnSize(p);
            if (maxShare > 0.f) {
                float depth = Vec3::Dot(c - out.position, out.forward);
                // Particles at or behind the camera plane have no meaningful share of the view, so
                // the cap is left off for them.
                if (depth > 0.f) half = std::min(half, 0.5f * maxShare * depth * viewSlope);
            }
            bool inside = true;
            for (const Plane& pl : planes) {
                // The frustum planes face inwards, which makes a negative distance the outer side.
                if (pl.GetDistanceToPoint(c) < -half) {
                    inside = false;
                    break;
                }
            }
            if (!inside) continue;
            float a = p.rotation * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
            // Turns the camera's right and up vectors within the view plane, so the square keeps
            // facing the camera. At 90 degrees r points along up and u along minus right.
            Vec3 r = (out.right * cs + out.up * sn) * half, u = (out.up * cs - out.right * sn) * half;
            Color col = ps.DrawnColor(p) * tint;
            ImmediateVertex v0{c - r - u, col, {0.f, 0.f}}, v1{c - r + u, col, {0.f, 1.f}};
            ImmediateVertex v2{c + r + u, col, {1.f, 1.f}}, v3{c + r - u, col, {1.f, 0.f}};
            b.vertices.insert(b.vertices.end(), {v0, v1, v2, v0, v2, v3});
        }
        // When every particle was culled, no empty batch is passed on.
        if (!b.vertices.empty()) out.immediate.push_back(std::move(b));
    });

    // sortingOrder decides first, then the farther draw comes first so that nearer ones blend over
    // it. An object with order 1 follows one with order 0 even if it is farther away.
    std::stable_sort(transparent.begin(), transparent.end(), [](const TransparentDraw& a, const TransparentDraw& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    // Appended behind the opaque batches, which keeps the transparent ones last in the list.
    for (TransparentDraw& t : transparent) out.batches.push_back(std::move(t.batch));
}

// ---------------------------------------------------------------------------
// GUI

void RenderModule::BeginGui() {
    // Stays current through the OnGUI phase (and until another engine's frame).
    ImGui::SetCurrentContext(gui_.get());
    ImGuiIO& io = ImGui::GetIO();
    // At least 1 by 1, so the GUI never works with an empty display.
    io.DisplaySize = ImVec2(float(std::max(1, screen_.width)), float(std::max(1, screen_.height)));
    float dt = Time::unscaledDeltaTime();
    // ImGui requires a time step above zero, so a frame without elapsed time counts as 1/60 s.
    // With a window, the SDL back end's NewFrame sets its own size and time afterwards.
    io.DeltaTime = dt > 0.f ? dt : 1.f / 60.f;
    if (guiBackends_) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    }
    ImGui::NewFrame();
    guiFrameOpen_ = true;
    if (showFps) {
        ImGui::SetNextWindowPos(ImVec2(8.f, 8.f));
        ImGui::SetNextWindowBgAlpha(0.35f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
        if (ImGui::Begin("##fps", nullptr, flags)) {
            ImGui::Text("%.1f FPS  %.2f ms  %d draws", double(fps_), fps_ > 0.f ? 1000.0 / double(fps_) : 0.0,
                        stats_.drawCalls);
        }
        // End must follow Begin whatever Begin returned, hence its place outside the condition.
        ImGui::End();
    }
}

void RenderModule::EndGui() {
    // ImGui::Render needs an open frame, and there is none if this runs before the first OnRender
    // or twice in a row.
    if (!guiFrameOpen_) return;
    // Selected again because other code may have switched contexts since BeginGui.
    ImGui::SetCurrentContext(gui_.get());
    ImGui::Render();  // headless the draw data is simply not drawn
    guiFrameOpen_ = false;
    if (guiBackends_) backend_->RenderGui();
}

// ---------------------------------------------------------------------------
// Screenshots

bool RenderModule::CaptureScreenshot(const std::string& fileName, int superSize) {
    if (fileName.empty()) {
        Log::Warning("CaptureScreenshot: no file name");
        return false;
    }
    if (!window_) {
        Log::Info("CaptureScreenshot '{}': headless, nothing written", fileName);
        return false;
    }
    if (superSize > 1) Log::Once("screenshot-supersize", "CaptureScreenshot: super size {} is taken as 1", superSize);
    std::filesystem::path p(fileName);
    if (p.is_relative() && !screenshotFolder.empty()) p = screenshotFolder / p;
    // Only queued here: true means accepted, not written. The file is made when the frame ends, in
    // FlushScreenshots.
    pendingShots_.push_back(p);
    return true;
}

void RenderModule::FlushScreenshots() {
    if (pendingShots_.empty()) return;
    std::vector<std::filesystem::path> shots;
    // The queue is emptied before writing, so a shot that fails is not tried again. lastShotOk_
    // keeps the result of the last one alone.
    shots.swap(pendingShots_);
    for (const auto& p : shots) lastShotOk_ = WritePng(p);
}

// Takes the defaults from a fresh state, so one scene's fog, light and sky do not carry over to
// the next. Settings not named here, such as vSyncCount, stay as they are.
void RenderModule::OnSceneLoaded(Scene&) {
    RenderSettingsState fresh;
    settings_.fog = fresh.fog;
    settings_.ambientLight = fresh.ambientLight;
    settings_.ambientIntensity = fresh.ambientIntensity;
    settings_.skybox = nullptr;
    settings_.sun = Ref<Light>();
    settings_.lightmaps.clear();
}

bool RenderModule::WritePng(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!backend_->ReadPixels(w, h, rgba) || w <= 0 || h <= 0) {
        Log::Error("Screenshot '{}': the frame could not be read back", file.string());
        return false;
    }
    // GL rows run bottom to top; PNG rows top to bottom.
    const size_t row = size_t(w) * 4u;
    std::vector<uint8_t> flipped(rgba.size());
    // Row y of the output is row h - 1 - y of the input: with 3 rows, the first comes from row 2.
    for (int y = 0; y < h; ++y) std::memcpy(&flipped[size_t(y) * row], &rgba[size_t(h - 1 - y) * row], row);

    std::error_code ec;
    // An error here is not reported on its own, as a missing folder makes the write below fail.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path temp = file;
    // The suffix keeps the temporary file in the target's folder, so the rename does not have to
    // cross file systems.
    temp += ".part";
    if (!stbi_write_png(temp.c_str(), w, h, 4, flipped.data(), int(row))) {
        Log::Error("Screenshot '{}' could not be written", file.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // Logged before the clean-up, because remove overwrites ec.
        Log::Error("Screenshot '{}' could not be written: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    Log::Info("Screenshot written: {} ({} x {})", file.string(), w, h);
    return true;
}

// ---------------------------------------------------------------------------
// Debug drawing

void RenderModule::AddDebugLine(Vec3 from, Vec3 to, Color color, float duration) {
    if (!debugDrawEnabled) return;
    // At the cap the new line is dropped and the pending ones stay. The warning is given once, not
    // for each dropped line.
    if (debugLines_.size() >= DebugDraw::kMaxLines) {
        if (!warnedDebugCap_) Log::Warning("DebugDraw: more than {} lines pending; dropping", DebugDraw::kMaxLines);
        warnedDebugCap_ = true;
        return;
    }
    // Expiry is in real time, so lines also disappear while the game clock stands still. A
    // negative duration counts as 0.
    debugLines_.push_back({from, to, color, Time::realtimeAsDouble() + std::max(0.f, duration), false});
}

namespace {
// Creates the module when there is an engine, so lines added before the first frame are kept.
RenderModule* DebugModule() { return RenderModule::CurrentOrNull(); }
}  // namespace

void DebugDraw::Line(Vec3 from, Vec3 to, Color color, float duration) {
    if (RenderModule* m = DebugModule()) m->AddDebugLine(from, to, color, duration);
}

void DebugDraw::Ray(Vec3 origin, Vec3 direction, Color color, float duration) {
    // The direction is not normalized: its length is the length of the line.
    Line(origin, origin + direction, color, duration);
}

void DebugDraw::WireBox(Vec3 center, Vec3 size, const Quat& rotation, Color color, float duration) {
    Vec3 h = size * 0.5f;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign on x, y and z; corner 5 is (+x, -y, +z).
        Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[i] = center + rotation * local;
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Corners joined by an edge differ in one bit. Drawing only from the corner where that
            // bit is clear gives each of the 12 edges once.
            if (!(i & bit)) Line(corners[i], corners[i | bit], color, duration);
        }
    }
}

void DebugDraw::WireBox(const Bounds& box, Color color, float duration) {
    WireBox(box.center, box.size(), Quat::identity(), color, duration);
}

void DebugDraw::WireSphere(Vec3 center, float radius, Color color, float duration) {
    constexpr int kSegments = 24;
    // Three circles, one round each axis, with 24 lines of 15 degrees each, 72 in all. Step 0 only
    // sets the starting point, and step 24 returns to it and closes the circle.
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 prev;
        for (int i = 0; i <= kSegments; ++i) {
            float a = 2.f * 3.14159265f * float(i) / kSegments;
            float c = std::cos(a) * radius, s = std::sin(a) * radius;
            Vec3 p = axis == 0 ? Vec3(0.f, c, s) : axis == 1 ? Vec3(c, 0.f, s) : Vec3(c, s, 0.f);
            if (i > 0) Line(center + prev, center + p, color, duration);
            prev = p;
        }
    }
}

bool DebugDraw::enabled() {
    RenderModule* m = DebugModule();
    return m && m->debugDrawEnabled;
}
void DebugDraw::SetEnabled(bool on) {
    if (RenderModule* m = DebugModule()) m->debugDrawEnabled = on;
}
bool DebugDraw::showFps() {
    RenderModule* m = DebugModule();
    return m && m->showFps;
}
void DebugDraw::SetShowFps(bool on) {
    if (RenderModule* m = DebugModule()) m->showFps = on;
}
size_t DebugDraw::pendingLines() {
    RenderModule* m = DebugModule();
    return m ? m->debugLineCount() : 0;
}
Event<>& DebugDraw::gizmos() {
    if (RenderModule* m = DebugModule()) return m->gizmos;
    static Event<> none;  // no engine: nothing is ever raised
    return none;
}

// ---------------------------------------------------------------------------

namespace detail {
void NotifyPropertyWrite(PropertyWrite write) {
    // Uses TryCurrent so that writing a property never creates a render module.
    if (RenderModule* m = RenderModule::TryCurrent()) m->backend().RecordPropertyWrite(write);
}
}  // namespace detail

}  // namespace engine
