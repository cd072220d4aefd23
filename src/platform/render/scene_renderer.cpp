#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/matrix.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/primitive_mesh.h"
#include "platform/graphics/render_settings.h"
#include "platform/graphics/surface_texture.h"
#include "platform/render/gl.h"

namespace convoy {

namespace {

// Meshes are drawn instanced: one draw per shape, look and pass, the object's matrix and look
// per instance (software GL pays per draw call and per pixel, so light and shade are worked out
// per vertex, exact for flat faces under a directional light; per pixel there are only the
// surface pattern, the sun's shadow and the fog). Software GL also works out both sides of every
// branch, so each kind of surface has its own program: UNLIT for flat colours (stop zones,
// blips, lamps), PATTERN for lit surfaces with a pattern, neither for plain lit ones.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;   // rgb, unlit flag
layout(location = 11) in vec4 iParams;     // smoothness, fog on, pattern layer (-1 none), tiling
uniform mat4 uViewProj;
#ifdef UNLIT
flat out vec4 vColor;
void main() {
    vColor = vec4(iColor.rgb + iEmission.rgb, iColor.a);
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
#else
uniform mat4 uShadowMatrix; // world to the shadow map's (u, v, depth)
uniform float uShadowOffset;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
// Every value handed on costs software GL work per triangle and per pixel, so a plain surface
// gets its light in two sums: what shows in the sun's shadow (ambient, emission) and what the
// shadow takes away (the sun's light and highlight). Under a pattern the highlight and emission
// are not patterned, so they come apart.
out vec3 vWorld;
out vec3 vAmbient;          // colour times the light from all round (plain: and the emission)
out vec3 vDirect;           // colour times the sun, before its shadow (plain: and the highlight)
out vec3 vShadow;
#ifdef PATTERN
out vec4 vExtra;            // emission, strength of the highlight
out vec3 vPattern;          // u, v, layer
#endif
flat out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vAlpha = iColor.a;
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 l = -uLightDir;
    float diff = max(dot(n, l), 0.0);
    vAmbient = iColor.rgb * uAmbient * (0.85 + 0.25 * n.y);
    vDirect = iColor.rgb * uLightColor * diff;
    float sm = iParams.x, specular = 0.0;
    if (sm > 0.25 && diff > 0.0) {
        vec3 h = normalize(l + normalize(uCamPos - w.xyz));
        float nh = max(dot(n, h), 0.0);
        float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4;
        specular = nh8 * nh8 * sm * 0.5;
    }
#ifdef PATTERN
    vExtra = vec4(iEmission.rgb, specular);
#else
    vAmbient += iEmission.rgb;
    vDirect += uLightColor * specular;
#endif
#ifdef PATTERN
    // The pattern lies in the object's own metres, projected along the face's main axis.
    vec3 p = aPos * vec3(length(iModel0.xyz), length(iModel1.xyz), length(iModel2.xyz));
    vec3 a = abs(aNormal);
    vec2 uv = a.x >= a.y && a.x >= a.z ? p.zy : (a.y >= a.z ? p.xz : p.xy);
    vPattern = vec3(uv / iParams.w, iParams.z);
#endif
    // Pushed out along the normal so that a lit face does not shade itself.
    vShadow = (uShadowMatrix * vec4(w.xyz + n * uShadowOffset, 1.0)).xyz;
    gl_Position = uViewProj * w;
}
#endif
)";

const char* kMeshFragment = R"(
out vec4 oColor;
#ifdef UNLIT
flat in vec4 vColor;
void main() { oColor = vColor; }
#else
in vec3 vWorld;
in vec3 vAmbient;
in vec3 vDirect;
in vec3 vShadow;
#ifdef PATTERN
in vec4 vExtra;
in vec3 vPattern;
uniform sampler2DArray uPatterns;
uniform vec3 uLightColor;
#endif
flat in float vAlpha;
uniform vec3 uCamPos;
// The fog's share of a colour at distance d, in one form for every kind of fog (and none):
// clamp(x + y d) exp(-(z d + w d^2)).
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows this frame
void main() {
    float lit = 1.0;
    if (uShadowStrength > 0.0 && vDirect.r + vDirect.g + vDirect.b > 0.0) {
        vec2 e = abs(vShadow.xy - 0.5) * 2.0;
        float edge = max(e.x, e.y);
        if (edge < 1.0) {
            float s = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
            lit = 1.0 - uShadowStrength * (1.0 - s) * (1.0 - smoothstep(0.8, 1.0, edge));
        }
    }
#ifdef PATTERN
    vec3 pattern = texture(uPatterns, vPattern).rgb * 2.0;
    vec3 c = pattern * (vAmbient + vDirect * lit) + uLightColor * (vExtra.w * lit) + vExtra.rgb;
#else
    vec3 c = vAmbient + vDirect * lit;
#endif
    float d = length(vWorld - uCamPos);
    float visible = clamp(uFog.x + uFog.y * d, 0.0, 1.0) * exp(-(uFog.z * d + uFog.w * d * d));
    oColor = vec4(mix(uFogColor, c, visible), vAlpha);
}
#endif
)";

