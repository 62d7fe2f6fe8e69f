// What the render module hands a renderer back end each frame (cameras with
// their culled, batched draws, lights, fog, sky, lines and particles), and
// the back-end interface: NullRenderer records, GlRenderer draws.
//
// Everything referenced by raw pointer here (meshes, textures) is kept alive
// by the scene for the length of the Render call only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/math/Geometry.h"
#include "engine/render/drawables/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

constexpr int kMaxDirectionalLights = 4;

// One instance of a batched mesh draw, laid out as the GL vertex stream.
struct InstanceData {
    float model[16];   // local to world, column-major
    float color[4];    // albedo x light-map tint
    float emission[4];
    float uvST[4];     // texture scale (xy) and offset (zw)
    float lightMask;   // bit i: lit by directional light i
    float pad[3];
};
static_assert(sizeof(InstanceData) == 32 * sizeof(float));

// Every instance of one (mesh, sub-mesh, texture, look) in one camera.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Texture* texture = nullptr;
    bool transparent = false;
    bool unlit = false;
    std::string meshName, materialName;
    std::vector<InstanceData> instances;
    std::vector<std::string> objects;  // only when FrameData::recordObjects
};

struct ImmediateVertex {
    Vec3 position;
    Color color;
    Vec2 uv;
};

// Triangles built on the CPU each frame: line and trail ribbons, particle
// quads. `round` fades each quad to a soft disc (particles without a texture).
enum class ImmediateKind { Line, Trail, Particles };

struct ImmediateBatch {
    ImmediateKind kind = ImmediateKind::Line;
    const Texture* texture = nullptr;
    bool round = false;
    bool depthTest = true;
    std::string source;  // the object name, for records
    std::vector<ImmediateVertex> vertices;  // triangle list
};

struct CameraFrame {
    std::string name;
    Mat4 view{1.f};
    Mat4 projection{1.f};  // GL convention, depth -1..1; the back end may remap it
    Vec3 position, forward, right, up;
    float nearClip = 0.3f, farClip = 1000.f;
    float fieldOfView = 60.f, aspect = 1.f, orthographicSize = 5.f;
    bool orthographic = false;
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    RenderTexture* target = nullptr;
    std::vector<DrawBatch> batches;         // opaque first, then transparent far to near
    std::vector<ImmediateBatch> immediate;  // lines, trails, particles (blended)
    bool drawsDebug = false;                // gets the debug lines
};

struct DirectionalLightData {
    Vec3 direction;  // the way the light travels, world space
    Color color;     // colour x intensity
};

struct FogData {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.5f, 0.5f, 0.5f, 1.f};
    float density = 0.01f, start = 0.f, end = 300.f;
};

struct SkyData {
    bool enabled = false;
    Color top{0.32f, 0.5f, 0.8f, 1.f}, horizon{0.75f, 0.82f, 0.9f, 1.f}, ground{0.35f, 0.33f, 0.3f, 1.f};
    float rotation = 0.f;  // degrees about the up axis ("_Rotation")
    float exposure = 1.f;
    const Texture* texture = nullptr;  // optional panorama ("_MainTex")
};

struct FrameData {
    int64_t frameCount = 0;
    int width = 0, height = 0;  // the screen in pixels
    std::vector<CameraFrame> cameras;  // in drawing order (depth, low first)
    DirectionalLightData lights[kMaxDirectionalLights];
    int lightCount = 0;
    Color ambient{0.2f, 0.2f, 0.2f, 1.f};
    FogData fog;
    SkyData sky;
    std::vector<ImmediateVertex> debugLines;  // line list, drawn over the scene
    bool recordObjects = false;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // batches + immediate batches + sky + debug
    int instances = 0;
    int64_t triangles = 0;
};

class RenderBackend {
public:
    enum class Kind { Null, Gl };
    virtual ~RenderBackend() = default;
    virtual Kind kind() const = 0;
    // False: the frame carries cameras and the look but no draws (culling
    // still runs, for visibility). A null renderer that does not record.
    virtual bool wantsDraws() const { return true; }
    // The recording null renderer wants object names in each batch.
    virtual bool wantsObjectNames() const { return false; }
    virtual RenderStats Render(const FrameData& frame) = 0;
    // The finished frame as RGBA8, rows bottom to top; false headless.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    virtual void RecordPropertyWrite(const PropertyWrite&) {}
    // Draws the GUI's draw data over the frame (GL); the null one drops it.
    virtual void RenderGui() {}
};

}  // namespace engine
