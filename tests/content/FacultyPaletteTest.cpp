// The faculties' colours stay apart for players with the common colour-vision deficiencies. Each
// family of faculty materials (the students' bodies, their coats and the rooms' flags, the rooms'
// floors) is seen through the simulation of protanopia, deuteranopia and tritanopia of Machado,
// Oliveira and Fernandes (2009) at full severity, applied in linear RGB, and every two faculties of
// a family must then differ by at least kMinDistance in CIEDE2000. The symbols tell the faculties
// apart too; this keeps the colour a help rather than a trap.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Content/ContentLoader.h"

namespace {

using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Five times the just-noticeable difference (about 2): colours that read as different at a glance
// on a small object, not only side by side.
constexpr double kMinDistance = 10.0;
constexpr double kPi = 3.14159265358979323846;

struct Vision {
  const char* name;
  Matrix simulation;  // linear RGB to linear RGB
};
const Vision kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

const char* const kFaculties[] = {"Blue", "Green", "Orange", "Red"};
// The asset families that carry a faculty's colour: <Family><Faculty>.json.
const char* const kFamilies[] = {"Student", "Coat", "Floor"};

double Deg(double radians) { return radians * 180 / kPi; }
double Rad(double degrees) { return degrees * kPi / 180; }

std::optional<Rgb> ParseHex(const std::string& text) {
  unsigned r, g, b;
  if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) return std::nullopt;
  return Rgb{r / 255.0, g / 255.0, b / 255.0};
}

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb Simulate(const Matrix& m, const Rgb& linear) {
  Rgb out{};
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2], 0.0, 1.0);
  return out;
}

// Linear sRGB to CIELAB, D65 white.
Lab ToLab(const Rgb& c) {
  const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
  const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
  const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 841.0 / 108 + 4.0 / 29; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 (Sharma, Wu and Dalal 2005, with their notes on hue angles).
double Ciede2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
  const double cMean7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
  const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
  auto hue = [](double b, double a) { return a == 0 && b == 0 ? 0.0 : std::fmod(Deg(std::atan2(b, a)) + 360, 360); };
  const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
  const bool grey = c1p * c2p == 0;
  double dh = grey ? 0 : h2 - h1;
  if (dh > 180) dh -= 360;
  if (dh < -180) dh += 360;
  const double dL = q[0] - p[0], dC = c2p - c1p, dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
  const double lMean = (p[0] + q[0]) / 2, cMean = (c1p + c2p) / 2;
  double hMean = h1 + h2;
  if (!grey) hMean = std::abs(h1 - h2) <= 180 ? hMean / 2 : (hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2);
  const double t = 1 - 0.17 * std::cos(Rad(hMean - 30)) + 0.24 * std::cos(Rad(2 * hMean)) +
                   0.32 * std::cos(Rad(3 * hMean + 6)) - 0.20 * std::cos(Rad(4 * hMean - 63));
  const double turn = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sc = 1 + 0.045 * cMean, sh = 1 + 0.015 * cMean * t;
  const double rt = -std::sin(Rad(2 * turn)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double Distance(const Vision& vision, const Rgb& a, const Rgb& b) {
  auto seen = [&](const Rgb& c) {
    return ToLab(Simulate(vision.simulation, {ToLinear(c[0]), ToLinear(c[1]), ToLinear(c[2])}));
  };
  return Ciede2000(seen(a), seen(b));
}

// The `_color` of a shipped material asset, or nothing (with the reason in `error`).
std::optional<Rgb> MaterialColour(const std::string& asset, std::string& error) {
  const std::filesystem::path file = engine::ContentLoader::DefaultRoot() / "assets" / (asset + ".json");
  std::ifstream in(file);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
  if (doc.is_discarded() || !doc.contains("fields") || !doc["fields"].contains("_color") ||
      !doc["fields"]["_color"].is_string()) {
    error = file.string() + ": no \"_color\" string in \"fields\"";
    return std::nullopt;
  }
  std::optional<Rgb> colour = ParseHex(doc["fields"]["_color"].get<std::string>());
  if (!colour) error = file.string() + ": \"_color\" is not #RRGGBB";
  return colour;
}

}  // namespace

// The colour difference the palette check stands on, against published CIEDE2000 test pairs.
TEST(FacultyPalette, ColourDifferenceMatchesPublishedPairs) {
  struct Pair {
    Lab a, b;
    double expected;
  };
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
      {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},   // hues on either side of 0
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},  // hue mean across 360
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},  // the rotation term
      {{50, 0, 0}, {50, -1, 2}, 2.3669},                                   // one grey
  };
  for (const Pair& p : pairs) EXPECT_NEAR(Ciede2000(p.a, p.b), p.expected, 1e-4) << p.expected;
}

// The simulation bites: pairs that differ plainly in normal vision all but merge for one
// deficiency (a green and an orange for protanopia, the same green and a red for deuteranopia, a
// blue and a teal for tritanopia).
TEST(FacultyPalette, SimulationMergesTheKnownConfusions) {
  const Rgb green = *ParseHex("#3FA65A"), orange = *ParseHex("#EE8A2E"), red = *ParseHex("#D9463D");
  const Rgb blue = *ParseHex("#3D7BD9"), teal = *ParseHex("#2E9C9C");
  struct Case {
    Rgb a, b;
    const Vision& vision;
  };
  for (const Case& c :
       {Case{green, orange, kVisions[1]}, Case{green, red, kVisions[2]}, Case{blue, teal, kVisions[3]}}) {
    EXPECT_GT(Distance(kVisions[0], c.a, c.b), 2 * kMinDistance) << c.vision.name;
    EXPECT_LT(Distance(c.vision, c.a, c.b), kMinDistance) << c.vision.name;
  }
}

TEST(FacultyPalette, FacultiesStayApartForEveryVision) {
  for (const char* family : kFamilies) {
    Rgb colours[std::size(kFaculties)];
    bool read = true;
    for (std::size_t i = 0; i < std::size(kFaculties); ++i) {
      std::string error;
      const std::optional<Rgb> colour = MaterialColour(std::string(family) + kFaculties[i], error);
      if (!colour) {
        ADD_FAILURE() << error;
        read = false;
        continue;
      }
      colours[i] = *colour;
    }
    if (!read) continue;
    for (const Vision& vision : kVisions)
      for (std::size_t i = 0; i < std::size(kFaculties); ++i)
        for (std::size_t j = i + 1; j < std::size(kFaculties); ++j)
          EXPECT_GE(Distance(vision, colours[i], colours[j]), kMinDistance)
              << family << kFaculties[i] << " and " << family << kFaculties[j] << " under " << vision.name;
  }
}