// The sun's view for the shadow map: depth only.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // The view ray through this corner; it varies linearly across the screen.
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vDir;
out vec4 oColor;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uFog;          // rgb, amount at the horizon
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform vec2 uCloudDrift;
uniform float uCloudCover;   // the density where cloud begins (1: a clear sky)
uniform sampler2D uClouds;
void main() {
    vec3 d = normalize(vDir);
    float t = d.y;
    vec3 horizon = mix(uHorizon, uFog.rgb, uFog.a);
    vec3 c = t > 0.0 ? mix(horizon, uSky, sqrt(t)) : mix(horizon, uGround, sqrt(sqrt(-t)));
    float sun = max(dot(d, uSunDir), 0.0);
    if (t > 0.0 && uCloudCover < 0.99) {
        // Clouds on a high flat layer, thinning into the haze towards the horizon.
        vec2 uv = d.xz / (t + 0.08) * 0.35 + uCloudDrift;
        vec4 cloud = texture(uClouds, uv);
        float cover = smoothstep(uCloudCover, uCloudCover + 0.2, cloud.a) * smoothstep(0.0, 0.25, t);
        vec3 lit = mix(vec3(0.78, 0.8, 0.84), vec3(1.0), cloud.r) + uSunColor * 0.25 * sun;
        c = mix(c, lit, cover * 0.85);
    }
    // The sun's disc and its glow.
    c += uSunColor * (pow(sun, 900.0) * 3.0 + pow(sun, 12.0) * 0.18);
    oColor = vec4(c, 1.0);
}
)";

// Compiles GLSL 3.30 source after the given #defines.
GLuint Compile(GLenum type, const std::string& defines, const char* body, std::string* error) {
    GLuint s = glCreateShader(type);
    const std::string source = "#version 330 core\n" + defines + body;
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error, const std::string& defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = std::string("shader link: ") + log;
        return 0;
    }
    return p;
}

// One primitive shape on the GPU. The count is in indices, and centre and radius give a bounding
// sphere in the mesh's own space, which Collect moves into the world.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    Vector3 centre;
    float radius = 1;
};

// An off-screen picture with its depth buffer. A zero fbo means the GL objects do not exist yet;
// width and height are those of the storage allocated last.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// Per-instance data, as the vertex shader reads it.
constexpr int kInstanceFloats = 16 + 9 + 4 + 4 + 4;
constexpr int kPatternSize = 256;
// The sun's shadow map: one square of this many texels round what the camera looks at.
constexpr int kShadowMapSize = 512;
// How finely a shape is drawn, by the pixels (or shadow texels) its bounding radius covers:
// software GL works out every corner of every shape, and the town's far cars, wheels, trees and
// lamps have many. Below kCoarsePixels a round shape is drawn coarse, below kTinyPixels with four
// sides, and below kSpeckPixels not at all: it would cover less than a pixel, and would only
// flicker in and out as it moved.
constexpr float kCoarsePixels = 30;
constexpr float kTinyPixels = 4;
constexpr float kSpeckPixels = 0.5f;

// The mesh to draw a shape with at `across` pixels (or texels) of bounding radius; -1: none.
int DrawnMesh(int mesh, float across) {
    if (across < kSpeckPixels) return -1;
    const MeshDetail d = across < kTinyPixels     ? MeshDetail::Tiny
                         : across < kCoarsePixels ? MeshDetail::Coarse
                                                  : MeshDetail::Fine;
    return mesh + int(d) * kPrimitiveMeshCount;
}

