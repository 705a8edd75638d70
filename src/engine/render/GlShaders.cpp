#include "engine/render/GlShaders.h"

namespace df::glsl {

std::string Prefix(bool gles) {
  if (gles)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

// Shared by every shader that writes the lit picture: linear light in, display value out.
// uGradeMatrix is the linear step (white balance, exposure, saturation); the encoder is
// the cheap fit of the sRGB curve that EncodeSrgbFast mirrors on the CPU; uGradeScale and
// uGradeOffset are the display step (contrast, lift).
const char* const kGrade = R"(
uniform mat3 uGradeMatrix;
uniform vec3 uGradeScale;
uniform vec3 uGradeOffset;
vec3 EncodeSrgb(vec3 linear) {
  vec3 x = clamp(linear, 0.0, 1.0);
  vec3 s = sqrt(x);
  vec3 q = sqrt(s);
  return 1.7915309 * s - 0.23226128 * q + x * (0.43225298 * s - 0.98341667);
}
vec3 Graded(vec3 linear) {
  return EncodeSrgb(uGradeMatrix * linear) * uGradeScale + uGradeOffset;
}
)";

// Instanced model matrix in attributes 3..6. The lit shaders are compiled per variant: the
// renderer prepends LIT_BASE_MAP, LIT_UNLIT, LIT_SHADOWS, LIT_FOG, LIT_PER_VERTEX and
// LIT_POINTS (0..4), so no fragment pays for a branch its material or frame never takes. A
// software rasteriser runs every fragment on the CPU, where a skipped branch is real time.
//
// The sun is lit per vertex: scenery is flat-faced boxes, where that is exact, and
// characters are small on screen. Each fragment then reads five varyings (sun factor, fog
// depth, shadow position) plus the texture coordinate, and runs no normalise. Point
// lights fall off across a face, so their variants keep the normal and position per
// fragment. A skinned variant replaces ModelPose with its bone blend; the rest is shared.
//
// LIT_PER_VERTEX shades whole vertices (shadow, points, fog and grade included) and leaves
// the fragment one colour to copy. It is for meshes of fine triangles, such as characters:
// a triangle there covers a pixel or two, so per-vertex shading looks the same, while a CPU
// rasteriser shades a whole 4x4 block for every such triangle it touches.
const char* const kLitShade = R"(
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // x: 1 / (end - start), y: end / (end - start)
#if LIT_POINTS > 0
uniform vec3 uPointPos[LIT_POINTS];
uniform vec3 uPointColor[LIT_POINTS];
uniform float uPointInvRange[LIT_POINTS];
#endif
// The display colour of a surface point. `sun` is its N.L for the sun, `n` its normal
// turned to the seen side (used by point lights only).
vec4 Shade(vec4 albedo, float sun, vec3 shadowPos, float fogDepth, vec3 worldPos, vec3 n) {
  vec3 color = albedo.rgb;
#if !LIT_UNLIT
#if LIT_SHADOWS
  // One filtered compare. The map's outer texels are never drawn, so a lookup past its
  // edge reads empty; past its far plane the reference is held at the plane.
  float lit = texture(uShadowMap, vec3(shadowPos.xy, min(shadowPos.z, 1.0)));
  sun *= 1.0 - uShadowStrength * (1.0 - lit);
#endif
  vec3 light = uAmbient + uSunColor * sun;
#if LIT_POINTS > 0
  for (int i = 0; i < LIT_POINTS; ++i) {
    vec3 d = uPointPos[i] - worldPos;
    float invDist = inversesqrt(max(dot(d, d), 1e-8));
    // Smooth falloff that reaches exactly zero at the range.
    float f = clamp(1.0 - dot(d, d) * invDist * uPointInvRange[i], 0.0, 1.0);
    light += uPointColor[i] * (max(dot(n, d), 0.0) * invDist * f * f);
  }
#endif
  color *= light;
#endif
  color += uEmission;
#if LIT_FOG
  color = mix(uFogColor, color, clamp(uFogRange.y - fogDepth * uFogRange.x, 0.0, 1.0));
#endif
  return vec4(Graded(color), albedo.a);
}
)";

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uUvScale;
uniform vec3 uToSun;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uTwoSided;
#if LIT_PER_VERTEX
out vec4 vColor;
#else
#if !LIT_UNLIT
out float vSun;
#endif
#if LIT_FOG
out float vFogDepth;
#endif
#if LIT_BASE_MAP
out vec2 vUv;
#endif
#if LIT_SHADOWS
out vec3 vShadowPos;
#endif
#if LIT_POINTS > 0
out vec3 vWorldPos;
out vec3 vNormal;
#endif
#endif
// The cofactor matrix is the inverse transpose up to a scale, which the normalise removes;
// three cross products instead of an inverse per vertex.
mat3 NormalMatrix(mat3 m) {
  mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return dot(m[0], c[0]) < 0.0 ? -c : c;
}
// World position and normal of this vertex.
void ModelPose(out vec4 world, out vec3 normal) {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  world = model * vec4(aPosition, 1.0);
  normal = normalize(NormalMatrix(mat3(model)) * aNormal);
}
void main() {
  vec4 world;
  vec3 n;
  ModelPose(world, n);
  // A two-sided surface seen from behind is lit on the side the camera sees.
  if (uTwoSided > 0.5 && dot(n, uCameraPos - world.xyz) < 0.0) n = -n;
  float ndl = max(dot(n, uToSun), 0.0);
  float fogDepth = dot(world.xyz - uCameraPos, uCameraForward);
  // Orthographic light: w is 1. Grazing surfaces need more bias before they stop
  // shadowing themselves.
  vec3 shadowPos = (uLightViewProj * world).xyz * 0.5 + 0.5;
  shadowPos.z -= 0.0006 + 0.0025 * (1.0 - ndl);
#if LIT_PER_VERTEX
  vColor = Shade(uBaseColor, ndl, shadowPos, fogDepth, world.xyz, n);
#else
#if !LIT_UNLIT
  vSun = ndl;
#endif
#if LIT_FOG
  vFogDepth = fogDepth;
#endif
#if LIT_BASE_MAP
  vUv = aUv * uUvScale;
#endif
#if LIT_SHADOWS
  vShadowPos = shadowPos;
#endif
#if LIT_POINTS > 0
  vWorldPos = world.xyz;
  vNormal = n;
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
layout(location = 0) out vec4 fragColor;
#if LIT_PER_VERTEX
in vec4 vColor;
void main() { fragColor = vColor; }
#else
#if !LIT_UNLIT
in float vSun;
#else
const float vSun = 0.0;
#endif
#if LIT_FOG
in float vFogDepth;
#else
const float vFogDepth = 0.0;
#endif
#if LIT_BASE_MAP
in vec2 vUv;
#endif
#if LIT_SHADOWS
in vec3 vShadowPos;
#else
const vec3 vShadowPos = vec3(0.0);
#endif
#if LIT_POINTS > 0
in vec3 vWorldPos;
in vec3 vNormal;
#else
const vec3 vWorldPos = vec3(0.0);
const vec3 vNormal = vec3(0.0, 1.0, 0.0);
#endif
uniform sampler2D uBaseMap;
void main() {
#if LIT_BASE_MAP
  vec4 albedo = uBaseColor * texture(uBaseMap, vUv);
#else
  vec4 albedo = uBaseColor;
#endif
#if LIT_POINTS > 0
  vec3 n = normalize(vNormal);  // already turned to the seen side
#else
  vec3 n = vNormal;
#endif
  fragColor = Shade(albedo, vSun, vShadowPos, vFogDepth, vWorldPos, n);
}
#endif
)";

