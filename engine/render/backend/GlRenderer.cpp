/*
 * Draws a frame's cameras with OpenGL into an offscreen scene target and copies the result to the
 * window. Create compiles the programs and builds the shared buffers; Render then runs DrawCamera
 * for each camera and blits, and RenderGui puts ImGui on top. Meshes, textures and render targets
 * are uploaded on first use into maps keyed by id, refreshed when their version changes and freed
 * by Evict after long disuse. Every entry point that makes GL calls needs the window's context to
 * be current.
 */
#include "engine/render/backend/GlRenderer.h"

#include <epoxy/gl.h>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/backend/Window.h"

namespace engine {

namespace {

// Counts calls into the public functions that touch GL. Relaxed order is enough because no other
// data is published through the counter.
std::atomic<int64_t> g_glEntries{0};
void Enter() { g_glEntries.fetch_add(1, std::memory_order_relaxed); }

// Evict runs on every 120th frame, so a copy really goes between 601 and 720 frames after its last
// use.
constexpr int64_t kEvictAfterFrames = 600;  // unused GPU copies are freed after this

// Attribute locations shared by the mesh program and the mesh VAOs.
enum : GLuint {
    // These numbers repeat the layout locations in kMeshVs, and Mesh() loops from kModel0 to
    // kLightMask, so the instance attributes must stay contiguous.
    kPos = 0,
    kUv = 1,
    kModel0 = 2,  // 2..5
    kColor = 6,
    kEmission = 7,
    kUvST = 8,
    kLightMask = 9,
};

// Places each instance with its own matrix, passed as four column vectors. The light mask arrives
// as a float, and adding 0.5 before the cut to int keeps 5 from turning into 4 through a rounding
// error.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec4 iUvST;
layout(location = 9) in float iLightMask;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out int vLightMask;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vColor = iColor;
    vEmission = iEmission;
    vLightMask = int(iLightMask + 0.5);
    gl_Position = uViewProj * w;
}
)";

// The factor f is the share of the surface colour that remains: 1 is no fog, 0 is fog colour only.
// Linear fog from 10 to 50 gives (50 - 30) / 40 = 0.5 at distance 30. The floor of 1e-4 avoids a
// division by zero when start equals end. The text is pasted between a head and a body because the
// #version line has to come first.
const char* kFogGlsl = R"(
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
vec3 ApplyFog(vec3 c, float d) {
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else if (uFogMode == 3) f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
    return mix(uFogColor, c, f);
}
)";

// The light arrays have four places, while DrawCamera uploads kMaxDirectionalLights entries, so
// change the two together.
const char* kMeshFsHead = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in int vLightMask;
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform sampler2D uTex;
uniform int uUnlit;
out vec4 fragColor;
)";

// Lighting needs no vertex normals, since the face normal comes from how the world position
// changes between neighbouring pixels. Bit i of the mask admits light i, so a mask of 5 takes
// lights 0 and 2. Light directions point the way the light travels, hence the minus sign. Emission
// is added after lighting, so it glows in the dark but still fades in fog.
const char* kMeshFsBody = R"(
void main() {
    // Flat shading: the face normal from the screen-space slopes, turned to the viewer.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCam = uCamPos - vWorld;
    if (dot(n, toCam) < 0.0) n = -n;
    vec4 albedo = vColor * texture(uTex, vUv);
    vec3 c = albedo.rgb;
    if (uUnlit == 0) {
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            if (((vLightMask >> i) & 1) == 1) light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
        }
        c *= light;
    }
    c += vEmission.rgb;
    fragColor = vec4(ApplyFog(c, length(toCam)), albedo.a);
}
)";

// Immediate vertices are already in world space, so there is no model matrix, and the raw position
// also serves for the fog distance.
const char* kImmVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vUv = aUv;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kImmFsHead = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uRound;
uniform int uFogged;
uniform vec3 uCamPos;
out vec4 fragColor;
)";

// With uRound set, a quad whose uv runs from 0 to 1 becomes a soft disc. The distance from the uv
// centre is scaled so that an edge midpoint is 1; alpha is full up to 0.55 and reaches zero at 1,
// which cuts off the corners.
const char* kImmFsBody = R"(
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (uRound == 1) c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
    if (c.a <= 0.003) discard;
    vec3 rgb = uFogged == 1 ? ApplyFog(c.rgb, length(uCamPos - vWorld)) : c.rgb;
    fragColor = vec4(rgb, c.a);
}
)";

