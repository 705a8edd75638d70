// Cover objects: their positions start free and face the cover, are offered only while the
// player stands well in front, and enemies take only free, shown positions at their height.
#include <algorithm>

#include "CharacterFixture.h"
#include "StandInSession.h"
#include "game/enemies/CoverPoint.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"

namespace chartest {
namespace {

class CoverPoints : public CharacterFixture {
 protected:
  void TearDown() override {
    session.reset();
    CharacterFixture::TearDown();
  }
  void SetUp() override {
    CharacterFixture::SetUp();
    // A stand-in session: these tests drive the cover logic by hand.
    session = std::make_unique<dftest::StandInSession>(*engine);
    playerGo = Make("Player");
    session->player = playerGo->AddComponent<PlayerController>();
    coverGo = Make("Cover");
    coverGo->transform().SetPosition(df::Vec3(0.0f, 0.0f, 10.0f));
    // Positions on the far side of the cover (from the player at the origin), and one on the near side.
    left = Make("Left", coverGo);
    left->transform().SetPosition(df::Vec3(-1.0f, 0.0f, 11.0f));
    right = Make("Right", coverGo);
    right->transform().SetPosition(df::Vec3(1.0f, 0.0f, 11.0f));
    nearSide = Make("Near", coverGo);
    nearSide->transform().SetPosition(df::Vec3(0.0f, 0.0f, 9.0f));
    cover = coverGo->AddComponent<CoverPoint>();
  }
  bool Offered(df::GameObject* p) const {
    const auto& poses = session->coverPoses;
    return std::find(poses.begin(), poses.end(), df::Ref<df::GameObject>(p)) != poses.end();
  }
  void PlacePlayer(const df::Vec3& p) { playerGo->transform().SetPosition(p); }

  std::unique_ptr<dftest::StandInSession> session;
  df::GameObject* playerGo = nullptr;
  df::GameObject *coverGo = nullptr, *left = nullptr, *right = nullptr, *nearSide = nullptr;
  CoverPoint* cover = nullptr;
};

TEST_F(CoverPoints, SetupMarksEveryPositionFreeAndFacingTheCover) {
  left->tag = "CU";  // left over from an earlier stage
  cover->Setup();
  ASSERT_EQ(cover->_coverPositions.size(), 3u);
  EXPECT_EQ(cover->_coverPositions[0].Get(), left);
  EXPECT_EQ(cover->_coverPositions[1].Get(), right);
  EXPECT_EQ(cover->_coverPositions[2].Get(), nearSide);
  for (auto& p : cover->_coverPositions) {
    EXPECT_EQ(p->tag, "CE") << p->name;
    const df::Vec3 toCover = glm::normalize(coverGo->transform().position() - p->transform().position());
    EXPECT_NEAR(glm::dot(p->transform().forward(), toCover), 1.0f, 1e-4f) << p->name;
  }
}

TEST_F(CoverPoints, PositionsAreOfferedOnlyWithThePlayerFourUnitsInFront) {
  cover->Setup();
  PlacePlayer(df::Vec3(0.0f));
  cover->Update();
  EXPECT_TRUE(Offered(left));
  EXPECT_TRUE(Offered(right));
  EXPECT_FALSE(Offered(nearSide)) << "the player stands behind that position";

  // The player walks round to the cover's far side: the far positions no longer hide anyone.
  PlacePlayer(df::Vec3(0.0f, 0.0f, 14.0f));
  cover->Update();
  EXPECT_FALSE(Offered(left));
  EXPECT_FALSE(Offered(right));
  EXPECT_TRUE(Offered(nearSide));

  cover->Update();
  EXPECT_EQ(session->CoverPoses().size(), 1u) << "a position is listed once";
}

TEST_F(CoverPoints, HidingTheCoverWithdrawsItsPositions) {
  cover->Setup();
  PlacePlayer(df::Vec3(0.0f));
  cover->Update();
  ASSERT_EQ(session->CoverPoses().size(), 2u);
  coverGo->SetActive(false);
  EXPECT_TRUE(session->CoverPoses().empty());
}

TEST_F(CoverPoints, EnemyTakesOnlyAFreeShownPositionNearItsHeight) {
  cover->Setup();
  PlacePlayer(df::Vec3(0.0f));
  cover->Update();
  df::GameObject* enemyGo = Make("Enemy");
  EnemyController* e = enemyGo->AddComponent<EnemyController>();
  e->_groundYPos = 0.0f;

  struct Case {
    const char* what;
    const char* leftTag;
    bool rightShown;
    float rightHeight;
    df::GameObject* expected;
  };
  const Case cases[] = {
      {"left taken, right free", "CU", true, 0.0f, right},
      {"right hidden", "CU", false, 0.0f, nullptr},
      {"right too high", "CU", true, 1.5f, nullptr},
      {"right just within a unit", "CU", true, 1.0f, right},
  };
  for (const Case& c : cases) {
    left->tag = c.leftTag;
    right->tag = "CE";
    right->SetActive(c.rightShown);
    right->transform().SetPosition(df::Vec3(1.0f, c.rightHeight, 11.0f));
    EXPECT_EQ(e->GetCoverPoint(), c.expected) << c.what;
  }

  // Taking cover marks the position taken; rushing off frees it again.
  right->SetActive(true);
  right->transform().SetPosition(df::Vec3(1.0f, 0.0f, 11.0f));
  e->TakeCover();
  EXPECT_EQ(e->_currentCoverPoint.Get(), right);
  EXPECT_EQ(right->tag, "CU");
  EXPECT_EQ(e->_enemyState, EnemyState::TakeCover);
  e->Rush();
  EXPECT_EQ(right->tag, "CE");
  EXPECT_EQ(e->_enemyState, EnemyState::Rush);
}

TEST_F(CoverPoints, APreDefinedCoverPointIsAlwaysTheChoice) {
  df::GameObject* enemyGo = Make("Enemy");
  EnemyController* e = enemyGo->AddComponent<EnemyController>();
  df::GameObject* fixed = Make("Fixed");
  fixed->tag = "CU";
  e->_preDefinedCoverPoint = fixed;
  EXPECT_EQ(e->GetCoverPoint(), fixed);
}

}  // namespace
}  // namespace chartest
