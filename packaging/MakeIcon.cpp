// magicschool-make-icon: draws the game's application icon (a wizard's hat under a star on a
// rounded night-blue tile) at the sizes of the desktop's hicolor icon theme, from a few vector
// shapes with 4x4 samples a pixel, so each size is drawn for itself rather than scaled down.
//   magicschool-make-icon [FOLDER]     (default: packaging/icons in the source tree)
// It writes FOLDER/hicolor/<N>x<N>/apps/<id>.png. The output is the same on every run; the files
// it writes are committed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image_write.h>

namespace {

constexpr const char* kAppId = "org.magicschool.MagicSchool";
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int kSamples = 4;  // per pixel side
constexpr float kPi = 3.14159265f;

using glm::vec2;
using glm::vec3;

// Shapes in unit coordinates (0..1 across the icon, y up); true inside.
bool InRoundedBox(vec2 p, vec2 c, vec2 half, float round) {
  const vec2 q = glm::abs(p - c) - half + vec2(round);
  return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round <= 0;
}
bool InPolygon(vec2 p, const std::vector<vec2>& v) {
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  return inside;
}
std::vector<vec2> Star(vec2 c, float outer, float inner, int points) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi / 2 + kPi * static_cast<float>(i) / points;
    v.push_back(c + (i % 2 ? inner : outer) * vec2(std::cos(a), std::sin(a)));
  }
  return v;
}

struct Layer {
  vec3 colour;
  bool (*inside)(vec2);
};

const std::vector<vec2> kHat = {{0.20f, 0.30f}, {0.80f, 0.30f}, {0.60f, 0.52f}, {0.66f, 0.80f}, {0.44f, 0.54f}};
const std::vector<vec2> kStar = Star({0.30f, 0.72f}, 0.13f, 0.055f, 5);

// Back to front.
const Layer kLayers[] = {
    {{0.13f, 0.15f, 0.36f},
     [](vec2 p) {
       return InRoundedBox(p, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.12f);
     }},
    {{0.58f, 0.36f, 0.84f}, [](vec2 p) { return InPolygon(p, kHat); }},
    {{0.58f, 0.36f, 0.84f},
     [](vec2 p) {
       return InRoundedBox(p, {0.5f, 0.28f}, {0.36f, 0.05f}, 0.05f);
     }},
    {{0.96f, 0.78f, 0.26f},
     [](vec2 p) {
       return InRoundedBox(p, {0.5f, 0.37f}, {0.22f, 0.035f}, 0.0f);
     }},
    {{0.98f, 0.86f, 0.36f}, [](vec2 p) { return InPolygon(p, kStar); }},
};

bool WriteIcon(const std::filesystem::path& file, int size) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      vec3 sum(0);
      float covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const vec2 p((x + (sx + 0.5f) / kSamples) / size, 1.0f - (y + (sy + 0.5f) / kSamples) / size);
          const Layer* top = nullptr;
          for (const Layer& layer : kLayers)
            if (layer.inside(p)) top = &layer;
          if (!top) continue;
          sum += top->colour;
          covered += 1;
        }
      unsigned char* out = &bytes[(static_cast<std::size_t>(y) * size + x) * 4];
      const vec3 colour = covered > 0 ? sum / covered : vec3(0);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(std::lround(colour[c] * 255));
      out[3] = static_cast<unsigned char>(std::lround(covered / (kSamples * kSamples) * 255));
    }
  std::filesystem::create_directories(file.parent_path());
  return stbi_write_png(file.string().c_str(), size, size, 4, bytes.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : MAGICSCHOOL_PACKAGING_DIR "/icons";
  for (int size : kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path file =
        folder / "hicolor" / (side + "x" + side) / "apps" / (std::string(kAppId) + ".png");
    if (!WriteIcon(file, size)) {
      std::fprintf(stderr, "magicschool-make-icon: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
