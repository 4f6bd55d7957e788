// magicschool-make-sprites: draws the game's icons and UI pieces as PNG files from a few vector
// shapes (distance fields, edge-smoothed), so the repository needs no downloaded pictures.
//   magicschool-make-sprites [FOLDER]     (default: the source tree's content/sprites)
// It also writes Sprites.json there: the nine-slice border of each stretchable piece. The output
// is the same on every run; the files it writes are committed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image_write.h>

namespace {

constexpr int kIcon = 160;  // pixels of an icon's side
constexpr int kSlice = 96;  // pixels of a nine-slice piece's side
constexpr float kPi = 3.14159265f;

using glm::vec2;
// Signed distance in unit coordinates (0..1 across the sprite, y up): negative inside.
using Sdf = std::function<float(vec2)>;

// Components run from 0 to 1 and colour is not multiplied by alpha, which is the form the blend in
// Fill expects and the PNG stores.
struct Rgba {
  float r, g, b, a;
};

// Takes 0xRRGGBB and masks each byte, so bits above the lowest 24 are ignored. 0xF5C542 gives
// 245/255, 197/255 and 66/255, about 0.96, 0.77 and 0.26.
Rgba Hex(unsigned rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// ---- shapes ----
Sdf Circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
// `half` is the half size with the rounding included: the box is shrunk by `round`, then grown
// back by it, which curves the corners. With half 0.48 by 0.3 and round 0.3, the point 0.48 right
// of the centre gives q = (0.3, 0), so 0.3 - 0.3 = 0: still the edge. Keep `round` no larger than
// the smaller half, or the shape no longer reaches its stated size.
Sdf Box(vec2 c, vec2 half, float round = 0) {
  return [=](vec2 p) {
    const vec2 q = glm::abs(p - c) - half + vec2(round);
    // The first term is the distance outside the shrunk box, the second the negative depth inside
    // it; at least one of them is zero at a given point.
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
// A thick line with round ends, `r` being half its thickness. The ends must differ, because the
// projection divides by the squared length.
Sdf Segment(vec2 a, vec2 b, float r) {
  return [=](vec2 p) {
    const vec2 pa = p - a, ba = b - a;
    // Clamping the projection to the segment makes points beyond an end measure to that end, which
    // is what rounds it.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
  };
}
// Any simple polygon (points in order), by the even-odd rule.
Sdf Polygon(std::vector<vec2> v) {
  // The shape owns its points, so it outlives the caller's list. It needs at least one point, and
  // neighbouring points must differ. Either winding direction works.
  return [v = std::move(v)](vec2 p) {
    // Holds the squared distance until the return, so one square root serves the whole outline.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const vec2 e = v[j] - v[i], w = p - v[i];
      const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Counts the edges crossed by a ray going right from p. The strict test on both ends counts
      // a vertex shared by a rising pair of edges once, and it rejects level edges, so the
      // division is never by zero. For the crest's shield and p = (0.5, 0.5), only the right side
      // at x = 0.82 flips the flag: one crossing, inside.
      if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
        inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
  };
}
// Outer and inner corners alternate, beginning with a tip that points straight up; `turn` rotates
// them anticlockwise in radians. Five points make ten corners, 36 degrees apart.
Sdf Star(vec2 c, float outer, float inner, int points, float turn = 0) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi / 2 + turn + kPi * static_cast<float>(i) / points;
    const float r = i % 2 ? inner : outer;
    v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
  }
  return Polygon(v);
}
// The combined shape keeps its own copies of both parts, so shapes can be nested and reassigned
// freely. The sign is right everywhere, but deep inside an overlap the value can understate the
// depth; Fill only needs it to be accurate near the edge.
Sdf Union(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::min(a(p), b(p)); };
}
// Keeps the part of `a` that lies outside `b`. Near sharp corners left by the cut, the value can
// be smaller than the true distance, so growing the result lengthens those corners instead of
// rounding them.
Sdf Minus(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
// `r` is the middle of the band and `width` its full thickness: 0.42 and 0.13 cover radii 0.355 to
// 0.485.
Sdf Ring(vec2 c, float r, float width) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; };
}
// Moves the edge outwards by `by`, and therefore also into holes: a hole of radius 0.08 grown by
// 0.035 keeps a radius of 0.045.
Sdf Grow(Sdf a, float by) {
  return [=](vec2 p) { return a(p) - by; };
}
// A heart of the given half-width, centred at c.
Sdf Heart(vec2 c, float s) {
  // Two discs form the lobes and a triangle the point; the triangle's top edge runs through the
  // discs, so no gap shows. The lobes reach 1.05 * s to each side.
  return Union(Union(Circle(c + vec2(-0.5f, 0.25f) * s, 0.55f * s), Circle(c + vec2(0.5f, 0.25f) * s, 0.55f * s)),
               Polygon({c + vec2(-1.02f, 0.05f) * s, c + vec2(1.02f, 0.05f) * s, c + vec2(0, -1.05f) * s}));
}

