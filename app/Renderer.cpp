#include "app/Renderer.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/ShapeMeshes.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Render/DirectionalLight.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Services/Camera.h"
#include "engine/Services/ParticleSystem.h"

namespace app {

namespace {

// The engine's camera space is left-handed (x right, y up, z forward) and its projection maps it
// straight to GL clip space (depth -1..1), so nothing is mirrored here: the only GL-side
// consequence is that outward faces show clockwise (glFrontFace(GL_CW)).
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iSize;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmissive;
uniform mat4 uViewProjection;
uniform int uCapsule;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmissive;
void main() {
  vec3 size = iSize.xyz;
  vec3 local = aPosition * size;
  vec3 normalScale = size;
  if (uCapsule != 0) {
    // Round ends of the smaller horizontal diameter; the rest of the height is the straight middle.
    float radius = 0.5 * min(size.x, size.z);
    local.y = aPosition.y * 2.0 * radius + aCap * max(0.5 * size.y - radius, 0.0);
    normalScale.y = 2.0 * radius;
  }
  vNormal = mat3(iModel) * (aNormal / max(abs(normalScale), vec3(1e-4)));
  vColor = iColor;
  vEmissive = iEmissive.rgb;
  gl_Position = uViewProjection * (iModel * vec4(local, 1.0));
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmissive;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float direct = max(dot(n, uToLight), 0.0);
  float sky = 0.8 + 0.2 * n.y;  // faces turned to the sky catch a little more of it
  fragColor = vec4(vColor.rgb * (uAmbient * sky + uLightColor * direct) + vEmissive, vColor.a);
}
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shape shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct MeshBuffers {
  GLuint vertices = 0;
  GLsizei count = 0;
};

struct BatchBuffers {
  GLuint vao = 0;
  GLuint instances = 0;
  std::size_t capacity = 0;  // instances the buffer holds
};

}  // namespace

struct Renderer::Impl {
  GLuint program = 0;
  GLint viewProjection = -1, capsule = -1, toLight = -1, lightColor = -1, ambient = -1;
  std::array<MeshBuffers, engine::kPrimitiveShapeCount> meshes;
  std::array<BatchBuffers, 2 * engine::kPrimitiveShapeCount> batches;
  engine::ShapeBatcher batcher;
  std::size_t lastInstances = 0;
  int lastDrawCalls = 0;
  bool warnedNoCamera = false;

  ~Impl() {
    for (auto& b : batches) {
      glDeleteVertexArrays(1, &b.vao);
      glDeleteBuffers(1, &b.instances);
    }
    for (auto& m : meshes) glDeleteBuffers(1, &m.vertices);
    if (program) glDeleteProgram(program);
  }

  bool Init(std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
      glDeleteShader(vs);
      return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      error = std::string("shape shader does not link: ") + log;
      return false;
    }
    viewProjection = glGetUniformLocation(program, "uViewProjection");
    capsule = glGetUniformLocation(program, "uCapsule");
    toLight = glGetUniformLocation(program, "uToLight");
    lightColor = glGetUniformLocation(program, "uLightColor");
    ambient = glGetUniformLocation(program, "uAmbient");

    for (int k = 0; k < engine::kPrimitiveShapeCount; ++k) {
      const std::vector<MeshVertex> mesh = BuildShapeMesh(static_cast<engine::PrimitiveShape>(k));
      MeshBuffers& m = meshes[static_cast<std::size_t>(k)];
      glGenBuffers(1, &m.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
      m.count = static_cast<GLsizei>(mesh.size());
    }
    for (std::size_t slot = 0; slot < batches.size(); ++slot) {
      BatchBuffers& b = batches[slot];
      glGenVertexArrays(1, &b.vao);
      glGenBuffers(1, &b.instances);
      glBindVertexArray(b.vao);
      glBindBuffer(GL_ARRAY_BUFFER, meshes[slot % engine::kPrimitiveShapeCount].vertices);
      const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, CapSign)));

      glBindBuffer(GL_ARRAY_BUFFER, b.instances);
      const auto istride = static_cast<GLsizei>(sizeof(engine::ShapeInstance));
      for (GLuint i = 0; i < 7; ++i) {  // four matrix columns, size, colour, emissive
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(sizeof(glm::vec4) * i));
        glVertexAttribDivisor(3 + i, 1);
      }
    }
    glBindVertexArray(0);
    return true;
  }

  void ViewProjection(int width, int height, glm::mat4& out) {
    if (engine::Camera* camera = engine::Camera::Main()) {
      out = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
      return;
    }
    if (!warnedNoCamera) {
      engine::Log::Warning("renderer: the scene has no active Camera; drawing from a default view over the origin");
      warnedNoCamera = true;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    out = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) *
          glm::lookAtLH(glm::vec3(0, 14, -14), glm::vec3(0), glm::vec3(0, 1, 0));
  }

  void Draw(engine::Engine& world, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.76f, 0.93f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    batcher.Build(engine::ShapeRenderer::Visible(world));
    batcher.AddParticles(world.FindObjectsOfType<engine::ParticleSystem>());
    lastInstances = batcher.InstanceCount();
    lastDrawCalls = 0;
    if (lastInstances == 0) return;

    glm::mat4 vp;
    ViewProjection(width, height, vp);
    glm::vec3 travel = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    glm::vec3 sun(0.8f), sky(0.42f, 0.45f, 0.52f);
    if (const engine::DirectionalLight* light = engine::DirectionalLight::Main()) {
      travel = light->GetTransform().Forward();
      const engine::Color& c = light->GetColor();
      sun = glm::vec3(c.r, c.g, c.b) * light->Intensity();
      const engine::Color& a = light->Ambient();
      sky = {a.r, a.g, a.b};
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(toLight, 1, glm::value_ptr(-travel));
    glUniform3fv(lightColor, 1, glm::value_ptr(sun));
    glUniform3fv(ambient, 1, glm::value_ptr(sky));

    // Opaque batches first, then see-through ones blended over them without writing depth.
    bool blending = false;
    const auto all = batcher.Batches();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
      const engine::ShapeBatch& batch = all[slot];
      if (batch.Instances.empty()) continue;
      if (batch.Transparent && !blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        blending = true;
      }
      BatchBuffers& b = batches[slot];
      glBindBuffer(GL_ARRAY_BUFFER, b.instances);
      const std::size_t bytes = batch.Instances.size() * sizeof(engine::ShapeInstance);
      if (batch.Instances.size() > b.capacity) {
        b.capacity = batch.Instances.size() + batch.Instances.size() / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * sizeof(engine::ShapeInstance)), nullptr,
                     GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.Instances.data());
      glUniform1i(capsule, batch.Shape == engine::PrimitiveShape::Capsule ? 1 : 0);
      glBindVertexArray(b.vao);
      glDrawArraysInstanced(GL_TRIANGLES, 0, meshes[slot % engine::kPrimitiveShapeCount].count,
                            static_cast<GLsizei>(batch.Instances.size()));
      ++lastDrawCalls;
    }
    glBindVertexArray(0);
    if (blending) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
  }
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;
bool Renderer::Init(std::string& error) { return _impl->Init(error); }
void Renderer::Draw(engine::Engine& world, int width, int height) { _impl->Draw(world, width, height); }
std::size_t Renderer::LastInstanceCount() const { return _impl->lastInstances; }
int Renderer::LastDrawCalls() const { return _impl->lastDrawCalls; }

}  // namespace app
