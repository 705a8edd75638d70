// Headers that declare fields must not bring in the whole JSON library: it is what made every
// component unit slow to compile. This unit includes none of it itself, so a header that starts
// pulling the library in again fails here, at compile time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/GameConfig.h"
#include "game/zombies/ZombieController.h"

namespace {

template <class T, class = void> struct IsComplete : std::false_type {};
template <class T> struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};
static_assert(!IsComplete<df::Json>::value, "a field header includes <nlohmann/json.hpp>; declare JSON with json_fwd.hpp");

std::string KindOf(const df::ComponentType& type, const std::string& field) {
  auto it = std::find_if(type.fields.begin(), type.fields.end(), [&](const df::FieldInfo& f) { return f.name == field; });
  return it == type.fields.end() ? "(none)" : it->kind;
}

}  // namespace

// The field list and its kinds come through the compiled readers, with no JSON in sight.
TEST(LightFieldHeaders, ComponentTypesListTheirFieldsAndKinds) {
  const df::ComponentType& zombie = ZombieController::StaticType();
  EXPECT_EQ(KindOf(zombie, "eatChecks"), "list");
  EXPECT_EQ(KindOf(zombie, "outline"), "ref");
  EXPECT_NE(zombie.readFields, nullptr);
  EXPECT_NE(zombie.copyFields, nullptr);
  EXPECT_EQ(KindOf(df::MeshRenderer::StaticType(), "materials"), "list");
  EXPECT_EQ(KindOf(df::UiAnimator::StaticType(), "controller"), "asset");
}
