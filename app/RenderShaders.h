#pragma once
// GLSL 3.30 sources of the renderer's passes: the sun's shadow map, the sky, the shapes and the
// final picture. Colours arrive as designers wrote them (sRGB) and are lit in linear light; the
// scene target is sRGB, so blending happens in linear light too, and the final pass writes the
// window's pixels encoded again.

namespace app::shaders {

// The engine's camera space is left-handed (x right, y up, z forward) and its projection maps it
// straight to GL clip space (depth -1..1), so nothing is mirrored here: the only GL-side
// consequence is that outward faces show clockwise (glFrontFace(GL_CW)).
#define MAGICSCHOOL_SHAPE_INPUTS                                                                    \
  "layout(location = 0) in vec3 aPosition;\n"                                                       \
  "layout(location = 1) in vec3 aNormal;\n"                                                         \
  "layout(location = 2) in float aCap;\n"                                                           \
  "layout(location = 3) in mat4 iModel;\n"                                                          \
  "layout(location = 7) in vec4 iSize;\n"                                                           \
  "layout(location = 8) in vec4 iColor;\n"                                                          \
  "layout(location = 9) in vec4 iEmissive;\n"                                                       \
  "uniform int uCapsule;\n"                                                                         \
  "vec3 ShapeLocal(out vec3 normalScale) {\n"                                                       \
  "  vec3 size = iSize.xyz;\n"                                                                      \
  "  vec3 local = aPosition * size;\n"                                                              \
  "  normalScale = size;\n"                                                                         \
  "  if (uCapsule != 0) {\n"                                                                        \
  "    /* round ends of the smaller horizontal diameter; the rest of the height is the middle */\n" \
  "    float radius = 0.5 * min(size.x, size.z);\n"                                                 \
  "    local.y = aPosition.y * 2.0 * radius + aCap * max(0.5 * size.y - radius, 0.0);\n"            \
  "    normalScale.y = 2.0 * radius;\n"                                                             \
  "  }\n"                                                                                           \
  "  return local;\n"                                                                               \
  "}\n"

// The screen's encoding of a linear colour with the faint vignette, at `ndc` (-1..1 across the
// picture): what the present pass does, for a picture drawn straight for the screen.
#define MAGICSCHOOL_ENCODED                                                                 \
  "vec3 ToSrgb(vec3 c) {\n"                                                                 \
  "  c = clamp(c, 0.0, 1.0);\n"                                                             \
  "  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));\n" \
  "}\n"                                                                                     \
  "vec3 Encoded(vec3 c, vec2 ndc) { return ToSrgb(c * (1.0 - 0.12 * dot(ndc * 0.7, ndc * 0.7))); }\n"

// Depth seen from the sun. Shapes flagged as casting nothing are moved out of the view.
constexpr const char* kShadowVertex = "#version 330 core\n" MAGICSCHOOL_SHAPE_INPUTS R"(
uniform mat4 uLightViewProjection;
void main() {
  vec3 normalScale;
  vec3 local = ShapeLocal(normalScale);
  int flags = int(iSize.w + 0.5);
  gl_Position = (flags & 2) != 0 ? vec4(2.0, 2.0, 2.0, 1.0) : uLightViewProjection * (iModel * vec4(local, 1.0));
}
)";

constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

constexpr const char* kShapeVertex = "#version 330 core\n" MAGICSCHOOL_SHAPE_INPUTS R"(
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmissive;
flat out int vFlags;
vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }
void main() {
  vec3 normalScale;
  vec3 local = ShapeLocal(normalScale);
  vec4 world = iModel * vec4(local, 1.0);
  vNormal = mat3(iModel) * (aNormal / max(abs(normalScale), vec3(1e-4)));
  vWorld = world.xyz;
  vColor = vec4(ToLinear(iColor.rgb), iColor.a);
  vEmissive = ToLinear(iEmissive.rgb);
  vFlags = int(iSize.w + 0.5);
  gl_Position = uViewProjection * world;
}
)";

// Light: warm sky and cool ground ambient by the normal's tilt, the sun through a filtered
// shadow map, a rim on characters, a generated speckle on the ground, then fog towards the sky's
// horizon colour. Built with SHADOW_TAPS (4, 1 or 0: no shadows), GROUND_DETAIL (1 or 0) and
// ENCODED_OUTPUT (1: written encoded for the screen, with the present pass's vignette) defined
// after the version line: the render quality's variants.
constexpr const char* kShapeFragment = MAGICSCHOOL_ENCODED R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmissive;
flat in int vFlags;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uRimColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start distance, density
uniform mat4 uLightViewProjection;
uniform float uShadowTexel;  // world units of one shadow texel
uniform sampler2DShadow uShadowMap;
uniform sampler2D uGroundNoise;
uniform vec2 uTargetSize;  // the scene target's pixels, for the vignette of an encoded picture
out vec4 fragColor;

