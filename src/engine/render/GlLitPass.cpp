// The shadow map pass and the lit scene pass of the GL renderer, with the lit shader
// variants they draw with.
#include <algorithm>
#include <bit>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace df {

namespace {

void SetMat4(int loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

// Authored (sRGB) colour to the linear light the shaders add and multiply.
glm::vec3 Linear(const glm::vec4& c) { return SrgbToLinear(glm::vec3(c)); }

}  // namespace

void GlRenderer::SetGradeUniforms(Program& p, const ColorGrade& grade) {
  const glm::mat3 m = grade.LinearMatrix();
  const glm::vec3 scale = grade.DisplayScale(), offset = grade.DisplayOffset();
  glUniformMatrix3fv(p.U("uGradeMatrix"), 1, GL_FALSE, glm::value_ptr(m));
  glUniform3fv(p.U("uGradeScale"), 1, glm::value_ptr(scale));
  glUniform3fv(p.U("uGradeOffset"), 1, glm::value_ptr(offset));
}

void GlRenderer::SetFogUniforms(Program& p, const RenderEnvironment& env) {
  // Fog by depth along the view, as x * depth + y in the shader's clamp.
  const float span = std::max(env.fogEndDistance - env.fogStartDistance, 0.0001f);
  glUniform2f(p.U("uFogRange"), 1.0f / span, env.fogEndDistance / span);
}

GlRenderer::Program* GlRenderer::LitVariant(const LitKey& key, std::string& error) {
  auto it = _litVariants.find(key.Packed());
  if (it != _litVariants.end()) return it->second.id ? &it->second : nullptr;
  Program& p = _litVariants[key.Packed()];
  std::string defines = "#define LIT_BASE_MAP " + std::to_string(int(key.baseMap)) +
                        "\n#define LIT_UNLIT " + std::to_string(int(key.unlit)) +
                        "\n#define LIT_SHADOWS " + std::to_string(int(key.shadows)) +
                        "\n#define LIT_FOG " + std::to_string(int(key.fog)) +
                        "\n#define LIT_PER_VERTEX " + std::to_string(int(key.perVertex)) +
                        "\n#define LIT_POINTS " + std::to_string(key.points) + "\n";
  const std::string shade = std::string(glsl::kGrade) + glsl::kLitShade;
  if (!Build(p, shade + glsl::kLitVertex, shade + glsl::kLitFragment, error, defines)) {
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;  // remembered as refused: no second compile every frame
    return nullptr;
  }
  glUseProgram(p.id);
  glUniform1i(p.U("uBaseMap"), 0);
  glUniform1i(p.U("uShadowMap"), 1);
  return &p;
}

void GlRenderer::SetLitFrameUniforms(Program& p, const RenderFrame& frame, const glm::mat4& lightViewProj) {
  if (p.frameUniformsAt == _frames) return;
  p.frameUniformsAt = _frames;
  const CameraView& cam = frame.camera;
  const RenderEnvironment& env = frame.environment;
  SetMat4(p.U("uViewProj"), cam.ViewProjectionMatrix());
  SetMat4(p.U("uLightViewProj"), lightViewProj);
  glm::vec3 toSun = -glm::normalize(frame.sun.direction);
  glm::vec3 sunColor = frame.sun.enabled ? Linear(frame.sun.color) * frame.sun.intensity : glm::vec3(0.0f);
  glUniform3fv(p.U("uToSun"), 1, glm::value_ptr(toSun));
  glUniform3fv(p.U("uSunColor"), 1, glm::value_ptr(sunColor));
  glm::vec3 ambient = Linear(env.ambientLight);
  glUniform3fv(p.U("uAmbient"), 1, glm::value_ptr(ambient));
  glUniform1f(p.U("uShadowStrength"), std::clamp(frame.sun.shadowStrength, 0.0f, 1.0f));
  glUniform3fv(p.U("uCameraPos"), 1, glm::value_ptr(cam.position));
  glm::vec3 forward = cam.forward();
  glUniform3fv(p.U("uCameraForward"), 1, glm::value_ptr(forward));
  glm::vec3 fog = Linear(env.fogColor);
  glUniform3fv(p.U("uFogColor"), 1, glm::value_ptr(fog));
  SetFogUniforms(p, env);
  SetGradeUniforms(p, env.grade);
  p.pointLights = ~0u;
}

void GlRenderer::SetPointLightUniforms(Program& p, const RenderFrame& frame, unsigned lights) {
  if (p.pointLights == lights) return;
  p.pointLights = lights;
  glm::vec3 pos[kMaxPointLights], col[kMaxPointLights];
  float invRange[kMaxPointLights];
  int n = 0;
  for (std::size_t i = 0; i < std::min(frame.pointLights.size(), kMaxPointLights); ++i) {
    if (!(lights & 1u << i)) continue;
    const PointLight& pl = frame.pointLights[i];
    pos[n] = pl.position;
    col[n] = Linear(pl.color);
    invRange[n] = 1.0f / std::max(pl.range, 0.01f);
    ++n;
  }
  if (n == 0) return;
  glUniform3fv(p.U("uPointPos"), n, glm::value_ptr(pos[0]));
  glUniform3fv(p.U("uPointColor"), n, glm::value_ptr(col[0]));
  glUniform1fv(p.U("uPointInvRange"), n, invRange);
}

void GlRenderer::DrawShadowCasters(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    const DrawBatch& b = _queue.shadowCasters()[i];
    if (b.twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    GpuMesh& g = MeshFor(*b.mesh);
    glBindVertexArray(g.vao);
    BindInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
  }
}

void GlRenderer::ShadowPass(glm::mat4& lightViewProj) {
  const ShadowCoverage& coverage = _queue.shadowCoverage();
  ShadowDraws draws = _shadowDraws;
  // A map redrawn this frame is read from the next one on, while the scene reads the map
  // drawn before it (with the light matrix it was drawn with, so it still fits the scenery
  // it holds): a CPU rasteriser would otherwise finish the map before the lit pass could
  // start. Moving casters' shadows trail by that frame. New maps hold nothing yet, so
  // their first drawing is read at once.
  const bool fresh = !_shadowTex[0] || _shadowSize != coverage.mapSize;
  if (fresh) {
    EnsureShadowMaps(coverage.mapSize);
    draws = {true, true};
  }
  const int write = fresh ? _shadowRead : 1 - _shadowRead;
  if (draws.still || draws.moving) {
    const std::size_t still = _queue.stillShadowBatches(), all = _queue.shadowCasters().size();
    const glm::mat4 drawMatrix = coverage.LightViewProj();
    glViewport(0, 0, _shadowSize, _shadowSize);
    glDepthMask(GL_TRUE);
    glUseProgram(_shadow.id);
    SetMat4(_shadow.U("uLightViewProj"), drawMatrix);
    // Only faces towards the light: closed meshes fill half the texels, and the depth kept
    // is the same. Two-sided surfaces (planes, open meshes) draw both faces.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // The outer ring of texels stays empty, so lookups clamped to the edge read "lit" and
    // the lit shader needs no test for leaving the map.
    const auto drawInto = [&](unsigned fbo, std::size_t first, std::size_t last, bool clear) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      if (clear) glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      glScissor(1, 1, _shadowSize - 2, _shadowSize - 2);
      DrawShadowCasters(first, last);
      glDisable(GL_SCISSOR_TEST);
    };
    if (draws.still) drawInto(_stillShadowFbo, 0, still, true);
    // The still scenery's depths copied whole (a plain copy: same size and format), then
    // the moving casters over them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _stillShadowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _shadowFbo[write]);
    glBlitFramebuffer(0, 0, _shadowSize, _shadowSize, 0, 0, _shadowSize, _shadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    drawInto(_shadowFbo[write], still, all, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    _shadowLightViewProj[write] = drawMatrix;
  }
  const int read = _shadowRead;
  if (draws.still || draws.moving) _shadowRead = write;
  if (_shadowSoft[read] != int(_pipeline.softShadows)) {
    // Linear filtering of a depth compare blends the four nearest results: soft edges.
    GLint f = _pipeline.softShadows ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, _shadowTex[read]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    _shadowSoft[read] = int(_pipeline.softShadows);
  }
  _shadowReadNow = read;
  lightViewProj = _shadowLightViewProj[read];
}

void GlRenderer::DrawSky(const RenderFrame& frame) {
  const CameraView& cam = frame.camera;
  glUseProgram(_sky.id);
  SetMat4(_sky.U("uInvViewProj"), glm::inverse(cam.ViewProjectionMatrix()));
  glUniform3fv(_sky.U("uCameraPos"), 1, glm::value_ptr(cam.position));
  const glm::vec3 horizon = Linear(frame.environment.fogColor), zenith = Linear(frame.environment.backgroundColor);
  glUniform3fv(_sky.U("uHorizon"), 1, glm::value_ptr(horizon));
  glUniform3fv(_sky.U("uZenith"), 1, glm::value_ptr(zenith));
  SetGradeUniforms(_sky, frame.environment.grade);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(_dynVao);
  for (int a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

bool GlRenderer::FineOnScreen(const DrawBatch& b, const GpuMesh& g) const {
  if (b.instanceCount == 0 || g.meanTriangleArea <= 0.0f) return false;
  // The largest axis scale squared of the batch bounds how much it grows the triangles.
  float scale2 = 0.0f;
  for (std::uint32_t k = 0; k < b.instanceCount; ++k) {
    const glm::mat4& m = _queue.instances()[b.firstInstance + k];
    for (int c = 0; c < 3; ++c) scale2 = std::max(scale2, glm::dot(glm::vec3(m[c]), glm::vec3(m[c])));
  }
  return g.meanTriangleArea * scale2 < kFineTriangleArea;
}

void GlRenderer::ScenePass(const RenderFrame& frame, const glm::mat4& lightViewProj, bool shadows) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? _shadowTex[_shadowReadNow] : 0);
  glActiveTexture(GL_TEXTURE0);
  const int points = int(std::min(frame.pointLights.size(), kMaxPointLights));
  const bool fog = frame.environment.fog;

  Program* program = nullptr;
  const Material* bound = nullptr;
  bool boundPerVertex = false;
  // Lit materials get only the point lights whose range reaches the batch: past its range a
  // light adds nothing, and every light left in costs each of the batch's fragments.
  auto applyMaterial = [&](const Material& m, bool fineMesh, unsigned lights) {
    // A base map varies within a triangle, so only plain colours are shaded per vertex.
    const bool perVertex = fineMesh && _pipeline.vertexLitFineMeshes && !m.baseMap();
    if (m.unlit) lights = 0;
    if (&m == bound && perVertex == boundPerVertex && program && program->pointLights == lights) return true;
    unsigned tex = TextureFor(m.baseMap(), _white);
    LitKey key;
    key.baseMap = tex != _white;
    key.unlit = m.unlit;
    key.perVertex = perVertex && !key.baseMap;
    key.shadows = shadows && m.receiveShadows && !m.unlit;
    key.points = std::popcount(lights);
    key.fog = fog;
    std::string error;
    Program* p = LitVariant(key, error);
    if (!p) return false;  // a variant the driver refused: the item is skipped
    const bool switched = p != program;
    if (switched) {
      program = p;
      glUseProgram(p->id);
      SetLitFrameUniforms(*p, frame, lightViewProj);
    }
    SetPointLightUniforms(*p, frame, lights);
    if (!switched && &m == bound && perVertex == boundPerVertex) return true;
    bound = &m;
    boundPerVertex = perVertex;
    glm::vec4 base(Linear(m.baseColor.vec()), m.baseColor.a);
    glm::vec3 emission = Linear(m.emission.vec());
    glUniform4fv(p->U("uBaseColor"), 1, glm::value_ptr(base));
    glUniform1f(p->U("uTwoSided"), m.doubleSided ? 1.0f : 0.0f);
    glUniform3fv(p->U("uEmission"), 1, glm::value_ptr(emission));
    glUniform2fv(p->U("uUvScale"), 1, glm::value_ptr(m.textureScale));
    glBindTexture(GL_TEXTURE_2D, tex);
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
  };
  auto drawList = [&](const std::vector<DrawBatch>& list) {
    for (const DrawBatch& b : list) {
      GpuMesh& g = MeshFor(*b.mesh);
      const unsigned lights = points > 0 ? b.pointLights : 0u;
      if (!applyMaterial(*b.material, FineOnScreen(b, g), lights)) continue;
      if (boundPerVertex) ++_vertexLitDraws;
      glFrontFace(b.mirrored ? GL_CCW : GL_CW);
      glBindVertexArray(g.vao);
      BindInstances(b.firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
    }
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  _vertexLitDraws = 0;
  drawList(_queue.opaque());
  // Opaque scenery has claimed its pixels; the sky fills the rest before anything blends.
  if (frame.camera.skyGradient && frame.environment.fog) DrawSky(frame);
  if (!_queue.transparent().empty()) {
    program = nullptr;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    drawList(_queue.transparent());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
}

}  // namespace df
