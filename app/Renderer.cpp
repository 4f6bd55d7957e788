/*
 * Draws the world's primitive shapes with instanced OpenGL calls, lit by one sun with a shadow
 * map, a two-colour sky and distance haze. Init links the shader variants, uploads the meshes and
 * makes the GL objects for the starting quality. Draw then takes the current costs from the
 * quality governor, gathers the world into batches, fits the sun's box to the camera, and renders
 * shadows, opaque shapes, sky and see-through shapes into an offscreen target before copying it to
 * the window. The passes share the per-slot instance buffers filled once a frame, and they lean on
 * each other to leave the depth mask and depth function at their usual values. The calls need the
 * GL context to be current, on destruction as well.
 */
#include "app/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/FrameShapes.h"
#include "app/RenderShaders.h"
#include "app/ShapeMeshes.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Render/DirectionalLight.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Services/Camera.h"

namespace app {

namespace {

// The palette of the light (linear RGB; docs/app.md lists it with the surface colours).
const glm::vec3 kZenith(0.22f, 0.48f, 0.86f);
const glm::vec3 kHorizon(0.86f, 0.84f, 0.78f);        // warm haze; also the fog's colour
const glm::vec3 kGroundAmbient(0.20f, 0.24f, 0.30f);  // cool bounce from below
const glm::vec3 kRim(0.30f, 0.27f, 0.22f);            // warm edge light on characters
const glm::vec3 kDefaultSun(1.0f, 0.93f, 0.80f);
const glm::vec3 kDefaultTravel(0.45f, -1.0f, 0.55f);  // sunlight's direction without a DirectionalLight
constexpr float kSkyAmbientScale = 0.9f;  // a DirectionalLight's ambient is the sky's half of the hemisphere
constexpr float kFogStart = 38.0f;        // metres from the eye where the haze begins
constexpr float kFogDensity = 0.018f;     // per metre past the start
constexpr float kShadowReach = 55.0f;     // metres of the view, from the eye, that get shadows
constexpr float kShadowDepth = 80.0f;     // metres towards the sun in which casters are caught
constexpr int kWantedSamples = 4;         // MSAA samples asked for when the driver offers them
constexpr int kMaxShadowTaps = 4;         // the shape shader's variants: 4 taps, 1 and none
// The two sets of round shapes' meshes: the full picture's and a weak machine's (RenderCosts).
constexpr std::array<int, 2> kMeshSides = {kShapeSides, 8};

// One mesh in GL buffers. The opaque and the see-through batch of a shape both draw from the same
// MeshBuffers.
struct MeshBuffers {
  GLuint vertices = 0, indices = 0;
  GLsizei count = 0;  // indices
};

// One batch's instance buffer, seen through a vertex array for each set of meshes, so that
// changing the set means binding another vertex array and uploading nothing again.
struct BatchBuffers {
  std::array<GLuint, kMeshSides.size()> vaos{};  // the instances over each set of meshes
  GLuint instances = 0;
  std::size_t capacity = 0;  // instances the buffer holds
};

// On failure `out` is 0 again and `error` holds the driver's log, cut to what fits in 1024 bytes,
// so the caller has no shader left to delete.
bool Compile(GLenum kind, const char* source, GLuint& out, std::string& error) {
  out = glCreateShader(kind);
  glShaderSource(out, 1, &source, nullptr);
  glCompileShader(out);
  GLint ok = 0;
  glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char log[1024] = {};
  glGetShaderInfoLog(out, sizeof log, nullptr, log);
  error = std::string("a renderer shader does not compile: ") + log;
  glDeleteShader(out);
  out = 0;
  return false;
}

// Returns a program the caller owns, or 0 with `error` set. Each failing path deletes what it had
// made so far.
GLuint Link(const char* vertex, const std::string& fragmentSource, std::string& error) {
  const char* fragment = fragmentSource.c_str();
  GLuint vs = 0, fs = 0;
  if (!Compile(GL_VERTEX_SHADER, vertex, vs, error)) return 0;
  if (!Compile(GL_FRAGMENT_SHADER, fragment, fs, error)) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only marks an attached shader for deletion and frees it along with the program, so both can
  // be let go here whether the link worked or not.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("a renderer shader does not link: ") + log;
  glDeleteProgram(program);
  return 0;
}

// A tileable field of soft value noise for the ground's speckle, 0..255.
std::vector<std::uint8_t> GroundNoise(int size) {
  // Mixes a lattice point into a repeatable value from 0 to 1. The arithmetic is unsigned so that
  // overflow wraps; with signed integers it would be undefined.
  auto hash = [](int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
  };
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float v = 0, weight = 0;
      // Four octaves with 4, 8, 16 and 32 cells across the tile, weighted 1, 1/2, 1/4 and 1/8. The
      // sum is divided by the total weight, 1.875, which brings it back to 0..1.
      for (int cells = 4, octave = 0; cells <= 32; cells *= 2, ++octave) {
        // The position in cells: with size 128 and 4 cells, x = 40 gives fx = 1.25, so cell 1 and
        // tx = 0.25. The smoothstep below turns that into sx = 0.156, which flattens the slope at
        // the cell borders and hides the lattice.
        const float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = fx - ix, ty = fy - iy;
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        // The remainder makes the field tile: in the last of 4 cells the right neighbour is 4 % 4
        // = 0, the same point the next tile starts with. The octave offsets keep the octaves from
        // reading the same lattice values.
        auto at = [&](int cx, int cy) { return hash((cx % cells) + octave * 1000, (cy % cells) + octave * 7919); };
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
        const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
        const float w = 1.0f / static_cast<float>(1 << octave);
        v += (top + (bottom - top) * sy) * w;
        weight += w;
      }
      out[static_cast<std::size_t>(y) * size + x] =
          static_cast<std::uint8_t>(std::clamp(v / weight, 0.0f, 1.0f) * 255.0f);
    }
  }
  return out;
}