// The programs a surface is drawn with.
enum Look { kPlain, kPatterned, kUnlit, kLookCount };

struct Item {
    float inst[kInstanceFloats];
    int look = kPlain;
    bool transparent = false;
    bool casts = false;  // into the shadow map
    bool fogged = true;  // the fog covers it with distance (unlit shapes keep their colour)
    int mesh = 0;
    mutable int drawn = 0;   // the mesh drawn for it this pass: `mesh` at some detail
    mutable float away = 0;  // its distance from this pass's camera
    int layer = 0;
    Vector3 centre;  // world bounding sphere
    float radius = 0;
};

// The sun's view of the ground round a camera: where the shadow map lies this frame.
struct ShadowView {
    bool on = false;
    Matrix4x4 viewProj;  // world to the map's clip space
    Matrix4x4 texture;   // world to the map's (u, v, depth) in 0..1
    Vector3 right, up, ahead, centre;
    float halfSize = 0, back = 0, texel = 0, strength = 0;
    int mask = -1;  // the layers it draws
};

}  // namespace

struct SceneRenderer::Impl {
    GLuint skyProgram = 0, depthProgram = 0, skyVao = 0, instanceVbo = 0;
    std::array<GLuint, kLookCount> meshPrograms{};
    GLuint patterns = 0, clouds = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    std::vector<float> instanceData;
    std::vector<const Item*> opaque;
    // The shapes at each detail: fine, then coarse (kPrimitiveMeshCount on), then tiny.
    std::array<GpuMesh, kMeshDetailCount * kPrimitiveMeshCount> meshes;
    std::array<Vector3, kPrimitiveMeshCount> meshBoundsLo, meshBoundsHi;
    std::map<std::string, Target> targets;
    std::vector<Item> items;
    std::vector<const Item*> transparent;
    ShadowView shadow;
    struct Uniforms {
        GLint viewProj, lightDir, lightColor, ambient, camPos, fog, fogColor, shadowMatrix,
            shadowOffset, shadowStrength, patterns, shadowMap;
    };
    std::array<Uniforms, kLookCount> u{};
    struct {
        GLint invViewProj, sky, horizon, ground, fog, sunDir, sunColor, cloudDrift, cloudCover,
            clouds;
    } su{};
    GLint depthViewProj = -1;