// Builds one triangle from the vertex number alone: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1,
// 3). It covers the whole viewport, and the parts outside are clipped.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFsHead = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
uniform int uOrtho;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uRotation;
uniform float uExposure;
uniform int uHasTex;
uniform sampler2D uTex;
out vec4 fragColor;
)";

// Turns the pixel into a view direction, then colours it by height and compass angle. In a
// panorama, level +z with no rotation reads the middle (0.5, 0.5), and a rotation of 90 degrees
// moves that to u = 0.25. An orthographic camera has one direction for all pixels, so its sky is a
// single colour. Fog is strongest at the horizon, at 85 percent, and fades to nothing straight up
// and down.
const char* kSkyFsBody = R"(
void main() {
    vec3 dir = uOrtho == 1 ? uForward : normalize(uForward + vNdc.x * uTanHalf.x * uRight + vNdc.y * uTanHalf.y * uUp);
    float h = clamp(dir.y, -1.0, 1.0);
    float az = atan(dir.x, dir.z) - radians(uRotation);
    vec3 c;
    if (uHasTex == 1) {
        c = texture(uTex, vec2(fract(az / 6.2831853 + 0.5), asin(h) / 3.1415927 + 0.5)).rgb;
    } else {
        c = h > 0.0 ? mix(uHorizon, uTop, pow(h, 0.6)) : mix(uHorizon, uGround, pow(-h, 0.35));
        // Broad bands round the horizon, so a turning sky shows it turns.
        c *= 1.0 + 0.07 * sin(3.0 * az) * (1.0 - abs(h));
    }
    c *= uExposure;
    if (uFogMode != 0) c = mix(c, uFogColor, pow(1.0 - abs(h), 6.0) * 0.85);
    fragColor = vec4(c, 1.0);
}
)";

// Returns 0 on failure, after logging the driver's message and deleting the shader, so the caller
// has nothing to clean up.
GLuint Compile(GLenum type, const std::string& source, const char* name) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error("GL shader '{}' does not compile: {}", name, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& vs, const std::string& fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    // Both stages are compiled before either result is tested, so one run logs the errors of both.
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion, so the program keeps working and they go away
    // with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::Error("GL program '{}' does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    // Offsets count indices, not bytes; the draw call multiplies them by the index size.
    std::vector<std::pair<size_t, GLsizei>> submeshes;  // index offset, count
    int64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    int64_t lastUsed = 0;
};

// A colour texture that can be sampled later, with a depth renderbuffer that serves only for
// drawing. Used for the scene and for each camera render texture.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
    int64_t lastUsed = 0;
};

}  // namespace

struct GlRenderer::Impl {
    Window* window = nullptr;  // the module owns it and outlives this renderer
    bool reversed = false;
    GLuint meshProgram = 0, immProgram = 0, skyProgram = 0;
    GLuint instanceVbo = 0, immVao = 0, immVbo = 0, skyVao = 0, whiteTex = 0;
    GpuTarget scene;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, GpuTarget> targets;
    // Kept between cameras so that its memory is reused; DrawCamera clears it before filling.
    std::vector<InstanceData> staging;
    int64_t frame = 0;

    // Uniform locations, looked up once in Init. The brace lists there fill these structs by
    // position, so a field added or moved here needs the same change there.
    struct MeshUniforms {
        GLint viewProj, camPos, lightCount, lightDir, lightColor, ambient, tex, unlit, fogMode, fogColor, fogParams;
    } mu{};
    struct ImmUniforms {
        GLint viewProj, tex, round, fogged, camPos, fogMode, fogColor, fogParams;
    } iu{};
    struct SkyUniforms {
        GLint forward, right, up, tanHalf, ortho, top, horizon, ground, rotation, exposure, hasTex, tex, fogMode, fogColor;
    } su{};

    bool Init();
    void Release();
    bool EnsureTarget(GpuTarget& t, int w, int h);
    static void FreeTarget(GpuTarget& t);
    GpuMesh* Mesh(const engine::Mesh& m);
    GLuint Texture(const engine::Texture* t);
    GpuTarget* Target(RenderTexture& rt);
    void DrawCamera(const FrameData& frame, const CameraFrame& cam, RenderStats& stats);
    void SetFog(const FogData& fog, GLint mode, GLint color, GLint params);
    void Evict();
};