// ---- the canvas ----
struct Picture {
  // Pixels are stored row by row from the top, and start fully transparent.
  int w, h;
  std::vector<Rgba> px;
  Picture(int width, int height)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

  // Paints `shape` in `c`, smoothed over about one pixel, "over" what is there.
  void Fill(const Sdf& shape, Rgba c) {
    // One pixel's side in unit coordinates: 1/160 = 0.00625 for an icon. Distances become pixels
    // through this single number, which fits the square pictures drawn here.
    const float pixel = 1.0f / static_cast<float>(std::max(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Samples the pixel's centre and flips y, because row 0 is the top while shapes have y
        // pointing up. In a 160-pixel icon, row 0 samples y = 0.996875.
        const vec2 p((x + 0.5f) / w, 1.0f - (y + 0.5f) / h);
        // Coverage falls from 1 to 0 between half a pixel inside the edge and half a pixel
        // outside. A centre exactly on the edge gets 0.5; a quarter pixel outside, 0.25.
        const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f) * c.a;
        // Besides saving work, this guarantees that `a` below is above zero before it is divided
        // by.
        if (cover <= 0) continue;
        Rgba& d = px[static_cast<std::size_t>(y) * w + x];
        // Colours are weighted by their alpha and divided back out, so the black of an empty pixel
        // does not tint the edge: white at coverage 0.5 over nothing stays pure white with alpha
        // 0.5.
        const float a = cover + d.a * (1 - cover);
        d.r = (c.r * cover + d.r * d.a * (1 - cover)) / a;
        d.g = (c.g * cover + d.g * d.a * (1 - cover)) / a;
        d.b = (c.b * cover + d.b * d.a * (1 - cover)) / a;
        d.a = a;
      }
  }
  // A shape with a dark outline of `outline` units round it: the house style of every icon.
  void Outlined(const Sdf& shape, Rgba c, float outline = 0.035f, Rgba line = Hex(0x33245A)) {
    // The larger silhouette goes first and the shape covers its middle, leaving only the rim. The
    // outline adds to the shape's size, so shape and outline together must stay within 0..1 or
    // they are cut off.
    Fill(Grow(shape, outline), line);
    Fill(shape, c);
  }

