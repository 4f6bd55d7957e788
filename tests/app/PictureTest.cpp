// The 3D picture itself, shot headless from a fixture yard the test writes: a station block and
// a student walking on the spot under a sun whose direction the case picks, seen from a fixed
// camera. Where things land on screen comes from an engine camera set up like the scene's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "tests/app/Support/Picture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
const glm::vec3 kCameraAt(0, 11, -9);
const glm::vec3 kCameraTurn(50, 0, 0);
const glm::vec3 kStation(-3, 0, 1), kStudent(2.5f, 0, 0);

std::string Vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The yard with the sun turned by `sunYaw` degrees about the vertical (0: shining towards +z).
std::string Scene(float sunYaw) {
  return R"({"objects": [
    {"name": "Camera", "position": )" +
         Vec(kCameraAt) + R"(, "rotation": )" + Vec(kCameraTurn) + R"(, "components": [
      {"type": "Camera", "fields": {"_isMain": true, "_fieldOfView": 50}}]},
    {"name": "Sun", "rotation": [55, )" +
         std::to_string(sunYaw) + R"(, 0], "components": [
      {"type": "DirectionalLight", "fields": {"_intensity": 1.0}}]},
    {"name": "Ground", "components": [
      {"type": "ShapeRenderer", "fields": {"_shape": "Plane", "_size": [60, 0, 60], "_color": "#7CC45A"}}]},
    {"name": "Station", "position": )" +
         Vec(kStation) + R"(, "components": [
      {"type": "ShapeRenderer", "fields": {"_size": [1.6, 1.4, 1.6], "_offset": [0, 0.7, 0], "_color": "#C98A4B"}}]},
    {"name": "Student", "position": )" +
         Vec(kStudent) + R"(, "rotation": [0, -90, 0], "components": [
      {"type": "Animator", "fields": {"_floats": [{"Name": "Speed", "Value": 1}]}},
      {"type": "CharacterPose"}], "children": [
      {"name": "LeftLeg", "position": [-0.13, 0.45, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Capsule", "_size": [0.2, 0.5, 0.2], "_offset": [0, -0.21, 0], "_color": "#3B3450", "_part": "LeftLeg"}}]},
      {"name": "RightLeg", "position": [0.13, 0.45, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Capsule", "_size": [0.2, 0.5, 0.2], "_offset": [0, -0.21, 0], "_color": "#3B3450", "_part": "RightLeg"}}]},
      {"name": "Body", "position": [0, 0.82, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Capsule", "_size": [0.58, 0.92, 0.52], "_color": "#3F7FD9", "_part": "Body"}}]},
      {"name": "LeftArm", "position": [-0.37, 1.16, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Capsule", "_size": [0.17, 0.5, 0.17], "_offset": [0, -0.2, 0], "_color": "#4A4066", "_part": "LeftArm"}}]},
      {"name": "RightArm", "position": [0.37, 1.16, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Capsule", "_size": [0.17, 0.5, 0.17], "_offset": [0, -0.2, 0], "_color": "#4A4066", "_part": "RightArm"}}]},
      {"name": "Head", "position": [0, 1.5, 0], "components": [
        {"type": "ShapeRenderer", "fields": {"_shape": "Sphere", "_size": [0.48, 0.46, 0.46], "_color": "#F2C9A0", "_part": "Head"}}]}]}
  ]})";
}

using apptest::Picture;

Picture Shoot(const std::string& name, float sunYaw, double seconds) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-picture-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["Startup", "Yard"]})";
  std::ofstream(dir / "content" / "scenes" / "Startup.json") << R"({"objects": []})";
  std::ofstream(dir / "content" / "scenes" / "Yard.json") << Scene(sunYaw);
  const fs::path png = dir / "shot.png";
  const std::string command = "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LSAN_OPTIONS=detect_leaks=0 '" +
                              std::string(MAGICSCHOOL_APP_BINARY) + "' --data-dir '" + (dir / "data").string() +
                              "' --content '" + (dir / "content").string() + "' --screenshot '" + png.string() +
                              "' --seconds " + std::to_string(seconds) + " > '" + (dir / "log.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");
  return apptest::LoadPicture(png);
}

// Screen points of the scene's camera, from an engine camera placed the same way.
class View {
 public:
  View() {
    engine::Screen::SetSize(kWidth, kHeight);
    engine::GameObject& go = _engine.CreateGameObject("camera");
    go.GetTransform().SetPosition(kCameraAt);
    go.GetTransform().SetEulerAngles(kCameraTurn);
    _camera = &go.AddComponent<engine::Camera>();
    _camera->SetFieldOfView(50);
  }
  glm::ivec2 Screen(const glm::vec3& world) const {
    const glm::vec3 s = _camera->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
  }

 private:
  engine::Engine _engine;
  engine::Camera* _camera = nullptr;
};

// Mean brightness (0..255) of a small square of ground round a world point.
double GroundBrightness(const Picture& p, const View& view, const glm::vec3& world) {
  const glm::ivec2 c = view.Screen(world);
  double sum = 0;
  int n = 0;
  for (int y = c.y - 4; y <= c.y + 4; ++y)
    for (int x = c.x - 4; x <= c.x + 4; ++x) {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const unsigned char* px = p.AtFromBottom(x, y);
      sum += 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
      ++n;
    }
  return n ? sum / n : 0;
}

// Pixels that differ between two pictures inside the screen box round a world box.
int ChangedPixels(const Picture& a, const Picture& b, const View& view, const glm::vec3& low, const glm::vec3& high) {
  glm::ivec2 from(kWidth, kHeight), to(0, 0);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    from = glm::min(from, view.Screen(corner));
    to = glm::max(to, view.Screen(corner));
  }
  int changed = 0;
  for (int y = std::max(from.y, 0); y <= std::min(to.y, kHeight - 1); ++y)
    for (int x = std::max(from.x, 0); x <= std::min(to.x, kWidth - 1); ++x) {
      const unsigned char *p = a.AtFromBottom(x, y), *q = b.AtFromBottom(x, y);
      changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  return changed;
}

}  // namespace

// With the sun coming from the left the shadows fall to the right of the station and of the
// student, and the other way round; the ground in the shadow is clearly darker than in the sun.
TEST(AppPicture, ShadowsFallAwayFromTheSunAndMoveWithIt) {
  const View view;
  struct Case {
    const char* name;
    float sunYaw;  // 90: light travelling towards +x (the sun on the left)
    float shadowSide;
  } cases[] = {{"sun-left", 90, 1}, {"sun-right", -90, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = Shoot(c.name, c.sunYaw, 1);
    ASSERT_EQ(p.width, kWidth);
    struct Caster {
      const char* what;
      glm::vec3 at;
      float reach;  // metres from the centre to ground just past the caster's edge
    } casters[] = {{"station", kStation, 1.2f}, {"student", kStudent, 0.55f}};
    for (const Caster& k : casters) {
      SCOPED_TRACE(k.what);
      const double shaded = GroundBrightness(p, view, k.at + glm::vec3(c.shadowSide * k.reach, 0, 0));
      const double lit = GroundBrightness(p, view, k.at - glm::vec3(c.shadowSide * k.reach, 0, 0));
      const double open = GroundBrightness(p, view, k.at + glm::vec3(0, 0, -3));
      EXPECT_LT(shaded, lit * 0.8) << "the side away from the sun is in shadow";
      EXPECT_NEAR(lit, open, open * 0.08) << "the side towards the sun is as bright as open ground";
    }
  }
}

// A student walking on the spot: two frames a quarter second apart show its limbs elsewhere,
// while the station beside it is the same.
TEST(AppPicture, AWalkingStudentMovesItsLimbs) {
  const View view;
  const Picture a = Shoot("walk-a", 0, 1.0), b = Shoot("walk-b", 0, 1.3);
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  ASSERT_FALSE(a.rgb.empty());
  const glm::vec3 half(0.7f, 0, 0.7f);
  EXPECT_GT(ChangedPixels(a, b, view, kStudent - half, kStudent + half + glm::vec3(0, 1.9f, 0)), 150);
  EXPECT_EQ(ChangedPixels(a, b, view, kStation - glm::vec3(0.8f, 0, 0.8f), kStation + glm::vec3(0.8f, 1.4f, 0.8f)), 0);
}