// Returns false on failure and may leave some objects made. The names start at 0 and GL ignores
// deleting 0, so Release can follow a partial start.
bool GlRenderer::Impl::Init() {
    // Reversed depth needs a clip range of 0 to 1, which glClipControl provides from GL 4.5 or
    // through the extension.
    reversed = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (const char* depth = std::getenv("HEROCITY_GL_DEPTH"); depth && std::strcmp(depth, "standard") == 0) {
        reversed = false;  // the fallback path, for drivers whose clip control misbehaves
    }
    meshProgram = Link(kMeshVs, std::string(kMeshFsHead) + kFogGlsl + kMeshFsBody, "mesh");
    immProgram = Link(kImmVs, std::string(kImmFsHead) + kFogGlsl + kImmFsBody, "immediate");
    skyProgram = Link(kSkyVs, std::string(kSkyFsHead) + kFogGlsl + kSkyFsBody, "sky");
    if (!meshProgram || !immProgram || !skyProgram) return false;

    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    mu = {U(meshProgram, "uViewProj"),   U(meshProgram, "uCamPos"),    U(meshProgram, "uLightCount"),
          U(meshProgram, "uLightDir"),   U(meshProgram, "uLightColor"), U(meshProgram, "uAmbient"),
          U(meshProgram, "uTex"),        U(meshProgram, "uUnlit"),     U(meshProgram, "uFogMode"),
          U(meshProgram, "uFogColor"),   U(meshProgram, "uFogParams")};
    iu = {U(immProgram, "uViewProj"), U(immProgram, "uTex"),     U(immProgram, "uRound"),
          U(immProgram, "uFogged"),   U(immProgram, "uCamPos"),  U(immProgram, "uFogMode"),
          U(immProgram, "uFogColor"), U(immProgram, "uFogParams")};
    su = {U(skyProgram, "uForward"), U(skyProgram, "uRight"),    U(skyProgram, "uUp"),       U(skyProgram, "uTanHalf"),
          U(skyProgram, "uOrtho"),   U(skyProgram, "uTop"),      U(skyProgram, "uHorizon"),  U(skyProgram, "uGround"),
          U(skyProgram, "uRotation"), U(skyProgram, "uExposure"), U(skyProgram, "uHasTex"),  U(skyProgram, "uTex"),
          U(skyProgram, "uFogMode"), U(skyProgram, "uFogColor")};

    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &immVao);
    glGenBuffers(1, &immVbo);
    // The vertex array records the layout together with immVbo, so later draws bind the array and
    // refill the buffer without describing the vertices again.
    glBindVertexArray(immVao);
    glBindBuffer(GL_ARRAY_BUFFER, immVbo);
    const GLsizei stride = sizeof(ImmediateVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImmediateVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImmediateVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImmediateVertex, uv)));
    // The sky reads no attributes, but a core profile still wants a vertex array bound for any
    // draw.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);

    // Stands in wherever no texture is given: the shaders multiply by the sample, and white leaves
    // the colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Impl::FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    // This also clears version and lastUsed, which Target() has to set again.
    t = GpuTarget{};
}

// Must run with the context current, and once only, as the program and buffer names are not reset.
// Create calls it when Init fails; otherwise the destructor does.
void GlRenderer::Impl::Release() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
    textures.clear();
    for (auto& [id, t] : targets) FreeTarget(t);
    targets.clear();
    FreeTarget(scene);
    GLuint buffers[] = {instanceVbo, immVbo};
    glDeleteBuffers(2, buffers);
    GLuint vaos[] = {immVao, skyVao};
    glDeleteVertexArrays(2, vaos);
    if (whiteTex) glDeleteTextures(1, &whiteTex);
    if (meshProgram) glDeleteProgram(meshProgram);
    if (immProgram) glDeleteProgram(immProgram);
    if (skyProgram) glDeleteProgram(skyProgram);
}