// The sun's view: an orthographic box round the part of the camera's view that gets shadows,
// sized by that part's bounding sphere (so turning the camera does not resize it) and moved in
// whole texels (so the shadows' edges do not crawl as the camera follows the player).
glm::mat4 FitSunView(const glm::mat4& viewProjection, const glm::vec3& travel, int mapSize, float& texelWorld) {
  // Takes clip space back to the world. The corners below use depth -1 for the near plane and 1
  // for the far one, so the camera's projection must follow that convention, as the default view's
  // perspectiveLH_NO does.
  const glm::mat4 inverse = glm::inverse(viewProjection);
  std::array<glm::vec3, 8> corners;
  // The two low bits of i pick the corner: i = 2 gives (-1, 1). Near corners go to 0..3 and their
  // far partners to 4..7.
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f);
    const glm::vec4 n = inverse * glm::vec4(ndc, -1.0f, 1.0f), f = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
    const glm::vec3 along = farPoint - nearPoint;
    // The reach is measured along each edge of the view from its near corner. An edge 200 long is
    // cut to 55 / 200 = 0.275 of itself; a shorter one is kept whole.
    const float length = glm::length(along);
    corners[static_cast<std::size_t>(i)] = nearPoint;
    corners[static_cast<std::size_t>(i) + 4] =
        nearPoint + along * (length > kShadowReach ? kShadowReach / length : 1.0f);
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Rounding up absorbs the small float differences between frames: radii of 41.3 and 41.6 both
  // become 42. Without it the texel size, and with it the snapping grid, would shift a little all
  // the time.
  radius = std::ceil(radius);

  const glm::vec3 dir = glm::normalize(travel);
  // lookAt needs an up vector that is not parallel to the view direction, so a sun that is nearly
  // overhead uses the z axis instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The view only rotates and stays at the world's origin. The texel grid is therefore fixed to
  // the world, and the box moves over it through the projection's bounds.
  glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), dir, up);
  // The world size of one shadow texel, also handed back for the shape shader. A radius of 42 on a
  // 2048 map gives 84 / 2048, about 0.041.
  texelWorld = 2 * radius / static_cast<float>(mapSize);
  glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
  // Snaps the centre down to the grid: with texels of 0.04, an x of 1.05 becomes 1.04. Depth is
  // left alone, since moving along the light does not shift the texels.
  c.x = std::floor(c.x / texelWorld) * texelWorld;
  c.y = std::floor(c.y / texelWorld) * texelWorld;
  // The near side reaches kShadowDepth further towards the sun than the sphere does, so that
  // things outside the view still cast into it. With c.z = 10 and radius 42 the depths run from
  // -112 to 52.
  const glm::mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                               c.z - radius - kShadowDepth, c.z + radius);
  return projection * view;
}

}  // namespace

// The shape shader, built for a number of shadow taps with or without the ground's detail, and
// where its uniforms are.
struct ShapeProgram {
  // Stays 0 until LinkShape succeeds, which is how ~Impl knows what there is to delete.
  GLuint program = 0;
  // Uniform locations belong to one linked program, so each variant looks up its own. A uniform
  // the compiler drops from a variant gets -1, and GL ignores values set at that location.
  GLint viewProjection, capsule, toLight, sunColor, skyAmbient, groundAmbient, rimColor, eye, fogColor, fog,
      lightViewProjection, shadowTexel, shadowMap, groundNoise, targetSize;
};

