#include "engine/render/GlShaders.h"

namespace df::glsl {

std::string Prefix(bool gles) {
  if (gles)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

// Instanced model matrix in attributes 3..6. The lit shaders are compiled per variant: the
// renderer prepends LIT_BASE_MAP, LIT_UNLIT, LIT_SHADOWS, LIT_FOG and LIT_POINTS (0..4),
// so no fragment pays for a branch its material or frame never takes. A software
// rasteriser runs every fragment on the CPU, where a skipped branch is real time.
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
out vec3 vWorldPos;
#if !LIT_UNLIT
out vec3 vNormal;
#endif
#if LIT_BASE_MAP
out vec2 vUv;
#endif
#if LIT_SHADOWS
out vec4 vShadowPos;
#endif
// The cofactor matrix is the inverse transpose up to a scale, which the fragment stage
// normalises away; three cross products instead of an inverse per vertex.
mat3 NormalMatrix(mat3 m) {
  mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return dot(m[0], c[0]) < 0.0 ? -c : c;
}
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
#if !LIT_UNLIT
  vNormal = NormalMatrix(mat3(model)) * aNormal;
#endif
  vWorldPos = world.xyz;
#if LIT_BASE_MAP
  vUv = aUv * uUvScale;
#endif
#if LIT_SHADOWS
  vShadowPos = uLightViewProj * world;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorldPos;
#if !LIT_UNLIT
in vec3 vNormal;
#endif
#if LIT_BASE_MAP
in vec2 vUv;
#endif
#if LIT_SHADOWS
in vec4 vShadowPos;
#endif
layout(location = 0) out vec4 fragColor;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform vec3 uEmission;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#if LIT_POINTS > 0
uniform vec3 uPointPos[LIT_POINTS];
uniform vec3 uPointColor[LIT_POINTS];
uniform float uPointRange[LIT_POINTS];
#endif

#if LIT_SHADOWS
float ShadowVisibility(float ndl) {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Grazing surfaces need more bias before they stop shadowing themselves. Soft edges come
  // from the sampler's own filtered compare: one fetch, which a software rasteriser needs.
  float bias = 0.0006 + 0.0025 * (1.0 - ndl);
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

void main() {
#if LIT_BASE_MAP
  vec4 albedo = uBaseColor * texture(uBaseMap, vUv);
#else
  vec4 albedo = uBaseColor;
#endif
  vec3 color = albedo.rgb;
#if !LIT_UNLIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, uToSun), 0.0);
  vec3 light = uAmbient;
#if LIT_SHADOWS
  if (ndl > 0.0) ndl *= mix(1.0, ShadowVisibility(ndl), uShadowStrength);
#endif
  light += uSunColor * ndl;
#if LIT_POINTS > 0
  for (int i = 0; i < LIT_POINTS; ++i) {
    vec3 d = uPointPos[i] - vWorldPos;
    float dist = length(d);
    // Smooth falloff that reaches exactly zero at the range.
    float f = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
    light += uPointColor[i] * (max(dot(n, d / max(dist, 1e-4)), 0.0) * f * f);
  }
#endif
  color = albedo.rgb * light;
#endif
  color += uEmission;
#if LIT_FOG
  float d = distance(vWorldPos, uCameraPos);
  float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
  color = mix(uFogColor, color, f);
#endif
  fragColor = vec4(color, albedo.a);
}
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
  fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 0.5, up)), 1.0);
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

const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorldPos = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFog;
uniform int uAdditive;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (uFog == 1) {
    float d = distance(vWorldPos, uCameraPos);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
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
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace df::glsl