bool GlRenderer::Impl::EnsureTarget(GpuTarget& t, int w, int h) {
    // Same size means nothing to do, which is the usual case each frame. Any other size frees the
    // old objects and builds new ones, and the old picture is lost.
    if (t.fbo && t.width == w && t.height == h) return true;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Float depth has its finest steps near 0, which is where reversed depth puts the far
    // distance, so the two even out precision.
    glRenderbufferStorage(GL_RENDERBUFFER, reversed ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("GL render target {} x {} is incomplete", w, h);
        // Resetting the target leaves fbo at 0, so the next call tries again instead of taking the
        // broken one for ready.
        FreeTarget(t);
    }
    return ok;
}

GpuMesh* GlRenderer::Impl::Mesh(const engine::Mesh& m) {
    // The lookup creates an empty entry for a new id. vao at 0 then marks it as not built yet,
    // whatever the version says.
    GpuMesh& g = meshes[m.id()];
    g.lastUsed = frame;
    if (g.vao && g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(kPos);
        glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(kUv);
        // Each vertex is five floats, 20 bytes: position at byte 0 and uv at byte 12.
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        // The index buffer binding belongs to the vertex array, so it must be made while the array
        // is bound. The upload below relies on it and binds only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        for (GLuint i = kModel0; i <= kLightMask; ++i) {
            glEnableVertexAttribArray(i);
            // A divisor of 1 steps these attributes once per instance instead of once per vertex.
            // Their pointers are set in DrawCamera, since the start offset differs for each batch.
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }
    std::vector<float> verts;
    verts.reserve(size_t(m.vertexCount()) * 5);
    const auto& uv = m.uv();
    for (int i = 0; i < m.vertexCount(); ++i) {
        Vec3 p = m.vertices()[size_t(i)];
        // A mesh may have fewer uvs than vertices; the rest take the default value.
        Vec2 t = size_t(i) < uv.size() ? uv[size_t(i)] : Vec2{};
        verts.insert(verts.end(), {p.x, p.y, p.z, t.x, t.y});
    }
    std::vector<uint32_t> indices;
    g.submeshes.clear();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& tris = m.GetTriangles(s);
        // Sub-meshes share one index buffer. Sizes of 6 and 3 indices are recorded as (0, 6) and
        // (6, 3).
        g.submeshes.emplace_back(indices.size(), GLsizei(tris.size()));
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.version = m.version();
    return &g;
}

GpuTarget* GlRenderer::Impl::Target(RenderTexture& rt) {
    GpuTarget& t = targets[rt.id()];
    t.lastUsed = frame;
    // A new version forces a rebuild even at the same size, while EnsureTarget handles a change of
    // size.
    if (t.version != rt.version()) {
        FreeTarget(t);
        t.lastUsed = frame;
    }
    if (!EnsureTarget(t, rt.width(), rt.height())) return nullptr;
    t.version = rt.version();
    return &t;
}

GLuint GlRenderer::Impl::Texture(const engine::Texture* t) {
    if (!t) return whiteTex;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
        // Only looks the target up and never creates it: a render texture no camera has drawn to
        // yet samples as white.
        auto it = targets.find(rt->id());
        return it != targets.end() && it->second.color ? it->second.color : whiteTex;
    }
    auto* t2 = dynamic_cast<const Texture2D*>(t);
    if (!t2) return whiteTex;
    GpuTexture& g = textures[t2->id()];
    g.lastUsed = frame;
    // Filter and wrap modes are set only along with an upload, so they take effect together with a
    // new version.
    if (g.tex && g.version == t2->version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->pixels().data());
    bool point = t2->filterMode == FilterMode::Point;
    glGenerateMipmap(GL_TEXTURE_2D);
    // Point filtering reads only the base level; the mipmaps serve the linear filter when a
    // texture is shown small.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t2->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t2->version();
    return g.tex;
}

void GlRenderer::Impl::SetFog(const FogData& fog, GLint mode, GLint color, GLint params) {
    // Disabled fog is sent as mode 0. Otherwise the enum's number goes out as it is, and the
    // shader takes 1 as linear, 2 as exponential and 3 as squared exponential.
    glUniform1i(mode, fog.enabled ? int(fog.mode) : 0);
    glUniform3f(color, fog.color.r, fog.color.g, fog.color.b);
    // The sky passes -1 because its shader uses only the fog mode and colour.
    if (params >= 0) glUniform3f(params, fog.density, fog.start, fog.end);
}

