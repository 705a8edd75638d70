// Console paths: repeated names get an index, every path resolves back to its object, and
// malformed paths resolve to nothing rather than to a wrong object.
#include <gtest/gtest.h>

#include "app/ObjectPaths.h"
#include "engine/core/Engine.h"

namespace {

TEST(ObjectPaths, RepeatedNamesAreIndexedAndEveryPathResolvesBack) {
  df::Engine engine;
  df::World& w = engine.world;
  df::GameObject* stage = w.CreateGameObject("Stage1");
  df::GameObject* first = w.CreateGameObject("Enemy", &stage->transform());
  df::GameObject* second = w.CreateGameObject("Enemy", &stage->transform());
  df::GameObject* odd = w.CreateGameObject("Weird[name]", &stage->transform());
  df::GameObject* hidden = w.CreateGameObject("Hidden", &second->transform());
  hidden->SetActive(false);
  df::GameObject* otherRoot = w.CreateGameObject("Stage1");

  EXPECT_EQ(ObjectPath(*first), "Stage1/Enemy");
  EXPECT_EQ(ObjectPath(*second), "Stage1/Enemy[1]");
  EXPECT_EQ(ObjectPath(*hidden), "Stage1/Enemy[1]/Hidden");
  EXPECT_EQ(ObjectPath(*otherRoot), "Stage1[1]");
  for (df::GameObject* go : {stage, first, second, odd, hidden, otherRoot}) {
    EXPECT_EQ(FindObjectByPath(w, ObjectPath(*go)), go) << ObjectPath(*go);
  }
  EXPECT_EQ(FindObjectByPath(w, "/Stage1/Enemy[0]"), first);

  for (const char* bad : {"", "/", "Stage1//Enemy", "Stage1/", "Stage1/Enemy[2]", "Stage1/Enemy[-1]", "Nope",
                          "Stage1/Enemy[1]/Hidden/Deeper", "Stage1[9]"}) {
    EXPECT_EQ(FindObjectByPath(w, bad), nullptr) << bad;
  }
}

}  // namespace