    void Upload() {
        for (int k = 0; k < kMeshDetailCount * kPrimitiveMeshCount; ++k) {
            const MeshData& d = PrimitiveMeshData(PrimitiveMesh(k % kPrimitiveMeshCount),
                                                  MeshDetail(k / kPrimitiveMeshCount));
            GpuMesh& g = meshes[k];
            glGenVertexArrays(1, &g.vao);
            glBindVertexArray(g.vao);
            glGenBuffers(1, &g.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshData::Vertex)),
                         d.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &g.ebo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)),
                         d.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                                  reinterpret_cast<void*>(sizeof(Vector3)));
            g.count = GLsizei(d.indices.size());
            if (k < kPrimitiveMeshCount) {
                meshBoundsLo[k] = d.boundsMin;
                meshBoundsHi[k] = d.boundsMax;
            }
            g.centre = (d.boundsMin + d.boundsMax) * 0.5f;
            g.radius = (d.boundsMax - d.boundsMin).magnitude() * 0.5f;
        }
        glGenBuffers(1, &instanceVbo);
        for (int k = 0; k < kMeshDetailCount * kPrimitiveMeshCount; ++k) {
            glBindVertexArray(meshes[k].vao);
            for (GLuint a = 2; a <= 11; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
        glBindVertexArray(0);
        glGenVertexArrays(1, &skyVao);
        UploadTextures();
    }

    void UploadTextures() {
        // The surface patterns, one layer each, with mipmaps so that far ground does not glitter.
        glGenTextures(1, &patterns);
        glBindTexture(GL_TEXTURE_2D_ARRAY, patterns);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kPatternSize, kPatternSize,
                     kSurfaceTextureCount, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int k = 0; k < kSurfaceTextureCount; ++k) {
            TextureImage img = MakeSurfaceTexture(SurfaceTexture(k), kPatternSize);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, kPatternSize, kPatternSize, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, img.rgba.data());
        }
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

        glGenTextures(1, &clouds);
        glBindTexture(GL_TEXTURE_2D, clouds);
        TextureImage sky = MakeCloudTexture(kPatternSize);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sky.size, sky.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sky.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        // The shadow map compares in the lookup, and its four nearest texels blend: soft edges
        // for one read.
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogError("the shadow map could not be made; the sun throws no shadows");
            glDeleteFramebuffers(1, &shadowFbo);
            shadowFbo = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    }

    // Finds or creates the target for the camera's texture name; cameras with the same name share
    // it. A new size reallocates the storage under the same GL names, so an id taken from Texture
    // stays valid. It leaves framebuffer 0 bound when it allocates, so the caller binds the target
    // afterwards.
    Target& TargetFor(const Camera& cam) {
        Target& t = targets[cam.targetTexture];
        // A size of 0 or less becomes 1, so the storage is never empty.
        int w = std::clamp(cam.targetWidth, 1, 4096), h = std::clamp(cam.targetHeight, 1, 4096);
        if (t.fbo && t.width == w && t.height == h) return t;
        if (!t.fbo) {
            glGenFramebuffers(1, &t.fbo);
            glGenTextures(1, &t.color);
            glGenRenderbuffers(1, &t.depth);
        }
        t.width = w;
        t.height = h;
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("render texture " + cam.targetTexture + " could not be made");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return t;
    }

    void Collect() {
        items.clear();
        for (GameObject* go : Engine::Current().LiveObjects()) {
            if (!go->activeInHierarchy()) continue;
            bool any = false;
            for (auto& c : go->components())
                if (dynamic_cast<MeshRenderer*>(c.get())) {
                    any = true;
                    break;
                }
            if (!any) continue;
            const Transform& t = go->transform();
            Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
            for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) {
                if (!r->enabled()) continue;
                Item it;
                it.mesh = std::clamp(int(r->mesh), 0, kPrimitiveMeshCount - 1);
                Matrix4x4 model =
                    world *
                    Matrix4x4::TRS(r->offset, Quaternion::Euler(r->rotationOffset), r->size);
                Material m = r->Effective();
                if (m.transparent && m.color.a <= 0.0f) continue;
                it.layer = go->layer;
                it.transparent = m.transparent;
                it.fogged = !m.unlit;
                // A flat plane lies on the ground: it only takes shadows.
                it.casts =
                    r->castShadows && !m.transparent && !m.unlit && r->mesh != PrimitiveMesh::Plane;
                const GpuMesh& g = meshes[it.mesh];
                it.centre = model.MultiplyPoint3x4(g.centre);
                float sx = model.MultiplyVector({1, 0, 0}).magnitude(),
                      sy = model.MultiplyVector({0, 1, 0}).magnitude(),
                      sz = model.MultiplyVector({0, 0, 1}).magnitude();
                it.radius = g.radius * std::max({sx, sy, sz});
                if (it.casts) {
                    // What lies flat on the ground (roads, lines, slabs) throws no shadow worth
                    // drawing: the map is spared its area.
                    Vector3 half = (meshBoundsHi[it.mesh] - meshBoundsLo[it.mesh]) * 0.5f;
                    float height = 2 * (std::fabs(model.at(1, 0)) * half.x +
                                        std::fabs(model.at(1, 1)) * half.y +
                                        std::fabs(model.at(1, 2)) * half.z);
                    if (height < 0.3f && it.centre.y < 1.0f) it.casts = false;
                }
                // Normals go through the inverse transpose of the model's 3x3 part.
                Matrix4x4 inv = model.Inverse();
                float* f = it.inst;
                for (int i = 0; i < 16; ++i) *f++ = model.m[i];
                for (int c = 0; c < 3; ++c)
                    for (int r3 = 0; r3 < 3; ++r3) *f++ = inv.at(c, r3);
                *f++ = m.color.r, *f++ = m.color.g, *f++ = m.color.b,
                *f++ = m.transparent ? m.color.a : 1.0f;
                *f++ = m.emission.r, *f++ = m.emission.g, *f++ = m.emission.b,
                *f++ = m.unlit ? 1.0f : 0.0f;
                *f++ = m.smoothness, *f++ = m.unlit ? 0.0f : 1.0f;
                const bool patterned = m.texture != SurfaceTexture::None && !m.unlit;
                it.look = m.unlit ? kUnlit : patterned ? kPatterned : kPlain;
                *f++ = patterned ? float(int(m.texture)) : -1.0f;
                *f++ = std::max(0.01f, m.tiling);
                items.push_back(std::move(it));
            }
        }
    }

    // Points the instance attributes at `first` items into the instance buffer and draws runs of
    // one shape each (and, when `shade`, one look each, with its program).
    void DrawRuns(const std::vector<const Item*>& list, size_t first, bool shade, Stats& stats) {
        GLuint program = 0;
        for (size_t i = 0; i < list.size();) {
            size_t j = i;
            while (j < list.size() && list[j]->drawn == list[i]->drawn &&
                   (!shade || list[j]->look == list[i]->look))
                ++j;
            if (shade && meshPrograms[size_t(list[i]->look)] != program) {
                program = meshPrograms[size_t(list[i]->look)];
                glUseProgram(program);
            }
            const GpuMesh& g = meshes[list[i]->drawn];
            glBindVertexArray(g.vao);
            const GLsizei stride = kInstanceFloats * sizeof(float);
            const size_t base = (first + i) * stride;
            const int offs[10] = {0, 4, 8, 12, 16, 19, 22, 25, 29, 33};
            const int sizes[10] = {4, 4, 4, 4, 3, 3, 3, 4, 4, 4};
            for (int a = 0; a < 10; ++a)
                glVertexAttribPointer(
                    GLuint(2 + a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                    reinterpret_cast<void*>(base + size_t(offs[a]) * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(j - i));
            ++stats.drawCalls;
            stats.triangles += int(g.count / 3 * GLsizei(j - i));
            i = j;
        }
    }

    // The camera the sun's shadows are laid round: the one that fills most of the window.
    static Camera* ShadowCamera(const std::vector<Camera*>& cams) {
        Camera* best = nullptr;
        float area = 0;
        for (Camera* c : cams) {
            if (!c->targetTexture.empty() || c->orthographic) continue;
            float a =
                std::clamp(c->rect.width, 0.0f, 1.0f) * std::clamp(c->rect.height, 0.0f, 1.0f);
            if (a > area) area = a, best = c;
        }
        return best;
    }

    // Draws the shadow casters near what `cam` looks at into the shadow map, as the sun sees
    // them. The map's square moves in whole texels, so that shadow edges hold still while the
    // camera moves.
    void DrawShadowMap(Camera* cam, Stats& stats) {
        shadow.on = false;
        Light* sun = Light::Main();
        if (!shadowFbo || !cam || !sun || !sun->shadows || sun->intensity <= 0 ||
            sun->shadowStrength <= 0 || sun->shadowDistance <= 0)
            return;
        const Vector3 ld = sun->direction().normalized();
        const Transform& ct = cam->transform();
        const float reach = std::min(sun->shadowDistance, cam->farClipPlane);
        Vector3 forward = ct.forward();
        Vector3 flat{forward.x, 0, forward.z};
        // Most of the square lies ahead of the camera, where the shadows are seen.
        Vector3 focus = ct.position() +
                        (flat.sqrMagnitude() > 1e-6f ? flat.normalized() : flat) * (reach * 0.4f);
        shadow.halfSize = reach * 0.7f;
        shadow.back = 250;  // casters this far towards the sun still throw into the square
        shadow.texel = 2 * shadow.halfSize / float(kShadowMapSize);
        Vector3 up = std::fabs(ld.y) > 0.99f ? Vector3::forward() : Vector3::up();
        shadow.right = Vector3::Cross(up, ld).normalized();
        shadow.up = Vector3::Cross(ld, shadow.right).normalized();
        shadow.ahead = ld;
        float sx = std::floor(Vector3::Dot(focus, shadow.right) / shadow.texel) * shadow.texel;
        float sy = std::floor(Vector3::Dot(focus, shadow.up) / shadow.texel) * shadow.texel;
        float sz = Vector3::Dot(focus, ld);
        shadow.centre = shadow.right * sx + shadow.up * sy + ld * sz;
        Matrix4x4 view =
            Matrix4x4::TRS(shadow.centre, Quaternion::LookRotation(ld, shadow.up), Vector3::one())
                .Inverse();
        Matrix4x4 proj = Matrix4x4::Orthographic(shadow.halfSize, 1, -shadow.back, shadow.halfSize);
        shadow.viewProj = proj * view;
        Matrix4x4 bias;
        bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
        bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
        shadow.texture = bias * shadow.viewProj;
        shadow.strength = Mathf::Clamp01(sun->shadowStrength);
        shadow.mask = cam->cullingMask.bits;

        opaque.clear();
        for (const Item& it : items) {
            if (!it.casts || !cam->cullingMask.Contains(it.layer)) continue;
            Vector3 d = it.centre - shadow.centre;
            if (std::fabs(Vector3::Dot(d, shadow.right)) > shadow.halfSize + it.radius ||
                std::fabs(Vector3::Dot(d, shadow.up)) > shadow.halfSize + it.radius)
                continue;
            float z = Vector3::Dot(d, ld);
            if (z < -shadow.back - it.radius || z > shadow.halfSize + it.radius) continue;
            // A shape a few texels across in the map throws the same shadow coarse.
            it.drawn = DrawnMesh(it.mesh, it.radius / shadow.texel);
            if (it.drawn >= 0) opaque.push_back(&it);
        }
        std::stable_sort(opaque.begin(), opaque.end(),
                         [](const Item* a, const Item* b) { return a->drawn < b->drawn; });
        instanceData.clear();
        for (const Item* it : opaque)
            instanceData.insert(instanceData.end(), it->inst, it->inst + kInstanceFloats);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        shadow.on = true;
        if (!opaque.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)),
                         instanceData.data(), GL_STREAM_DRAW);
            glUseProgram(depthProgram);
            glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, shadow.viewProj.m);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Both sides: signs and boards are one quad thick.
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            DrawRuns(opaque, 0, false, stats);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void DrawCamera(Camera& cam, int fbWidth, int fbHeight, Stats& stats) {
        int vx, vy, vw, vh;
        if (!cam.targetTexture.empty()) {
            Target& t = TargetFor(cam);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            vx = 0, vy = 0, vw = t.width, vh = t.height;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            float x0 = std::clamp(cam.rect.x, 0.0f, 1.0f), y0 = std::clamp(cam.rect.y, 0.0f, 1.0f);
            float x1 = std::clamp(cam.rect.x + cam.rect.width, 0.0f, 1.0f),
                  y1 = std::clamp(cam.rect.y + cam.rect.height, 0.0f, 1.0f);
            vx = int(std::lround(x0 * fbWidth));
            vy = int(std::lround(y0 * fbHeight));
            vw = int(std::lround(x1 * fbWidth)) - vx;
            vh = int(std::lround(y1 * fbHeight)) - vy;
        }
        if (vw <= 0 || vh <= 0) return;
        ++stats.cameras;
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        Matrix4x4 view = cam.worldToCameraMatrix();
        Matrix4x4 proj = cam.projectionMatrix();
        Matrix4x4 viewProj = proj * view;
        RenderSettings& env = RenderSettings::Active();
        switch (cam.clearFlags) {
            case CameraClearFlags::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             cam.backgroundColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Skybox:
                // The sky is drawn after the opaque meshes, only where they left the far plane.
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        // Frustum planes (Gribb-Hartmann) for sphere culling.
        std::array<std::array<float, 4>, 6> planes;
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                auto& p = planes[i * 2 + s];
                float sign = s ? -1.0f : 1.0f;
                for (int k = 0; k < 4; ++k) p[k] = viewProj.at(3, k) + sign * viewProj.at(i, k);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
        auto visible = [&](const Item& it) {
            for (auto& p : planes)
                if (p[0] * it.centre.x + p[1] * it.centre.y + p[2] * it.centre.z + p[3] <
                    -it.radius)
                    return false;
            return true;
        };

        Vector3 camPos = cam.transform().position();
        Light* sun = Light::Main();
        Vector3 ld = sun ? sun->direction().normalized() : Vector3(0.3f, -0.8f, 0.5f).normalized();
        Color lc = sun ? sun->color : Color(0, 0, 0, 1);
        float li = sun ? sun->intensity : 0.0f;
        // The fog as clamp(x + y d) exp(-(z d + w d^2)).
        float fog[4] = {1, 0, 0, 0};
        if (env.fog) switch (env.fogMode) {
                case FogMode::Linear: {
                    const float span = std::max(env.fogEndDistance - env.fogStartDistance, 1e-4f);
                    fog[0] = env.fogEndDistance / span;
                    fog[1] = -1 / span;
                    break;
                }
                case FogMode::Exponential:
                    fog[2] = env.fogDensity;
                    break;
                case FogMode::ExponentialSquared:
                    fog[3] = env.fogDensity * env.fogDensity;
                    break;
            }
        // Shadows only where the map was drawn with this camera's layers.
        const bool shadows = shadow.on && shadow.mask == cam.cullingMask.bits;
        for (size_t k = 0; k < kLookCount; ++k) {
            const Uniforms& v = u[k];
            glUseProgram(meshPrograms[k]);
            glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, viewProj.m);
            glUniform3f(v.camPos, camPos.x, camPos.y, camPos.z);
            glUniform3f(v.lightDir, ld.x, ld.y, ld.z);
            glUniform3f(v.lightColor, lc.r * li, lc.g * li, lc.b * li);
            glUniform3f(v.ambient, env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
            glUniform4fv(v.fog, 1, fog);
            glUniform3f(v.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
            glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, shadow.texture.m);
            glUniform1f(v.shadowOffset, shadow.texel * 1.5f);
            glUniform1f(v.shadowStrength, shadows ? shadow.strength : 0.0f);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, patterns);

        // What lies wholly beyond the distance the fog hides everything at is not drawn: the
        // sky behind it is the fog's colour too (on software GL this spares the far trees and
        // hills their vertices).
        float fogWall = -1;
        if (env.fog) {
            float lo = 0, hi = cam.farClipPlane;
            if (env.FogFactor(hi) > 0.996f) {
                for (int i = 0; i < 24; ++i) {
                    float mid = (lo + hi) * 0.5f;
                    (env.FogFactor(mid) > 0.996f ? hi : lo) = mid;
                }
                fogWall = hi;
            }
        }
        auto hidden = [&](const Item& it) {
            return fogWall > 0 && it.fogged &&
                   (it.centre - camPos).magnitude() - it.radius > fogWall;
        };

        opaque.clear();
        transparent.clear();
        // A shape only a few pixels across on this camera is drawn coarser.
        const float pixels =
            cam.orthographic
                ? float(vh) * 0.5f / std::max(1e-3f, cam.orthographicSize)
                : float(vh) * 0.5f /
                      std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        for (const Item& it : items) {
            if (!cam.cullingMask.Contains(it.layer) || !visible(it) || hidden(it)) continue;
            it.away = (it.centre - camPos).magnitude();
            const float across = cam.orthographic ? it.radius * pixels
                                                  : it.radius * pixels / std::max(0.01f, it.away);
            it.drawn = DrawnMesh(it.mesh, across);
            if (it.drawn >= 0) (it.transparent ? transparent : opaque).push_back(&it);
        }
        // Opaque by look and shape (one draw each), near to far within a draw so that what is
        // hidden is mostly not shaded; see-through ones back to front (runs of one shape and
        // look).
        std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
            if (a->look != b->look) return a->look < b->look;
            if (a->drawn != b->drawn) return a->drawn < b->drawn;
            return a->away != b->away ? a->away < b->away : a < b;
        });
        std::sort(transparent.begin(), transparent.end(),
                  [](const Item* a, const Item* b) { return a->away > b->away; });
        instanceData.clear();
        for (const Item* it : opaque)
            instanceData.insert(instanceData.end(), it->inst, it->inst + kInstanceFloats);
        for (const Item* it : transparent)
            instanceData.insert(instanceData.end(), it->inst, it->inst + kInstanceFloats);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)),
                     instanceData.data(), GL_STREAM_DRAW);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // meshes are wound outward in a left-handed world: clockwise on screen
        glDisable(GL_BLEND);
        DrawRuns(opaque, 0, true, stats);
        if (cam.clearFlags == CameraClearFlags::Skybox) {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(skyProgram);
            Matrix4x4 inv = viewProj.Inverse();
            glUniformMatrix4fv(su.invViewProj, 1, GL_FALSE, inv.m);
            glUniform3f(su.sky, env.skyColor.r, env.skyColor.g, env.skyColor.b);
            glUniform3f(su.horizon, env.horizonColor.r, env.horizonColor.g, env.horizonColor.b);
            glUniform3f(su.ground, env.groundColor.r, env.groundColor.g, env.groundColor.b);
            glUniform4f(su.fog, env.fogColor.r, env.fogColor.g, env.fogColor.b,
                        env.fog ? 0.85f : 0.0f);
            glUniform3f(su.sunDir, -ld.x, -ld.y, -ld.z);
            glUniform3f(su.sunColor, lc.r * li, lc.g * li, lc.b * li);
            // The clouds drift slowly with the game's clock.
            const float drift = float(Time::time()) * 0.002f;
            glUniform2f(su.cloudDrift, drift, drift * 0.4f);
            // Cover 0 is a clear sky, about half gives fair-weather clouds.
            const float cover = Mathf::Clamp01(env.cloudCover);
            glUniform1f(su.cloudCover, cover > 0 ? 0.72f - 0.42f * cover : 1.0f);
            glBindTexture(GL_TEXTURE_2D, clouds);
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            glDepthMask(GL_TRUE);
            glBindTexture(GL_TEXTURE_2D_ARRAY, patterns);
        }
        if (!transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            DrawRuns(transparent, opaque.size(), true, stats);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string* error) {
    Impl& d = *impl_;
    const char* defines[kLookCount] = {"", "#define PATTERN\n", "#define UNLIT\n"};
    for (size_t k = 0; k < kLookCount; ++k) {
        d.meshPrograms[k] = Link(kMeshVertex, kMeshFragment, error, defines[k]);
        if (!d.meshPrograms[k]) return false;
        auto U = [&](const char* n) { return glGetUniformLocation(d.meshPrograms[k], n); };
        d.u[k] = {U("uViewProj"),       U("uLightDir"),     U("uLightColor"),
                  U("uAmbient"),        U("uCamPos"),       U("uFog"),
                  U("uFogColor"),       U("uShadowMatrix"), U("uShadowOffset"),
                  U("uShadowStrength"), U("uPatterns"),     U("uShadowMap")};
        glUseProgram(d.meshPrograms[k]);
        glUniform1i(d.u[k].patterns, 0);
        glUniform1i(d.u[k].shadowMap, 1);
    }
    d.skyProgram = Link(kSkyVertex, kSkyFragment, error);
    if (!d.skyProgram) return false;
    d.depthProgram = Link(kDepthVertex, kDepthFragment, error);
    if (!d.depthProgram) return false;
    auto S = [&](const char* n) { return glGetUniformLocation(d.skyProgram, n); };
    d.su = {S("uInvViewProj"), S("uSky"),      S("uHorizon"),    S("uGround"),     S("uFog"),
            S("uSunDir"),      S("uSunColor"), S("uCloudDrift"), S("uCloudCover"), S("uClouds")};
    d.depthViewProj = glGetUniformLocation(d.depthProgram, "uLightViewProj");
    glUseProgram(d.skyProgram);
    glUniform1i(d.su.clouds, 0);
    glUseProgram(0);
    d.Upload();
    return true;
}

void SceneRenderer::Render(int width, int height) {
    stats_ = {};
    Impl& d = *impl_;
    d.Collect();
    std::vector<Camera*> cams = Camera::allCameras();
    if (cams.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    d.DrawShadowMap(Impl::ShadowCamera(cams), stats_);
    // Cameras drawing into textures go first, so that a camera drawing later (or the UI) sees
    // this frame's picture; among each group, depth order.
    std::stable_partition(cams.begin(), cams.end(),
                          [](Camera* c) { return !c->targetTexture.empty(); });
    bool windowCleared = false;
    for (Camera* c : cams) {
        if (c->targetTexture.empty() && !windowCleared) {
            // Pixels no viewport covers are black rather than last frame's.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            windowCleared = true;
        }
        d.DrawCamera(*c, width, height, stats_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// Returns 0 for a name no camera has drawn to yet, and the lookup does not create an entry. The
// renderer keeps ownership of the texture.
uint32_t SceneRenderer::Texture(const std::string& name) const {
    auto it = impl_->targets.find(name);
    return it == impl_->targets.end() ? 0 : it->second.color;
}

}  // namespace convoy
