// The near lists of the player and the enemies: the one-pass update must give the list, order
// included, that joining or leaving one character at a time gives, whatever the level's list
// holds (characters coming and going out of range, dead ones, one listed twice, a near one the
// level no longer lists).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "game/level/NearList.h"

namespace {

struct Mob : df::Object {
  float x = 0.0f;
};

// The join-or-leave pass the lists were kept with before.
void OneAtATime(std::vector<df::Ref<Mob>>& near, const std::vector<df::Ref<Mob>>& all, float range) {
  for (const df::Ref<Mob>& r : all) {
    Mob* m = r.Get();
    if (!m) continue;
    if (m->x <= range) {
      if (std::find(near.begin(), near.end(), r) == near.end()) near.emplace_back(m);
    } else {
      near.erase(std::remove(near.begin(), near.end(), r), near.end());
    }
  }
}

TEST(NearList, GivesTheListJoiningOrLeavingOneAtATimeGives) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> step(-3.0f, 3.0f), place(0.0f, 20.0f);
  std::vector<std::unique_ptr<Mob>> mobs;
  std::vector<df::Ref<Mob>> all, nearA, nearB;
  NearListScratch scratch;
  for (int i = 0; i < 40; ++i) {
    mobs.push_back(std::make_unique<Mob>());
    mobs.back()->x = place(rng);
    all.emplace_back(mobs.back().get());
  }
  all.push_back(all[3]);  // listed twice
  const float range = 10.0f;
  for (int round = 0; round < 200; ++round) {
    for (auto& m : mobs)
      if (m) m->x += step(rng);
    if (round % 17 == 5) mobs[static_cast<std::size_t>(round % 40)].reset();  // dies, its handles go stale
    if (round % 23 == 7) all.erase(all.begin());                             // the level drops one
    if (round % 11 == 3) {                                                     // a wave arrives
      mobs.push_back(std::make_unique<Mob>());
      mobs.back()->x = place(rng);
      all.emplace_back(mobs.back().get());
    }
    OneAtATime(nearA, all, range);
    UpdateNearList(nearB, all, [&](const Mob& m) { return m.x <= range; }, scratch);
    ASSERT_EQ(nearA, nearB) << "round " << round;
  }
  EXPECT_FALSE(nearB.empty());
}

}  // namespace