  // Returns false when the PNG cannot be written. Channels are clamped and rounded to the nearest
  // byte, so 0.5 becomes 128.
  bool Save(const std::filesystem::path& file) const {
    std::vector<unsigned char> bytes(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
      const Rgba& c = px[i];
      bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    // The last argument is the length of a row in bytes: four per pixel, with no padding.
    return stbi_write_png(file.string().c_str(), w, h, 4, bytes.data(), w * 4) != 0;
  }
};

// ---- palette ----
const Rgba kInk = Hex(0x33245A);
// The ink colour above is also spelled out as the default line colour of Outlined, so a change to
// one needs the other.
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kGold = Hex(0xF5C542), kGoldDark = Hex(0xD49A1C), kGoldLight = Hex(0xFFE58A);
const Rgba kGrey = Hex(0xA8A4B3), kGreyDark = Hex(0x7C778A), kGreyLight = Hex(0xD3D0DB);
const Rgba kBlue = Hex(0x3D7DD8), kGreen = Hex(0x3FA34D), kOrange = Hex(0xF08A24), kRed = Hex(0xD64545);
const Rgba kPurple = Hex(0x7B4FC9), kSkin = Hex(0xFFD166);

// Painted from back to front: the face leaves a rim 0.09 wide, and the star lies on top. The
// inactive icon differs only in its colours.
void Coin(Picture& p, Rgba face, Rgba rim, Rgba shine) {
  p.Outlined(Circle({0.5f, 0.5f}, 0.4f), rim);
  p.Fill(Circle({0.5f, 0.5f}, 0.31f), face);
  p.Fill(Star({0.5f, 0.5f}, 0.2f, 0.09f, 5), shine);
}

// ---- faculties: a colour and a symbol each, so a faculty is told by its shape as well ----
// The colours are the students' body colours (content/assets/Student*.json), chosen to stay apart
// for the common colour-vision deficiencies; the symbols are four outlines that differ at a
// glance even at a few pixels: a crescent moon, a lily pad, a sun and a flame.
struct Faculty {
  const char* name;
  Rgba colour;
  Sdf (*symbol)(vec2 c, float s);  // centred at c, about s across
};

// The bite is shifted up and right far enough to break through the disc's rim, which opens the
// crescent; its thickest part, about 0.39 * s, is at the lower left.
Sdf Moon(vec2 c, float s) { return Minus(Circle(c, 0.5f * s), Circle(c + vec2(0.24f, 0.16f) * s, 0.4f * s)); }
// The notch starts near the centre and its far corners lie outside the disc, so it cuts right
// through the rim.
Sdf LilyPad(vec2 c, float s) {
  return Minus(Circle(c, 0.48f * s), Polygon({c + vec2(0.02f, -0.02f) * s, c + vec2(0.2f, 0.6f) * s,
                                              c + vec2(0.6f, 0.6f) * s, c + vec2(0.6f, 0.2f) * s}));
}
// With their round ends, the rays run from 0.31 * s to 0.52 * s, just clear of the disc at 0.3 *
// s.
Sdf Sun(vec2 c, float s) {
  Sdf sun = Circle(c, 0.3f * s);
  for (int i = 0; i < 8; ++i) {
    const float a = kPi * static_cast<float>(i) / 4;
    const vec2 d(std::cos(a), std::sin(a));
    // Union copies the sun built so far, so assigning the result back to the same variable does
    // not make the shape refer to itself.
    sun = Union(sun, Segment(c + d * 0.36f * s, c + d * 0.47f * s, 0.05f * s));
  }
  return sun;
}
Sdf Flame(vec2 c, float s) {
  const Sdf body = Union(Circle(c + vec2(0, -0.22f) * s, 0.28f * s),
                         Polygon({c + vec2(-0.27f, -0.14f) * s, c + vec2(-0.1f, 0.22f) * s, c + vec2(0.04f, 0.56f) * s,
                                  c + vec2(0.14f, 0.2f) * s, c + vec2(0.27f, -0.14f) * s}));
  // Two side flames of unequal height, whose bases overlap the body so that all parts share one
  // outline.
  const Sdf tongues =
      Union(Polygon({c + vec2(-0.27f, -0.24f) * s, c + vec2(-0.4f, 0.24f) * s, c + vec2(-0.06f, -0.02f) * s}),
            Polygon({c + vec2(0.27f, -0.24f) * s, c + vec2(0.38f, 0.14f) * s, c + vec2(0.06f, -0.02f) * s}));
  return Union(body, tongues);
}

// The sprite list picks these by index, so the order must match the names there: entry 0 serves
// bg_blue, faculty_blue and symbol_blue.
const Faculty kFaculties[] = {{"blue", Hex(0x3568D4), Moon},
                              {"green", Hex(0x52BA84), LilyPad},
                              {"orange", Hex(0xF7A024), Sun},
                              {"red", Hex(0xAE2F2F), Flame}};

// A speech-bubble background: a disc with a tail at the bottom, in `c`, with a white rim.
Sdf BubbleShape() {
  // The tail's top edge lies inside the disc, so the two join without a seam. The tip at y = 0.06
  // leaves room for the 0.05 that Bubble adds around the shape.
  return Union(Circle({0.5f, 0.56f}, 0.38f), Polygon({{0.4f, 0.25f}, {0.6f, 0.25f}, {0.5f, 0.06f}}));
}
void Bubble(Picture& p, Rgba c) {
  const Sdf shape = BubbleShape();
  p.Fill(Grow(shape, 0.05f), kInk);
  p.Fill(Grow(shape, 0.02f), kWhite);
  p.Fill(shape, c);
}
// A faculty's bubble: its colour, and its symbol on a white badge on the rim (the wish's icon
// covers the middle).
void FacultyBubble(Picture& p, const Faculty& f) {
  Bubble(p, f.colour);
  // Placed so that the badge, 0.17 in radius, still fits the picture: it reaches x = 0.97 and y =
  // 0.99.
  const vec2 badge(0.8f, 0.82f);
  p.Fill(Circle(badge, 0.17f), kInk);
  p.Fill(Circle(badge, 0.14f), kWhite);
  p.Fill(f.symbol(badge, 0.2f), kInk);
}

// A crest for a faculty: a shield in its colour with its symbol in white.
void Crest(Picture& p, const Faculty& f) {
  const Sdf shield = Polygon({{0.18f, 0.86f}, {0.82f, 0.86f}, {0.82f, 0.45f}, {0.5f, 0.08f}, {0.18f, 0.45f}});
  p.Outlined(shield, f.colour, 0.04f);
  // Shades the right half with black at 12% alpha, which scales the colour there by 0.88 and
  // leaves it opaque. It must come before the symbol, which would otherwise be shaded too.
  p.Fill(Polygon({{0.5f, 0.86f}, {0.82f, 0.86f}, {0.82f, 0.45f}, {0.5f, 0.08f}}), Rgba{0, 0, 0, 0.12f});
  p.Outlined(f.symbol({0.5f, 0.55f}, 0.42f), kWhite, 0.025f);
}

// A faculty's symbol alone, white with a dark outline on a disc of its colour: the badge students
// wear and rooms show on the floor and the flag.
void Symbol(Picture& p, const Faculty& f) {
  p.Outlined(Circle({0.5f, 0.5f}, 0.44f), f.colour, 0.04f);
  p.Outlined(f.symbol({0.5f, 0.5f}, 0.56f), kWhite, 0.03f);
}

void Face(Picture& p) { p.Outlined(Circle({0.5f, 0.5f}, 0.4f), kSkin); }

// `name` becomes the PNG's file name and, for stretchable pieces, the key in Sprites.json. `draw`
// receives an empty square picture of `size` pixels.
struct Sprite {
  const char* name;
  int size;
  std::function<void(Picture&)> draw;
  int slice = 0;  // nine-slice border in pixels (0: stretched whole)
};

std::vector<Sprite> Sprites() {
  return {
      // ---- money, keys, level ----
      {"MoneyIcon", kIcon, [](Picture& p) { Coin(p, kGold, kGoldDark, kGoldLight); }},
      {"MoneyIconInactive", kIcon, [](Picture& p) { Coin(p, kGrey, kGreyDark, kGreyLight); }},
      {"KeyIcon", kIcon,
       [](Picture& p) {
         // All parts are joined before outlining, so one line runs round the whole key; outlining
         // them one by one would draw lines across the joints. The hole is cut from the head
         // alone.
         const Sdf key = Union(
             Union(Minus(Circle({0.3f, 0.5f}, 0.19f), Circle({0.3f, 0.5f}, 0.08f)), Box({0.6f, 0.5f}, {0.27f, 0.055f})),
             Union(Box({0.8f, 0.4f}, {0.05f, 0.09f}), Box({0.66f, 0.41f}, {0.04f, 0.07f})));
         p.Outlined(key, kGold);
       }},
      {"LevelStar", kIcon,
       [](Picture& p) {
         p.Outlined(Star({0.5f, 0.48f}, 0.44f, 0.21f, 5), kPurple, 0.04f);
       }},
      {"Followers", kIcon,
       [](Picture& p) {
         p.Outlined(Union(Circle({0.5f, 0.68f}, 0.16f), Box({0.5f, 0.25f}, {0.27f, 0.17f}, 0.15f)), kBlue);
       }},
      // ---- plate bars ----
      {"PlateFill", kIcon,
       [](Picture& p) {
         p.Fill(Ring({0.5f, 0.5f}, 0.42f, 0.13f), Hex(0x4CC35A));
       }},
      {"PlateFillRed", kIcon,
       [](Picture& p) {
         p.Fill(Ring({0.5f, 0.5f}, 0.42f, 0.13f), kRed);
       }},
      // ---- wishes: icons over the bubble backgrounds ----
      {"icon_room", kIcon,
       [](Picture& p) {
         p.Outlined(Polygon({{0.3f, 0.18f}, {0.3f, 0.78f}, {0.7f, 0.78f}, {0.7f, 0.18f}}), Hex(0xA0673A));
         p.Fill(Box({0.5f, 0.5f}, {0.13f, 0.22f}), Hex(0x6E4426));
         p.Fill(Circle({0.6f, 0.46f}, 0.035f), kGold);
       }},
      {"icon_cooking", kIcon,
       [](Picture& p) {
         p.Outlined(Union(Circle({0.5f, 0.4f}, 0.27f), Box({0.5f, 0.62f}, {0.33f, 0.05f}, 0.04f)), Hex(0x4A4458));
         p.Outlined(Circle({0.42f, 0.8f}, 0.06f), kGreen, 0.02f);
         p.Outlined(Circle({0.6f, 0.86f}, 0.045f), kGreen, 0.02f);
       }},
      {"icon_eating", kIcon,
       [](Picture& p) {
         p.Outlined(Union(Circle({0.4f, 0.42f}, 0.24f), Circle({0.6f, 0.42f}, 0.24f)), kRed);
         p.Outlined(Segment({0.5f, 0.62f}, {0.54f, 0.8f}, 0.03f), Hex(0x6E4426), 0.02f);
         p.Outlined(Polygon({{0.56f, 0.72f}, {0.78f, 0.86f}, {0.7f, 0.7f}}), kGreen, 0.02f);
       }},
      {"icon_flying", kIcon,
       [](Picture& p) {
         p.Outlined(Segment({0.2f, 0.8f}, {0.62f, 0.38f}, 0.04f), Hex(0xA0673A));
         p.Outlined(
             Polygon({{0.55f, 0.45f}, {0.68f, 0.32f}, {0.9f, 0.18f}, {0.78f, 0.1f}, {0.6f, 0.2f}, {0.48f, 0.38f}}),
             kGold);
       }},
      {"icon_fight", kIcon,
       [](Picture& p) {
         p.Outlined(
             Polygon({{0.58f, 0.92f}, {0.26f, 0.46f}, {0.48f, 0.46f}, {0.4f, 0.08f}, {0.76f, 0.56f}, {0.54f, 0.56f}}),
             kGold);
       }},
      {"icon_exit", kIcon,
       [](Picture& p) {
         p.Outlined(Polygon({{0.16f, 0.4f},
                             {0.52f, 0.4f},
                             {0.52f, 0.22f},
                             {0.86f, 0.5f},
                             {0.52f, 0.78f},
                             {0.52f, 0.6f},
                             {0.16f, 0.6f}}),
                    kGreen);
       }},
      {"bg_blue", kIcon, [](Picture& p) { FacultyBubble(p, kFaculties[0]); }},
      {"bg_green", kIcon, [](Picture& p) { FacultyBubble(p, kFaculties[1]); }},
      {"bg_orange", kIcon, [](Picture& p) { FacultyBubble(p, kFaculties[2]); }},
      {"bg_red", kIcon, [](Picture& p) { FacultyBubble(p, kFaculties[3]); }},
      {"bg_activity", kIcon, [](Picture& p) { Bubble(p, Hex(0xF4EFE6)); }},
      {"bg_exit", kIcon, [](Picture& p) { Bubble(p, Hex(0xFFE9A8)); }},
      // ---- emojis ----
      {"emoji_happy", kIcon,
       [](Picture& p) {
         Face(p);
         p.Fill(Circle({0.38f, 0.58f}, 0.045f), kInk);
         p.Fill(Circle({0.62f, 0.58f}, 0.045f), kInk);
         // The box removes everything above y = 0.48, leaving the lower arc of the ring as a
         // smile.
         p.Fill(Minus(Ring({0.5f, 0.5f}, 0.2f, 0.05f), Box({0.5f, 0.62f}, {0.3f, 0.14f})), kInk);
       }},
      {"emoji_love", kIcon,
       [](Picture& p) {
         Face(p);
         p.Fill(Heart({0.37f, 0.58f}, 0.08f), kRed);
         p.Fill(Heart({0.63f, 0.58f}, 0.08f), kRed);
         p.Fill(Minus(Ring({0.5f, 0.48f}, 0.16f, 0.045f), Box({0.5f, 0.58f}, {0.3f, 0.12f})), kInk);
       }},
      {"emoji_wow", kIcon,
       [](Picture& p) {
         Face(p);
         p.Fill(Circle({0.38f, 0.6f}, 0.05f), kInk);
         p.Fill(Circle({0.62f, 0.6f}, 0.05f), kInk);
         p.Fill(Box({0.5f, 0.33f}, {0.07f, 0.09f}, 0.07f), kInk);
       }},
      // ---- faculty and level-up previews ----
      {"faculty_blue", kIcon, [](Picture& p) { Crest(p, kFaculties[0]); }},
      {"faculty_green", kIcon, [](Picture& p) { Crest(p, kFaculties[1]); }},
      {"faculty_orange", kIcon, [](Picture& p) { Crest(p, kFaculties[2]); }},
      {"faculty_red", kIcon, [](Picture& p) { Crest(p, kFaculties[3]); }},
      {"symbol_blue", kIcon, [](Picture& p) { Symbol(p, kFaculties[0]); }},
      {"symbol_green", kIcon, [](Picture& p) { Symbol(p, kFaculties[1]); }},
      {"symbol_orange", kIcon, [](Picture& p) { Symbol(p, kFaculties[2]); }},
      {"symbol_red", kIcon, [](Picture& p) { Symbol(p, kFaculties[3]); }},
      {"preview_speed", kIcon,
       [](Picture& p) {
         p.Outlined(Circle({0.5f, 0.5f}, 0.42f), Hex(0x9ED8F0));
         p.Outlined(
             Polygon({{0.56f, 0.86f}, {0.3f, 0.48f}, {0.48f, 0.48f}, {0.42f, 0.14f}, {0.72f, 0.56f}, {0.54f, 0.56f}}),
             kGold, 0.03f);
       }},
      {"preview_capacity", kIcon,
       [](Picture& p) {
         p.Outlined(Circle({0.5f, 0.5f}, 0.42f), Hex(0xC9E7C4));
         p.Outlined(Union(Circle({0.36f, 0.6f}, 0.1f), Box({0.36f, 0.34f}, {0.15f, 0.1f}, 0.09f)), kBlue, 0.03f);
         // Drawn second, so this figure stands in front where the two bodies overlap.
         p.Outlined(Union(Circle({0.64f, 0.6f}, 0.1f), Box({0.64f, 0.34f}, {0.15f, 0.1f}, 0.09f)), kOrange, 0.03f);
       }},
      // ---- marks ----
      {"Lock", kIcon,
       [](Picture& p) {
         p.Outlined(Minus(Box({0.5f, 0.62f}, {0.2f, 0.22f}, 0.2f), Box({0.5f, 0.6f}, {0.11f, 0.16f}, 0.11f)), kGrey);
         // The body must follow the shackle, because it hides the shackle's closed lower end.
         p.Outlined(Box({0.5f, 0.36f}, {0.28f, 0.22f}, 0.06f), kGold);
         p.Fill(Box({0.5f, 0.34f}, {0.035f, 0.08f}, 0.03f), kInk);
       }},
      {"Check", kIcon,
       [](Picture& p) {
         // Both strokes end at the same point, where their round ends form a smooth elbow.
         p.Outlined(Union(Segment({0.22f, 0.5f}, {0.42f, 0.28f}, 0.07f), Segment({0.42f, 0.28f}, {0.8f, 0.74f}, 0.07f)),
                    kGreen);
       }},
      {"Dot", kIcon,
       [](Picture& p) {
         p.Outlined(Circle({0.5f, 0.5f}, 0.22f), kWhite, 0.06f);
       }},
      {"Full", kIcon,
       [](Picture& p) {
         p.Outlined(Circle({0.5f, 0.5f}, 0.4f), kRed);
         p.Fill(Box({0.5f, 0.58f}, {0.06f, 0.17f}, 0.05f), kWhite);
         p.Fill(Circle({0.5f, 0.29f}, 0.065f), kWhite);
       }},
      {"NoSeat", kIcon,
       [](Picture& p) {
         p.Outlined(Circle({0.5f, 0.5f}, 0.4f), kWhite);
         p.Fill(Union(Box({0.44f, 0.62f}, {0.05f, 0.16f}), Box({0.52f, 0.45f}, {0.13f, 0.04f})), Hex(0xA0673A));
         p.Fill(Union(Box({0.4f, 0.33f}, {0.03f, 0.1f}), Box({0.62f, 0.33f}, {0.03f, 0.1f})), Hex(0xA0673A));
         p.Fill(Minus(Ring({0.5f, 0.5f}, 0.36f, 0.07f), Circle({2, 2}, 0.1f)), kRed);
         p.Fill(Segment({0.26f, 0.26f}, {0.74f, 0.74f}, 0.035f), kRed);
       }},
      {"Music", kIcon,
       [](Picture& p) {
         p.Outlined(Union(Union(Circle({0.34f, 0.28f}, 0.11f), Circle({0.7f, 0.36f}, 0.11f)),
                          Union(Union(Box({0.42f, 0.56f}, {0.035f, 0.28f}), Box({0.78f, 0.64f}, {0.035f, 0.28f})),
                                Polygon({{0.39f, 0.84f}, {0.81f, 0.92f}, {0.81f, 0.8f}, {0.39f, 0.72f}}))),
                    kWhite);
       }},
      // ---- arrows ----
      {"Pointer", kIcon,
       [](Picture& p) {
         p.Outlined(Polygon({{0.5f, 0.92f},
                             {0.86f, 0.42f},
                             {0.62f, 0.42f},
                             {0.62f, 0.1f},
                             {0.38f, 0.1f},
                             {0.38f, 0.42f},
                             {0.14f, 0.42f}}),
                    kGold, 0.04f);
       }},
      {"ArrowDown", kIcon,
       [](Picture& p) {
         // The same outline as Pointer with y replaced by 1 - y; change both together to keep them
         // a pair.
         p.Outlined(Polygon({{0.5f, 0.08f},
                             {0.86f, 0.58f},
                             {0.62f, 0.58f},
                             {0.62f, 0.9f},
                             {0.38f, 0.9f},
                             {0.38f, 0.58f},
                             {0.14f, 0.58f}}),
                    kGold, 0.04f);
       }},
      // ---- stretchable pieces (nine-slice) ----
      {"Panel", kSlice,
       [](Picture& p) {
         // The corner curve ends 0.33 * 96, about 32 pixels, from the side, within the border of
         // 40. A border must stay below half of the 96 pixels so that a middle is left to stretch.
         p.Fill(Box({0.5f, 0.5f}, {0.47f, 0.47f}, 0.3f), kInk);
         p.Fill(Box({0.5f, 0.5f}, {0.43f, 0.43f}, 0.26f), kWhite);
       },
       40},
      {"Button", kSlice,
       [](Picture& p) {
         p.Fill(Box({0.5f, 0.5f}, {0.47f, 0.47f}, 0.3f), kInk);
         p.Fill(Box({0.5f, 0.5f}, {0.42f, 0.42f}, 0.25f), Hex(0xC8C8C8));
         // The white face starts at y = 0.2 and the grey below it at 0.08, so a grey lip of about
         // 11.5 pixels shows along the bottom.
         p.Fill(Box({0.5f, 0.56f}, {0.42f, 0.36f}, 0.25f), kWhite);
       },
       40},
      {"Pill", kSlice,
       [](Picture& p) {
         // The rounding equals the half height, so both ends are half circles. They end about 31
         // pixels in, and the border of 46 leaves a 4-pixel middle.
         p.Fill(Box({0.5f, 0.5f}, {0.48f, 0.3f}, 0.3f), kWhite);
       },
       46},
      {"Round", kSlice,
       [](Picture& p) {
         p.Fill(Box({0.5f, 0.5f}, {0.48f, 0.48f}, 0.2f), kWhite);
       },
       24},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : MAGICSCHOOL_CONTENT_DIR "/sprites";
  // Creates missing parent folders too and accepts an existing one. It has to precede the
  // manifest, since opening a file does not create its folder.
  std::filesystem::create_directories(folder);
  std::ofstream manifest(folder / "Sprites.json");
  // The file begins with // lines, so whatever reads it must accept comments in JSON.
  manifest << "// Written by magicschool-make-sprites: the stretchable sprites and their nine-slice border in\n"
              "// pixels (the corners keep their size, the edges and the middle stretch). Every other\n"
              "// PNG of this folder is drawn stretched whole.\n{\n";
  bool first = true;
  for (const Sprite& s : Sprites()) {
    Picture p(s.size, s.size);
    s.draw(p);
    const std::filesystem::path file = folder / (std::string(s.name) + ".png");
    // The first failure ends the run with exit code 1; pictures already written stay in the
    // folder.
    if (!p.Save(file)) {
      std::fprintf(stderr, "magicschool-make-sprites: cannot write %s\n", file.string().c_str());
      return 1;
    }
    if (s.slice > 0) {
      // The comma goes before each entry except the first, so none trails after the last, wherever
      // the stretchable pieces stand in the list.
      manifest << (first ? "" : ",\n") << "  \"" << s.name << "\": {\"slice\": " << s.slice << "}";
      first = false;
    }
    std::printf("%s\n", file.string().c_str());
  }
  manifest << "\n}\n";
  // A stream that failed to open stays failed, so this late test still reports it.
  return manifest ? 0 : 1;
}