namespace {
// The camera's projection with depth 1 at the near plane and 0 at the far
// plane (reversed, for a 0..1 clip range).
Mat4 ReversedProjection(const CameraFrame& c) {
    Mat4 p = c.projection;
    // The lower limits keep the divisor f - n away from zero: with both distances at 5, f becomes
    // 5.001.
    float n = std::max(c.nearClip, 1e-5f), f = std::max(c.farClip, n + 1e-3f);
    if (c.orthographic) {
        p[2][2] = -1.f / (f - n);
        p[3][2] = f / (f - n);
    } else {
        // Clip z is divided by w, the view depth along +z. With n = 1 and f = 11 the terms are
        // -0.1 and 1.1, so depth 1 gives 1, depth 2 gives 0.9 / 2 = 0.45 and depth 11 gives 0.
        p[2][2] = -n / (f - n);
        p[3][2] = n * f / (f - n);
    }
    return p;
}
}  // namespace

// Draws one camera in a fixed order: clear, sky, mesh batches, immediate batches, debug lines.
// Batches are taken in the order given, so any sorting for transparency has to be done before. It
// returns without drawing when the target cannot be made or the rectangle is empty.
void GlRenderer::Impl::DrawCamera(const FrameData& frame, const CameraFrame& cam, RenderStats& stats) {
    GpuTarget* target = &scene;
    if (cam.target) target = Target(*cam.target);
    if (!target) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    int x = std::clamp(int(cam.pixelRect.x), 0, target->width);
    int y = std::clamp(int(cam.pixelRect.y), 0, target->height);
    // The rectangle is cut to the target: at x = 960 on a 1920 wide target, a width of 1200
    // becomes 960.
    int w = std::clamp(int(cam.pixelRect.width + 0.5f), 0, target->width - x);
    int h = std::clamp(int(cam.pixelRect.height + 0.5f), 0, target->height - y);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so without it one camera would wipe the
    // areas of the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);

    if (reversed) {
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        // In reversed depth 0 is the far plane, so the buffer is cleared to 0 and the greater
        // value is the nearer one.
        glClearDepth(0.0);
        glDepthFunc(GL_GREATER);
    } else {
        glClearDepth(1.0);
        glDepthFunc(GL_LESS);
    }
    // glClear skips the depth buffer while depth writes are off, and a transparent batch drawn
    // last leaves them off.
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    // Skybox clears the colour too, so the background shows when the sky is disabled.
    if (cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor) {
        clear |= GL_COLOR_BUFFER_BIT;
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
    }
    if (cam.clearFlags != CameraClearFlags::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) glClear(clear);

    Mat4 proj = reversed ? ReversedProjection(cam) : cam.projection;
    Mat4 viewProj = proj * cam.view;

    if (cam.clearFlags == CameraClearFlags::Skybox && frame.sky.enabled) {
        // With the depth test off GL writes no depth either, so everything drawn later covers the
        // sky.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(skyProgram);
        glUniform3f(su.forward, cam.forward.x, cam.forward.y, cam.forward.z);
        glUniform3f(su.right, cam.right.x, cam.right.y, cam.right.z);
        glUniform3f(su.up, cam.up.x, cam.up.y, cam.up.z);
        // The field of view is vertical and in degrees: 60 gives tan(30) = 0.577, and an aspect of
        // 1.5 widens that to 0.866 sideways.
        float ty = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.f);
        glUniform2f(su.tanHalf, ty * cam.aspect, ty);
        glUniform1i(su.ortho, cam.orthographic ? 1 : 0);
        glUniform3f(su.top, frame.sky.top.r, frame.sky.top.g, frame.sky.top.b);
        glUniform3f(su.horizon, frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b);
        glUniform3f(su.ground, frame.sky.ground.r, frame.sky.ground.g, frame.sky.ground.b);
        glUniform1f(su.rotation, frame.sky.rotation);
        glUniform1f(su.exposure, frame.sky.exposure);
        glUniform1i(su.hasTex, frame.sky.texture ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Texture(frame.sky.texture));
        glUniform1i(su.tex, 0);
        SetFog(frame.fog, su.fogMode, su.fogColor, -1);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // Mesh batches: every instance of the camera in one upload.
    staging.clear();
    // Instances lie in the buffer in batch order, and base in the loop below counts through them
    // in the same order.
    for (const DrawBatch& b : cam.batches) staging.insert(staging.end(), b.instances.begin(), b.instances.end());
    if (!staging.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging.size() * sizeof(InstanceData)), staging.data(), GL_STREAM_DRAW);
        glUseProgram(meshProgram);
        glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(mu.camPos, cam.position.x, cam.position.y, cam.position.z);
        glUniform1i(mu.lightCount, frame.lightCount);
        // Zero-filled and uploaded at full length, so unused places hold no light from before.
        // lightCount must not exceed kMaxDirectionalLights, or the loop would write past both
        // arrays.
        float dirs[kMaxDirectionalLights * 3] = {}, cols[kMaxDirectionalLights * 3] = {};
        for (int i = 0; i < frame.lightCount; ++i) {
            dirs[i * 3] = frame.lights[i].direction.x;
            dirs[i * 3 + 1] = frame.lights[i].direction.y;
            dirs[i * 3 + 2] = frame.lights[i].direction.z;
            cols[i * 3] = frame.lights[i].color.r;
            cols[i * 3 + 1] = frame.lights[i].color.g;
            cols[i * 3 + 2] = frame.lights[i].color.b;
        }
        glUniform3fv(mu.lightDir, kMaxDirectionalLights, dirs);
        glUniform3fv(mu.lightColor, kMaxDirectionalLights, cols);
        glUniform3f(mu.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
        glUniform1i(mu.tex, 0);
        SetFog(frame.fog, mu.fogMode, mu.fogColor, mu.fogParams);
        glEnable(GL_DEPTH_TEST);
        // Triangles wound clockwise on screen are front faces, the opposite of GL's default.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        size_t base = 0;
        for (const DrawBatch& b : cam.batches) {
            size_t count = b.instances.size();
            GpuMesh* gm = b.mesh ? Mesh(*b.mesh) : nullptr;
            if (!gm || b.submesh < 0 || b.submesh >= int(gm->submeshes.size()) || count == 0) {
                // A skipped batch still has its instances in the buffer. With batches of 3, 2 and
                // 4 the third starts at 5 whether or not the second is drawn.
                base += count;
                continue;
            }
            // Transparent batches are still hidden by nearer opaque surfaces, but write no depth,
            // so they do not hide what is blended after them. Both faces are drawn.
            if (b.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glEnable(GL_CULL_FACE);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
            glUniform1i(mu.unlit, b.unlit ? 1 : 0);
            glBindVertexArray(gm->vao);
            // An attribute pointer takes the buffer bound at that moment, and Mesh() may just have
            // bound a vertex buffer for an upload.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const GLsizei stride = sizeof(InstanceData);
            const size_t off = base * sizeof(InstanceData);
            for (GLuint i = 0; i < 4; ++i) {
                // A matrix attribute fills four locations with 16 bytes each. The offsets assume
                // the model matrix is the first member of InstanceData.
                glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off + i * 16));
            }
            glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off + offsetof(InstanceData, color)));
            glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(off + offsetof(InstanceData, emission)));
            glVertexAttribPointer(kUvST, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off + offsetof(InstanceData, uvST)));
            glVertexAttribPointer(kLightMask, 1, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(off + offsetof(InstanceData, lightMask)));
            auto [first, n] = gm->submeshes[size_t(b.submesh)];
            glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(uint32_t)),
                                    GLsizei(count));
            ++stats.drawCalls;
            stats.instances += int(count);
            // 36 indices drawn 10 times count as 12 * 10 = 120 triangles.
            stats.triangles += int64_t(n / 3) * int64_t(count);
            base += count;
        }
        glBindVertexArray(0);
    }

    // Ribbons, particles and debug lines: blended, no depth writes.
    if (!cam.immediate.empty() || (cam.drawsDebug && !frame.debugLines.empty())) {
        glUseProgram(immProgram);
        glUniformMatrix4fv(iu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(iu.camPos, cam.position.x, cam.position.y, cam.position.z);
        glUniform1i(iu.tex, 0);
        SetFog(frame.fog, iu.fogMode, iu.fogColor, iu.fogParams);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(immVao);
        glBindBuffer(GL_ARRAY_BUFFER, immVbo);
        for (const ImmediateBatch& b : cam.immediate) {
            if (b.vertices.empty()) continue;
            if (b.depthTest) {
                glEnable(GL_DEPTH_TEST);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
            glUniform1i(iu.round, b.round ? 1 : 0);
            glUniform1i(iu.fogged, 1);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
            // Allocates the buffer anew for each batch, so draws already queued keep the data they
            // were given.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(ImmediateVertex)), b.vertices.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
            ++stats.drawCalls;
            stats.triangles += int64_t(b.vertices.size() / 3);
        }
        if (cam.drawsDebug && !frame.debugLines.empty()) {
            glEnable(GL_DEPTH_TEST);
            glUniform1i(iu.round, 0);
            // Debug lines keep their plain colours, without fog or rounding, so they stay readable
            // far away.
            glUniform1i(iu.fogged, 0);
            glBindTexture(GL_TEXTURE_2D, whiteTex);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.debugLines.size() * sizeof(ImmediateVertex)),
                         frame.debugLines.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_LINES, 0, GLsizei(frame.debugLines.size()));
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_SCISSOR_TEST);
    // Clip control is global state; the default range is put back for code that draws afterwards,
    // such as the ImGui backend.
    if (reversed) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

// Age is the only reason for freeing, since this class is not told when a mesh or texture is
// destroyed. A copy still in use elsewhere is simply uploaded again at its next draw.
void GlRenderer::Impl::Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.tex);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets.begin(); it != targets.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            FreeTarget(it->second);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window) {
    Enter();
    auto impl = std::make_unique<Impl>();
    impl->window = &window;
    if (!impl->Init()) {
        Log::Error("The GL renderer cannot start (shaders or buffers failed); drawing nothing");
        // Impl has no destructor that frees GL objects, so whatever Init made is released by hand
        // before the pointer goes.
        impl->Release();
        return nullptr;
    }
    Log::Info("GL renderer: {} depth", impl->reversed ? "reversed 32-bit float" : "standard 24-bit");
    // The device facts the game reports (SystemInfo's graphics strings).
    auto glText = [](GLenum what) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        // glGetString returns null on error, and a std::string must not be built from null.
        return std::string(s ? s : "");
    };
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    SystemInfo::SetGraphics({glText(GL_RENDERER), glText(GL_VENDOR), glText(GL_VERSION), 0, maxTexture});
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() {
    Enter();
    impl_->Release();
}

