#pragma once
// Shader bodies written once to the GLSL ES 3.00 subset; the version line (and ES
// precision) is prepended per context, so a phone build uses the same text.
#include <string>

namespace df::glsl {

std::string Prefix(bool gles);

// Grading and display encoding, prepended to the shaders that write the lit picture.
extern const char* const kGrade;
extern const char* const kLitShade;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kOutlineVertex;
extern const char* const kFlatFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUpscaleVertex;
extern const char* const kUpscaleFragment;

}  // namespace df::glsl