// Four taps on a rotated square; each is itself a 2×2 filtered comparison (linear filtering of
// the depth texture), so the edge blends over about five texels.
#if SHADOW_TAPS == 4
const vec2 kTaps[4] = vec2[](vec2(-0.4, -1.1), vec2(1.1, -0.4), vec2(0.4, 1.1), vec2(-1.1, 0.4));
#endif

#if SHADOW_TAPS > 0
float Sunlit(vec3 n, float facing) {
  // Moved a little along the normal (more on grazing faces) so surfaces do not shadow themselves.
  vec3 p = vWorld + n * uShadowTexel * (1.5 + 2.0 * (1.0 - facing));
  vec4 s = uLightViewProjection * vec4(p, 1.0);
  vec3 c = s.xyz / s.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 4
  vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) lit += texture(uShadowMap, vec3(c.xy + kTaps[i] * texel * 1.6, c.z));
  return lit / 4.0;
#else
  return texture(uShadowMap, c);
#endif
}
#else
float Sunlit(vec3 n, float facing) { return 1.0; }
#endif

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = uEye - vWorld;
  float distance = length(toEye);
  vec3 v = toEye / max(distance, 1e-4);
  vec3 albedo = vColor.rgb;

  bool character = (vFlags & 1) != 0;
  if (GROUND_DETAIL != 0 && !character && n.y > 0.9 && vWorld.y < 0.35) {
    // Broad patches (a little warmer where lighter, as sun-dried lawn) under a fine speckle.
    float patches = texture(uGroundNoise, vWorld.xz * 0.035).r;
    float speckle = texture(uGroundNoise, vWorld.xz * 0.37).r;
    albedo *= (0.76 + 0.48 * patches) * (0.9 + 0.2 * speckle);
    albedo.r *= 0.9 + 0.25 * patches;
    // The lawn (green-led colours on the ground itself, below room floors) gets soft mowing
    // stripes, 3 m wide, across the campus.
    if (vWorld.y < 0.01 && albedo.g > 1.3 * albedo.r && albedo.g > 1.3 * albedo.b) {
      float band = smoothstep(0.3, 0.7, abs(fract(vWorld.x / 6.0) * 2.0 - 1.0));
      albedo *= mix(0.9, 1.08, band);
    }
  }

  float facing = max(dot(n, uToLight), 0.0);
  float sun = facing > 0.0 ? facing * Sunlit(n, facing) : 0.0;
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
  vec3 color = albedo * (ambient + uSunColor * sun) + vEmissive;
  if (character) color += uRimColor * pow(1.0 - max(dot(n, v), 0.0), 3.0);

  float fog = 1.0 - exp(-pow(max(distance - uFog.x, 0.0) * uFog.y, 2.0));
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
#if ENCODED_OUTPUT
  fragColor.rgb = Encoded(fragColor.rgb, gl_FragCoord.xy / uTargetSize * 2.0 - 1.0);
#endif
}
)";

// A full-screen triangle at the far plane; `vNdc` is the pixel's place on screen, -1..1.
constexpr const char* kScreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky, drawn after the solid shapes where they left the far plane: zenith blue down to a warm pale horizon, by the
// view ray's height. Built with ENCODED_OUTPUT defined after the version line, as the shapes are.
constexpr const char* kSkyFragment = MAGICSCHOOL_ENCODED R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = clamp(ray.y, -0.2, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, smoothstep(-0.05, 0.6, up)), 1.0);
#if ENCODED_OUTPUT
  fragColor.rgb = Encoded(fragColor.rgb, vNdc);
#endif
}
)";

// The scene target (linear light, read through its sRGB decoding) onto the window, encoded for
// the screen, with a faint vignette.
constexpr const char* kPresentFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uScene;
out vec4 fragColor;
vec3 ToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
void main() {
  vec3 c = texture(uScene, vNdc * 0.5 + 0.5).rgb;
  float vignette = 1.0 - 0.12 * dot(vNdc * 0.7, vNdc * 0.7);
  fragColor = vec4(ToSrgb(c * vignette), 1.0);
}
)";

#undef MAGICSCHOOL_SHAPE_INPUTS
#undef MAGICSCHOOL_ENCODED

}  // namespace app::shaders
