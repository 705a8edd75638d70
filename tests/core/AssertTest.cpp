// Programmer errors: debug and sanitizer builds stop at them; release builds keep the
// tolerant answer the code falls back on.
#include "CoreFixture.h"
#include "engine/core/Assert.h"

namespace {

// DAYFALL_ASSERTS decides which of the first two tests is built; the last one runs in either kind
// of build.
class Asserts : public dftest::CoreFixture {};

#if DAYFALL_ASSERTS

TEST_F(Asserts, EmptyHandleAndChildPastTheEndStop) {
  // In this style the test program is started afresh for each death check and runs this test again
  // up to that statement, so the set-up above it must be repeatable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  df::GameObject* parent = world().CreateGameObject("Parent");
  world().CreateGameObject("Child", &parent->transform());
  df::Ref<df::GameObject> empty;
  df::Ref<df::GameObject> gone(world().CreateGameObject("Gone"));
  world().Destroy(gone.Get());
  // The frame lets the destruction take effect, after which the handle reads as empty.
  Frames(1);
  ASSERT_FALSE(gone);
  EXPECT_DEATH((void)empty->name, "assertion failed: target != nullptr");
  EXPECT_DEATH((void)(*gone).name, "assertion failed: target != nullptr");
  // With one child, index 1 equals childCount, the first index past the end.
  EXPECT_DEATH((void)parent->transform().GetChild(1), "assertion failed: index >= 0 && index < childCount");
  EXPECT_DEATH((void)parent->transform().GetChild(-1), "assertion failed");
  EXPECT_NE(parent->transform().GetChild(0), nullptr);
}

#else

TEST_F(Asserts, ReleaseKeepsTheTolerantAnswer) {
  df::GameObject* parent = world().CreateGameObject("Parent");
  world().CreateGameObject("Child", &parent->transform());
  EXPECT_EQ(parent->transform().GetChild(1), nullptr);
  EXPECT_EQ(parent->transform().GetChild(-1), nullptr);
  EXPECT_NE(parent->transform().GetChild(0), nullptr);
}

#endif

// Children content may lack are asked for without tripping anything.
TEST_F(Asserts, OptionalChildrenAnswerNull) {
  df::GameObject* parent = world().CreateGameObject("Parent");
  EXPECT_EQ(parent->transform().ChildOrNull(0), nullptr);
  EXPECT_EQ(parent->transform().ChildOrNull(-3), nullptr);
  world().CreateGameObject("Child", &parent->transform());
  // Once the child exists, both ways of asking must lead to the same transform.
  EXPECT_EQ(&parent->transform().ChildOrNull(0)->gameObject().transform(), parent->transform().GetChild(0));
}

}  // namespace