// The sky behind everything: one triangle over the screen at the far plane, so the depth
// test leaves only pixels nothing was drawn on. From the fog colour at the horizon to the
// camera's clear colour overhead, so distant scenery melts into the sky it stands against.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCameraPos;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
uniform vec3 uHorizon;
uniform vec3 uZenith;
void main() {
  float up = normalize(vDir).y;
  fragColor = vec4(Graded(mix(uHorizon, uZenith, smoothstep(0.0, 0.5, up))), 1.0);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Pushes each vertex out along its normal in clip space by a fixed number of pixels, so
// the shell is equally wide near and far.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;
mat3 NormalMatrix(mat3 m) {
  mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return dot(m[0], c[0]) < 0.0 ? -c : c;
}
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 clip = uViewProj * model * vec4(aPosition, 1.0);
  vec3 n = NormalMatrix(mat3(model)) * aNormal;
  vec4 clipN = uViewProj * vec4(n, 0.0);
  vec2 dir = clipN.xy;
  float len = length(dir);
  if (len > 1e-5) clip.xy += dir / len * (uWidth * 2.0 / uViewport) * clip.w;
  gl_Position = clip;
}
)";

const char* const kFlatFragment = R"(
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

// Particle colours are authored like every other colour: decoded and graded per vertex
// (a particle is one colour), so smoke and sparks sit in the graded picture. The fog colour
// comes in already graded; fog is by depth along the view, as the lit shader's.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vUv;
out vec4 vColor;
out float vFogDepth;
vec3 DecodeSrgb(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  vUv = aUv;
  vColor = vec4(Graded(DecodeSrgb(clamp(aColor.rgb, 0.0, 1.0))), aColor.a);
  vFogDepth = dot(aPosition - uCameraPos, uCameraForward);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFogDepth;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // x: 1 / (end - start), y: end / (end - start)
uniform int uFog;
uniform int uAdditive;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (uFog == 1) {
    float f = clamp(uFogRange.y - vFogDepth * uFogRange.x, 0.0, 1.0);
    // Additive light fades out into fog rather than turning fog coloured.
    if (uAdditive == 1) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  }
  fragColor = c;
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
// Premultiplied out (blended one, one minus alpha), so plain and two-layer texels (the top's
// coverage in alpha over the under layer's in 1 - red) share one expression: no branch and no
// division for the software rasteriser to run on every interface pixel.
void main() {
  vec4 t = texture(uTexture, vUv);
  bool layered = vOutline.a > 0.0;
  vec3 tint = layered ? vec3(1.0) : t.rgb;
  float top = vColor.a * t.a;
  float under = layered ? vOutline.a * (1.0 - t.r) * (1.0 - top) : 0.0;
  fragColor = vec4(vColor.rgb * tint * top + vOutline.rgb * under, top + under);
}
)";

// The scaled scene to the window: a strip of four corners from gl_VertexID, one plain fetch.
// Kept this bare on purpose: a software rasteriser runs a screen-aligned rectangle whose
// shader only copies a filtered texel on a span path many times cheaper than its general
// one (with an 8-bit BGRA texture and window, and no depth buffer bound).
const char* const kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUpscaleFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace df::glsl
