#include <string_view>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/World.h"

namespace {

using Tagged = dftest::CoreFixture;

// The one-walk lookup must give each tag what its own lookup gives, in the same order:
// the bot's choices (nearest trigger, first kill volume) follow that order.
TEST_F(Tagged, SeveralTagsInOneWalkMatchOneTagAtATime) {
  df::World& w = world();
  struct Made {
    const char* name;
    const char* tag;
    bool active;
  };
  // Prefixes and longer tags share the first letters; a hidden object and a hidden parent's
  // child are left out; a destroyed object's place is taken by the last one.
  const Made made[] = {{"a", "Cover", true},  {"b", "Cov", true},     {"c", "CoverX", true},
                       {"d", "ST", true},     {"e", "Cover", false},  {"f", "Untagged", true},
                       {"g", "ST", true},     {"h", "", true},        {"i", "Cover", true}};
  std::vector<df::GameObject*> objects;
  for (const Made& m : made) {
    df::GameObject* go = w.CreateGameObject(m.name);
    go->tag = m.tag;
    go->SetActive(m.active);
    objects.push_back(go);
  }
  df::GameObject* hiddenParent = w.CreateGameObject("p");
  df::GameObject* child = w.CreateGameObject("pc", &hiddenParent->transform());
  child->tag = "Cover";
  hiddenParent->SetActive(false);
  w.DestroyImmediate(objects[1]);

  const std::string_view tags[] = {"Cover", "ST", "Cov", "", "Missing"};
  std::vector<df::GameObject*> lists[std::size(tags)];
  std::vector<df::GameObject*>* outs[std::size(tags)];
  for (size_t i = 0; i < std::size(tags); ++i) outs[i] = &lists[i];
  lists[0].push_back(nullptr);  // appended to, as the one-tag lookup does
  w.FindGameObjectsWithTags(tags, outs);

  for (size_t i = 0; i < std::size(tags); ++i) {
    std::vector<df::GameObject*> one;
    if (i == 0) one.push_back(nullptr);
    w.FindGameObjectsWithTag(tags[i], one);
    EXPECT_EQ(lists[i], one) << "tag '" << tags[i] << "'";
  }
  EXPECT_EQ(lists[0].size(), 3u);  // the placeholder, "a" and "i"
  EXPECT_EQ(lists[1].size(), 2u);
  EXPECT_TRUE(lists[2].empty());   // "Cov" was destroyed
  EXPECT_EQ(lists[3].size(), 1u);
  EXPECT_TRUE(lists[4].empty());
}

}  // namespace