bool GlRenderer::reversedDepth() const { return impl_->reversed; }
int64_t GlRenderer::glEntries() { return g_glEntries.load(); }

RenderStats GlRenderer::Render(const FrameData& frame) {
    Enter();
    Impl& m = *impl_;
    // Advanced before any drawing, so everything used in this frame is stamped with the new
    // number.
    ++m.frame;
    RenderStats stats;
    // A window that reports a size of zero still gets a 1 x 1 target, as a framebuffer with no
    // area is not complete.
    int w = std::max(1, m.window->drawableWidth()), h = std::max(1, m.window->drawableHeight());
    if (!m.EnsureTarget(m.scene, w, h)) return stats;
    glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraFrame& cam : frame.cameras) {
        // Counts the cameras handed in, including one that DrawCamera leaves early.
        ++stats.cameras;
        m.DrawCamera(frame, cam, stats);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have the same size, so the copy is pixel for pixel. Only colour is
    // copied; the window's own depth is not used.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (m.frame % 120 == 0) m.Evict();
    if (GLenum err = glGetError(); err != GL_NO_ERROR) Log::Once("gl-error", "GL error {} while drawing", unsigned(err));
    return stats;
}

void GlRenderer::RenderGui() {
    Enter();
    // ImGui has no draw data until its own Render has run for the frame. Call this after Render(),
    // whose blit would otherwise cover the interface.
    if (!ImGui::GetCurrentContext()) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

// Reads the window's back buffer, so it belongs before the buffer swap, after which the contents
// are undefined. Rows arrive bottom first, as GL orders them.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    Enter();
    width = std::max(1, impl_->window->drawableWidth());
    height = std::max(1, impl_->window->drawableHeight());
    rgba.assign(size_t(width) * size_t(height) * 4u, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, which matches the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the back buffer's alpha means nothing
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