// The shape shader's variants the quality steps draw with.
struct ShapeVariant {
  // These three become the defines SHADOW_TAPS, GROUND_DETAIL and ENCODED_OUTPUT in front of the
  // fragment shader; ShapeVariantIndex matches them against the applied costs.
  int taps;
  bool groundDetail;
  bool encoded;
};
// The order matters twice: shapes[i] is built from entry i, and the last entry is what
// ShapeVariantIndex falls back to.
constexpr std::array<ShapeVariant, 5> kShapeVariants = {{
    {4, true, false},
    {1, true, false},
    {1, false, false},
    {0, false, false},
    {0, false, true},
}};

// Owns the GL objects and the state that lasts between frames. Names start at 0, which the
// glDelete calls ignore, so an Impl whose Init stopped halfway can still be destroyed.
struct Renderer::Impl {
  std::array<ShapeProgram, kShapeVariants.size()> shapes{};
  GLuint shadowProgram = 0, presentProgram = 0;
  std::array<GLuint, 2> skyPrograms{};  // for the scene target, and encoded for the screen
  GLint shadowCapsule = -1, shadowLightViewProjection = -1;
  std::array<GLint, 2> skyInverse{-1, -1}, skyZenith{-1, -1}, skyHorizon{-1, -1};
  GLint presentScene = -1;

  // Indexed by mesh set first, then by primitive shape.
  std::array<std::array<MeshBuffers, engine::kPrimitiveShapeCount>, kMeshSides.size()> meshes;
  // Two slots for each primitive shape, numbered like the batcher's Batches(). The slot modulo the
  // shape count must name the shape, because that is how the mesh is found for either half.
  std::array<BatchBuffers, 2 * engine::kPrimitiveShapeCount> batches;
  // Has no attributes. The core profile wants a vertex array bound for every draw, including the
  // sky's and the present pass's single triangle, which reads no buffer.
  GLuint screenVao = 0;
  GLuint shadowFbo = 0, shadowDepth = 0;
  GLuint noiseTexture = 0;
  // The scene target: multisampled renderbuffers resolved into `sceneColor`, or `sceneColor`
  // itself with its own depth when the driver offers no multisampling.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // The samples in use now. It drops to 0 when the multisampled target cannot be made, while
  // applied.samples keeps the number asked for.
  int samples = 0;
  int targetWidth = 0, targetHeight = 0;  // the scene target's pixels (the window's, or fewer)
  int windowWidth = 0, windowHeight = 0;
  int shadowSize = 0;  // the depth map's texels along each side, as made

  RenderQualityGovernor quality;
  RenderCosts applied;  // what the GL objects are made for
  // Empty until the first Draw, so the first frame reports no duration to the governor.
  std::optional<std::chrono::steady_clock::time_point> lastDraw;

  FrameShapes frame;
  std::size_t lastInstances = 0;
  int lastDrawCalls = 0;
  bool warnedNoCamera = false;

  ~Impl() {
    for (auto& b : batches) {
      glDeleteVertexArrays(static_cast<GLsizei>(b.vaos.size()), b.vaos.data());
      glDeleteBuffers(1, &b.instances);
    }
    for (auto& set : meshes)
      for (auto& m : set) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
      }
    glDeleteVertexArrays(1, &screenVao);
    DeleteTargets();
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowDepth);
    glDeleteTextures(1, &noiseTexture);
    for (const ShapeProgram& s : shapes)
      if (s.program) glDeleteProgram(s.program);
    for (GLuint p : {shadowProgram, skyPrograms[0], skyPrograms[1], presentProgram})
      if (p) glDeleteProgram(p);
  }

  // Puts the defines after the #version line, which GLSL requires to come first; kShapeFragment
  // therefore must not carry a #version of its own.
  bool LinkShape(ShapeProgram& s, const ShapeVariant& variant, std::string& error) {
    const std::string fragment = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(variant.taps) +
                                 "\n#define GROUND_DETAIL " + (variant.groundDetail ? "1" : "0") +
                                 "\n#define ENCODED_OUTPUT " + (variant.encoded ? "1" : "0") + "\n" +
                                 shaders::kShapeFragment;
    s.program = Link(shaders::kShapeVertex, fragment, error);
    if (!s.program) return false;
    auto at = [&](const char* name) { return glGetUniformLocation(s.program, name); };
    s.viewProjection = at("uViewProjection");
    s.capsule = at("uCapsule");
    s.toLight = at("uToLight");
    s.sunColor = at("uSunColor");
    s.skyAmbient = at("uSkyAmbient");
    s.groundAmbient = at("uGroundAmbient");
    s.rimColor = at("uRimColor");
    s.eye = at("uEye");
    s.fogColor = at("uFogColor");
    s.fog = at("uFog");
    s.lightViewProjection = at("uLightViewProjection");
    s.shadowTexel = at("uShadowTexel");
    s.shadowMap = at("uShadowMap");
    s.groundNoise = at("uGroundNoise");
    s.targetSize = at("uTargetSize");
    return true;
  }

  // Returns false with `error` filled at the first failure. What was already made stays in the
  // members for ~Impl to delete.
  bool Init(std::string& error, bool adaptive) {
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (!LinkShape(shapes[i], kShapeVariants[i], error)) return false;
    for (std::size_t encoded = 0; encoded < skyPrograms.size(); ++encoded) {
      const std::string sky = std::string("#version 330 core\n#define ENCODED_OUTPUT ") + (encoded ? "1" : "0") + "\n" +
                              shaders::kSkyFragment;
      skyPrograms[encoded] = Link(shaders::kScreenVertex, sky, error);
      if (!skyPrograms[encoded]) return false;
    }
    shadowProgram = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
    // When the shadow program fails, presentProgram stays 0, so the one check below covers both
    // links and `error` keeps the message of the one that failed.
    if (shadowProgram) presentProgram = Link(shaders::kScreenVertex, shaders::kPresentFragment, error);
    if (!presentProgram) return false;
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier calls' errors are not ours
    auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    shadowCapsule = at(shadowProgram, "uCapsule");
    shadowLightViewProjection = at(shadowProgram, "uLightViewProjection");
    for (std::size_t i = 0; i < skyPrograms.size(); ++i) {
      skyInverse[i] = at(skyPrograms[i], "uInverseViewProjection");
      skyZenith[i] = at(skyPrograms[i], "uZenith");
      skyHorizon[i] = at(skyPrograms[i], "uHorizon");
    }
    presentScene = at(presentProgram, "uScene");

    UploadMeshes();
    glGenVertexArrays(1, &screenVao);
    CreateNoise();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // MAGICSCHOOL_MSAA=0, 2 or 4 overrides the samples the full quality asks for.
    int wanted = kWantedSamples;
    // atoi gives 0 for text that is not a number, which turns MSAA off. The result is capped again
    // by the driver's limit: 32 becomes 16 here, then 8 if that is all the driver offers.
    if (const char* env = std::getenv("MAGICSCHOOL_MSAA")) wanted = std::clamp(std::atoi(env), 0, 16);
    std::optional<RenderQuality> forced;
    // An unset or empty variable, or "auto", leaves the choice to the governor. An unknown value
    // only logs a warning and then counts as unset.
    if (const char* env = std::getenv("MAGICSCHOOL_RENDER_QUALITY"); env && *env && std::string_view(env) != "auto") {
      forced = ParseRenderQuality(env);
      if (!forced)
        engine::Log::Warning(std::string("renderer: MAGICSCHOOL_RENDER_QUALITY '") + env +
                             "' is not auto, a step's number (0 to " + std::to_string(kRenderQualitySteps - 1) +
                             ") or name; choosing as usual");
    }
    // glGetString can return null, so an empty name is passed in that case.
    const GLubyte* name = glGetString(GL_RENDERER);
    quality.Start(name ? reinterpret_cast<const char*>(name) : "", forced, adaptive,
                  std::min(wanted, static_cast<int>(maxSamples)));
    // The governor must have started before its costs are read. Since shadowSize is still 0, this
    // call also makes the first shadow map, which puts it under the error check below; the scene
    // target waits for the first Draw.
    Apply(quality.Costs());
    if (glGetError() != GL_NO_ERROR) {
      error = "the renderer's GL objects could not be made";
      return false;
    }
    return true;
  }

  // Uploads the meshes first, because the vertex arrays made afterwards record the names of their
  // buffers.
  void UploadMeshes() {
    for (std::size_t set = 0; set < kMeshSides.size(); ++set) {
      for (int k = 0; k < engine::kPrimitiveShapeCount; ++k) {
        const IndexedMesh mesh = IndexMesh(BuildShapeMesh(static_cast<engine::PrimitiveShape>(k), kMeshSides[set]));
        MeshBuffers& m = meshes[set][static_cast<std::size_t>(k)];
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(MeshVertex)),
                     mesh.Vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.indices);
        // The element buffer binding is part of a vertex array's state. Uploading the indices
        // through GL_ARRAY_BUFFER leaves every vertex array untouched, and a GL buffer is not tied
        // to the target it was filled through.
        glBindBuffer(GL_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint16_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(mesh.Indices.size());
      }
    }
    for (std::size_t slot = 0; slot < batches.size(); ++slot) {
      BatchBuffers& b = batches[slot];
      glGenBuffers(1, &b.instances);
      glGenVertexArrays(static_cast<GLsizei>(b.vaos.size()), b.vaos.data());
      for (std::size_t set = 0; set < kMeshSides.size(); ++set) {
        glBindVertexArray(b.vaos[set]);
        const MeshBuffers& mesh = meshes[set][slot % engine::kPrimitiveShapeCount];
        // The vertex array remembers this binding, and each glVertexAttribPointer records the
        // array buffer bound at that moment. DrawBatch then has to bind nothing but the vertex
        // array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, CapSign)));

        // The arrays keep the buffer's name and not its storage, so Upload may reallocate the
        // instances later without setting the attributes up again.
        glBindBuffer(GL_ARRAY_BUFFER, b.instances);
        const auto istride = static_cast<GLsizei>(sizeof(engine::ShapeInstance));
        // Attribute 3 + i reads the vec4 at byte 16 * i: the size is i = 4, so attribute 7 at byte
        // 64. ShapeInstance must begin with these seven vec4s in this order, and the vertex
        // shaders' locations must agree.
        for (GLuint i = 0; i < 7; ++i) {  // four matrix columns, size, colour, emissive
          glEnableVertexAttribArray(3 + i);
          glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(sizeof(glm::vec4) * i));
          // A divisor of 1 moves the attribute on once per instance; with 0 it would move on with
          // every vertex.
          glVertexAttribDivisor(3 + i, 1);
        }
      }
    }
    glBindVertexArray(0);
  }

  // Makes the GL objects for `costs`: the shadow map at its size; the scene target is made again
  // at the next Draw.
  void Apply(const RenderCosts& costs) {
    // Recorded even if the driver later refuses the samples, because Draw compares new costs with
    // this copy to see whether anything has changed.
    applied = costs;
    samples = costs.samples;
    if (shadowSize != costs.shadowMapSize) CreateShadowMap(costs.shadowMapSize);
    // Any change of costs can alter the target's size, format or samples, so it is dropped here
    // and the zeroed size makes EnsureTargets build it anew.
    DeleteTargets();
    targetWidth = targetHeight = 0;
  }

  // Replaces the map and its framebuffer. On the first call both names are 0 and the deletes do
  // nothing.
  void CreateShadowMap(int size) {
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowDepth);
    shadowSize = size;
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a compared depth texture gives each tap a 2×2 blend: softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of a comparison instead of a depth: 1 where the reference is
    // no farther from the sun than the stored caster, 0 behind it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    // The framebuffer has depth only. Without switching the colour buffers off, some drivers
    // report it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void CreateNoise() {
    constexpr int kSize = 128;
    const std::vector<std::uint8_t> noise = GroundNoise(kSize);
    glGenTextures(1, &noiseTexture);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    // Rows are tightly packed single bytes. At the default alignment of 4, a size that is not a
    // multiple of 4 would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating relies on GroundNoise joining up at its edges; the mipmaps made above are required
    // by the minifying filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }

  // The names go back to 0 because this runs again from ~Impl and Apply, and a deleted name may by
  // then belong to a new object. EnsureTargets also reads sceneFbo to tell whether a target
  // exists.
  void DeleteTargets() {
    glDeleteFramebuffers(1, &msFbo);
    glDeleteRenderbuffers(1, &msColor);
    glDeleteRenderbuffers(1, &msDepth);
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    msFbo = msColor = msDepth = sceneFbo = sceneColor = sceneDepth = 0;
  }

  // The scene target in sRGB, so that blending and the MSAA resolve work in linear light. At a
  // lower resolution it is scaled up onto the window with linear filtering.
  void EnsureTargets(int windowW, int windowH) {
    // A 1280-pixel window at scale 0.5 gets a 640-pixel target. The lower bound keeps a tiny
    // window from rounding to 0, which would be no valid target.
    const int width = std::max(1, static_cast<int>(std::lround(windowW * applied.resolutionScale)));
    const int height = std::max(1, static_cast<int>(std::lround(windowH * applied.resolutionScale)));
    // Stored before the early return because Present needs the window's size even when the target
    // stays as it is: at scale 0.5, widths of 1279 and 1280 both give 640.
    windowWidth = windowW;
    windowHeight = windowH;
    if (width == targetWidth && height == targetHeight && sceneFbo) return;
    DeleteTargets();
    targetWidth = width;
    targetHeight = height;
    // With one texel to each pixel there is nothing to blend, so nearest keeps the copy exact.
    const GLint filter = width == windowW && height == windowH ? GL_NEAREST : GL_LINEAR;
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    // An encoded picture holds the screen's values already: a plain target, copied as it is.
    glTexImage2D(GL_TEXTURE_2D, 0, applied.encodedPicture ? GL_RGBA8 : GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    if (samples) {
      glGenRenderbuffers(1, &msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, width, height);
      glGenRenderbuffers(1, &msDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
      glGenFramebuffers(1, &msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("renderer: the multisampled target is not complete; drawing without MSAA");
        // Setting samples to 0 sends control into the block below, which gives sceneFbo its own
        // depth. The two renderbuffers are freed at the next DeleteTargets.
        samples = 0;
        glDeleteFramebuffers(1, &msFbo);
        msFbo = 0;
      }
    }
    // Needed only when shapes are drawn straight into sceneFbo; with MSAA it merely receives the
    // resolved colour.
    if (!samples) {
      glGenRenderbuffers(1, &sceneDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The view comes from the main camera, or from a fixed one when there is none; the warning for
  // that is logged once per renderer and not every frame.
  void ViewProjection(int width, int height, glm::mat4& out, glm::vec3& eye) {
    if (engine::Camera* camera = engine::Camera::Main()) {
      out = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
      eye = camera->GetTransform().Position();
      return;
    }
    if (!warnedNoCamera) {
      engine::Log::Warning("renderer: the scene has no active Camera; drawing from a default view over the origin");
      warnedNoCamera = true;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    // 14 up and 14 back along z, which looks down at the origin at 45 degrees in the left-handed
    // world.
    eye = glm::vec3(0, 14, -14);
    out = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) *
          glm::lookAtLH(eye, glm::vec3(0), glm::vec3(0, 1, 0));
  }

  // Draw calls this only for batches with instances, before any pass uses the slot.
  void Upload(std::size_t slot, const engine::ShapeBatch& batch) {
    BatchBuffers& b = batches[slot];
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    const std::size_t bytes = batch.Instances.size() * sizeof(engine::ShapeInstance);
    if (batch.Instances.size() > b.capacity) {
      // Grows by half as much again so that a slowly growing scene does not reallocate every
      // frame: 101 instances in a buffer for 100 make room for 151. It never shrinks.
      b.capacity = batch.Instances.size() + batch.Instances.size() / 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * sizeof(engine::ShapeInstance)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.Instances.data());
  }

  // The set of meshes the quality draws: the full one unless it asks for fewer sides.
  std::size_t MeshSet() const { return applied.shapeSides < kMeshSides[0] ? 1 : 0; }

  // The program that capsuleUniform belongs to must be in use already, and the slot's instances
  // must have been uploaded this frame.
  void DrawBatch(std::size_t slot, const engine::ShapeBatch& batch, GLint capsuleUniform) {
    glUniform1i(capsuleUniform, batch.Shape == engine::PrimitiveShape::Capsule ? 1 : 0);
    const std::size_t set = MeshSet();
    glBindVertexArray(batches[slot].vaos[set]);
    // The null is a byte offset of 0 into the vertex array's index buffer. The type must match the
    // 16-bit indices uploaded in UploadMeshes.
    glDrawElementsInstanced(GL_TRIANGLES, meshes[set][slot % engine::kPrimitiveShapeCount].count, GL_UNSIGNED_SHORT,
                            nullptr, static_cast<GLsizei>(batch.Instances.size()));
    // Counted per pass, so a batch that casts a shadow adds two in a frame. The sky and the final
    // copy are not counted.
    ++lastDrawCalls;
  }

  // Opaque solids into the sun's depth map; flat shapes and see-through ones cast nothing.
  void DrawShadows(const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys the depth mask, so this works only because DrawSky and DrawShapes turn depth
    // writes back on when they finish.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides of a shape write depth, so the winding does not matter here.
    glDisable(GL_CULL_FACE);
    // Pushes the stored depths slightly away from the sun. Without that, lit surfaces would shadow
    // themselves in stripes where the map's depth and their own nearly agree.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    const auto all = frame.Batcher().Batches();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
      const engine::ShapeBatch& batch = all[slot];
      if (batch.Instances.empty() || batch.Transparent || batch.Shape == engine::PrimitiveShape::Plane ||
          batch.Shape == engine::PrimitiveShape::Disc)
        continue;
      DrawBatch(slot, batch, shadowCapsule);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void DrawSky(const glm::mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to 1, and GL_LESS would reject a sky drawn at exactly that
    // depth; GL_LEQUAL lets it through.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves no depth behind, so it cannot hide the see-through shapes drawn after it.
    glDepthMask(GL_FALSE);
    const std::size_t v = applied.encodedPicture ? 1 : 0;
    glUseProgram(skyPrograms[v]);
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(skyInverse[v], 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyZenith[v], 1, glm::value_ptr(kZenith));
    glUniform3fv(skyHorizon[v], 1, glm::value_ptr(kHorizon));
    glBindVertexArray(screenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    // The shadow pass does not set a depth function itself and relies on finding GL_LESS here.
    glDepthFunc(GL_LESS);
  }

  void Draw(engine::Engine& world, int width, int height) {
    // An empty window draws nothing, and the instance and draw call counts keep the values of the
    // last frame drawn.
    if (width < 1 || height < 1) return;
    const auto now = std::chrono::steady_clock::now();
    // Measured from the start of one Draw to the next, so it covers the whole loop between them
    // and not just the rendering.
    if (lastDraw) quality.OnFrame(std::chrono::duration<float, std::milli>(now - *lastDraw).count());
    lastDraw = now;
    // Compared field by field. A new field in RenderCosts that affects the GL objects or the
    // variant has to be added here, or changing it would have no effect.
    if (const RenderCosts wanted = quality.Costs();
        wanted.samples != applied.samples || wanted.shadowTaps != applied.shadowTaps ||
        wanted.shadowMapSize != applied.shadowMapSize || wanted.groundDetail != applied.groundDetail ||
        wanted.resolutionScale != applied.resolutionScale || wanted.shapeSides != applied.shapeSides ||
        wanted.encodedPicture != applied.encodedPicture)
      Apply(wanted);
    // Has to come before the counts and uploads, which all read the batches gathered here.
    frame.Gather(world);
    const engine::ShapeBatcher& batcher = frame.Batcher();
    lastInstances = batcher.InstanceCount();
    lastDrawCalls = 0;

    glm::mat4 vp;
    glm::vec3 eye;
    ViewProjection(width, height, vp, eye);
    glm::vec3 travel = glm::normalize(kDefaultTravel);
    glm::vec3 sun = kDefaultSun * 0.95f, sky = kHorizon * 0.62f;
    if (const engine::DirectionalLight* light = engine::DirectionalLight::Main()) {
      // Travel points the way the light goes, from the sun into the scene; DrawShapes turns it
      // round for the shader.
      travel = light->GetTransform().Forward();
      const engine::Color& c = light->GetColor();
      sun = glm::vec3(c.r, c.g, c.b) * light->Intensity();
      const engine::Color& a = light->Ambient();
      sky = glm::vec3(a.r, a.g, a.b) * kSkyAmbientScale;
    }
    float shadowTexel = 0.05f;
    const glm::mat4 lightVp = FitSunView(vp, travel, shadowSize, shadowTexel);

    // This can set samples to 0, so it must run before the framebuffer is chosen below.
    EnsureTargets(width, height);
    const auto all = frame.Batcher().Batches();
    for (std::size_t slot = 0; slot < all.size(); ++slot)
      if (!all[slot].Instances.empty()) Upload(slot, all[slot]);
    // Skipped when nothing is gathered or the quality has no shadows; the variant without taps is
    // then the one chosen.
    if (lastInstances && applied.shadowTaps > 0) DrawShadows(lightVp);

    glBindFramebuffer(GL_FRAMEBUFFER, samples ? msFbo : sceneFbo);
    glViewport(0, 0, targetWidth, targetHeight);
    // GL encodes the shader's linear colours as it writes to the sRGB target. An encoded picture
    // holds screen values already and would be encoded twice.
    if (!applied.encodedPicture) glEnable(GL_FRAMEBUFFER_SRGB);
    // Colour needs no clear: the opaque shapes and the sky between them cover every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawShapes(vp, eye, travel, sun, sky, lightVp, shadowTexel, false);
    DrawSky(vp);  // only where no solid shape is: a software renderer shades each pixel once
    // See-through shapes come after the sky because blending needs the finished colour behind
    // them.
    DrawShapes(vp, eye, travel, sun, sky, lightVp, shadowTexel, true);
    glDisable(GL_FRAMEBUFFER_SRGB);

    if (samples) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo);
      glEnable(GL_FRAMEBUFFER_SRGB);
      // A blit from a multisampled framebuffer must keep the same size, so any scaling to the
      // window is left to Present.
      glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glDisable(GL_FRAMEBUFFER_SRGB);
    }
    Present();
  }

  // The shape shader's variant for the applied costs (every step's is built; anything else gets
  // the cheapest).
  std::size_t ShapeVariantIndex() const {
    // Folds the taps into those the table has: 9 becomes 4, 3 becomes 1, and 0 or less becomes 0.
    const int taps = applied.shadowTaps >= kMaxShadowTaps ? kMaxShadowTaps : applied.shadowTaps > 0 ? 1 : 0;
    for (std::size_t i = 0; i < kShapeVariants.size(); ++i) {
      const ShapeVariant& v = kShapeVariants[i];
      if (v.taps == taps && v.groundDetail == applied.groundDetail && v.encoded == applied.encodedPicture) return i;
    }
    return kShapeVariants.size() - 1;
  }

  // The opaque batches, or the see-through ones blended over everything without writing depth.
  void DrawShapes(const glm::mat4& vp, const glm::vec3& eye, const glm::vec3& travel, const glm::vec3& sun,
                  const glm::vec3& sky, const glm::mat4& lightVp, float shadowTexel, bool transparent) {
    if (!lastInstances) return;
    const ShapeProgram& shape = shapes[ShapeVariantIndex()];
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Clockwise triangles count as front faces, so the others are culled. The meshes' winding and
    // the left-handed matrices have to agree with this.
    glFrontFace(GL_CW);
    glUseProgram(shape.program);
    glUniformMatrix4fv(shape.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(shape.toLight, 1, glm::value_ptr(-glm::normalize(travel)));
    glUniform3fv(shape.sunColor, 1, glm::value_ptr(sun));
    glUniform3fv(shape.skyAmbient, 1, glm::value_ptr(sky));
    glUniform3fv(shape.groundAmbient, 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(shape.rimColor, 1, glm::value_ptr(kRim));
    glUniform3fv(shape.eye, 1, glm::value_ptr(eye));
    // The haze has the colour of the sky's horizon, so distant shapes fade into the sky without a
    // visible edge.
    glUniform3fv(shape.fogColor, 1, glm::value_ptr(kHorizon));
    glUniform2f(shape.fog, kFogStart, kFogDensity);
    glUniformMatrix4fv(shape.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightVp));
    glUniform1f(shape.shadowTexel, shadowTexel);
    glUniform2f(shape.targetSize, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
    // Unit 0 holds the shadow map and unit 1 the noise. Unit 0 is made active again afterwards,
    // since the code that makes textures binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glUniform1i(shape.shadowMap, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    glUniform1i(shape.groundNoise, 1);
    glActiveTexture(GL_TEXTURE0);

    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // See-through shapes are still tested against the opaque ones' depth, but they do not block
      // each other.
      glDepthMask(GL_FALSE);
    }
    // Opaque flat shapes (the ground, floors) go last: what stands on them has filled the depth
    // buffer by then, so their hidden pixels are never shaded (a software renderer's main cost).
    // See-through shapes keep their order, which their blending depends on.
    const auto all = frame.Batcher().Batches();
    for (const bool flatPass : {false, true}) {
      for (std::size_t slot = 0; slot < all.size(); ++slot) {
        const engine::ShapeBatch& batch = all[slot];
        const bool flat = batch.Shape == engine::PrimitiveShape::Plane || batch.Shape == engine::PrimitiveShape::Disc;
        // An opaque cube matches the first pass and an opaque plane the second. See-through
        // batches all go in the first pass in slot order, flat or not, and the second draws none
        // of them.
        if ((transparent ? !flatPass : flat == flatPass) && !batch.Instances.empty() &&
            batch.Transparent == transparent)
          DrawBatch(slot, batch, shape.capsule);
      }
    }
    glBindVertexArray(0);
    if (transparent) {
      glDisable(GL_BLEND);
      // If this stayed off, the next frame's depth clears would do nothing.
      glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
  }

  // Brings sceneColor to the window's framebuffer, which is left bound with its full viewport on
  // both paths.
  void Present() {
    if (applied.encodedPicture) {  // the picture holds the screen's values: copied (and scaled) as it is
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                        targetWidth == windowWidth && targetHeight == windowHeight ? GL_NEAREST : GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, windowWidth, windowHeight);
      return;
    }
    // Sampling the sRGB texture yields linear colours, and GL_FRAMEBUFFER_SRGB is off by now, so
    // GL does not encode them again on the way out. Scaling comes from the filter that
    // EnsureTargets chose.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glUseProgram(presentProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(presentScene, 0);
    glBindVertexArray(screenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
  }
};

// Makes no GL calls; that waits for Init, which must succeed before Draw is used.
Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can only delete Impl where its full type is known.
Renderer::~Renderer() = default;
bool Renderer::Init(std::string& error, bool adaptive) { return _impl->Init(error, adaptive); }
void Renderer::Draw(engine::Engine& world, int width, int height) { _impl->Draw(world, width, height); }
const RenderQualityGovernor& Renderer::Quality() const { return _impl->quality; }
std::size_t Renderer::LastInstanceCount() const { return _impl->lastInstances; }
int Renderer::LastDrawCalls() const { return _impl->lastDrawCalls; }

}  // namespace app
