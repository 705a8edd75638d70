// The shipped animation content: the clip library matches its description, and the
// controllers carry the parameters, states and events the game code names.
#include <fstream>
#include <set>
#include <sstream>
#include "AnimFixture.h"
#include "engine/anim/BodyDescription.h"
#include "engine/anim/ClipRef.h"
#include "engine/anim/ClipAuthoring.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

using namespace animtest;

namespace {

// Checks the animation data that ships with the game against the names and shapes its users rely
// on. The fixture's library reads the real data folder, and the tests look up controllers, clips
// and bodies in it and compare parameters, slots, layers and events with lists written here. Other
// tests rebuild content, the clip file from its description and a body from both code and a
// template, and compare the results. Most lists are checked one way, so extra content passes,
// while a missing or renamed entry fails.
class Library : public AnimFixture {
 protected:
  Library() { RegisterStubBehaviours(anim.library.behaviours); }
  // Every event name any state of the controller can fire, with the default slot clips.
  static std::set<std::string> Events(const df::AnimatorController& c) {
    std::set<std::string> out;
    // Goes through the slots and not the states, so a clip that is only ever set as an override
    // adds nothing here.
    for (const df::ClipSlot& s : c.slots)
      for (const df::ClipEvent& e : s.clip->events) out.insert(e.name);
    return out;
  }
  static void ExpectParams(const df::AnimatorController& c,
                           std::initializer_list<std::pair<const char*, df::AnimParamType>> want) {
    for (auto& [name, type] : want) {
      int i = c.FindParameter(name);
      // Stops before a negative index reaches the parameters. ASSERT leaves only this helper, so
      // the calling test goes on, but the rest of this list goes unchecked.
      ASSERT_GE(i, 0) << c.name << " lacks " << name;
      EXPECT_EQ(c.parameters[i].type, type) << c.name << "." << name;
    }
  }
};

TEST_F(Library, ShippedClipsMatchTheirDescription) {
  std::string root = std::string(DAYFALL_SOURCE_DIR) + "/data/anim/";
  df::Json desc, built;
  df::AnimError err;
  ASSERT_TRUE(df::ReadJsonFile(root + "authoring/humanoid.json", desc, err)) << err.Describe();
  ASSERT_TRUE(df::BuildClipLibrary(desc, "humanoid.json", anim.library.skeleton(), built, err)) << err.Describe();
  // Binary mode keeps line endings untouched, as the comparison below is byte for byte.
  std::ifstream in(root + "clips/humanoid.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // The indent of 1 and the final newline are part of the match, so the tool that writes the file
  // has to use the same format. Editing the description without rebuilding the clips fails here.
  EXPECT_EQ(ss.str(), built.dump(1) + "\n") << "run the anim_clips target";
  EXPECT_GE(anim.library.clips().size(), 90u);
  EXPECT_EQ(anim.library.skeleton().BoneCount(), 19);
}

TEST_F(Library, EveryShippedControllerBodyAndTimelineLoads) {
  EXPECT_NO_THROW(anim.library.LoadAll());
  for (const char* c : {"Player", "Enemy", "Zombie"}) EXPECT_TRUE(anim.library.HasController(c)) << c;
}

struct WeaponClips {
  df::ClipRef _shootAnimation;
  df::ClipRef _reloadAnimation;
  // The strings are the JSON keys, and they also appear as the field name in the error text.
  template <class V> void Fields(V& v) {
    v("_shootAnimation", _shootAnimation);
    v("_reloadAnimation", _reloadAnimation);
  }
};

TEST_F(Library, ClipFieldsInDataResolveAndAnUnknownClipNamesTheField) {
  WeaponClips w;
  df::ReadContext ctx;
  // These two only label errors; the JSON itself comes from the literals below.
  ctx.file = "templates/Weapons/Uzi1.json";
  ctx.objectPath = "Uzi1";
  df::ReadRecord(w, df::Json::parse(R"({"_shootAnimation": "Shoot/SmgAuto", "_reloadAnimation": null})"), ctx);
  ASSERT_TRUE(w._shootAnimation);
  EXPECT_TRUE(w._shootAnimation.get()->loop);
  // An explicit null is a valid way to say "no clip" and leaves the reference empty.
  EXPECT_FALSE(w._reloadAnimation);
  try {
    // The reload key is left out this time, and the error must still be about the unknown clip and
    // not about the missing field.
    df::ReadRecord(w, df::Json::parse(R"({"_shootAnimation": "Shoot/Nothing"})"), ctx);
    FAIL() << "expected a content error";
  } catch (const df::ContentError& e) {
    EXPECT_EQ(std::string(e.what()),
              "templates/Weapons/Uzi1.json: Uzi1: field '_shootAnimation': unknown clip \"Shoot/Nothing\"");
  }
}

TEST_F(Library, PlayerControllerHasTheGamesNames) {
  const df::AnimatorController& c = anim.library.Controller("Player");
  using T = df::AnimParamType;
  // Types count as well as names: a Bool turned into a Trigger fails. Names are matched letter for
  // letter, odd spellings included, so one can't be tidied up here alone.
  ExpectParams(c, {{"X", T::Float}, {"Y", T::Float}, {"Crouch", T::Bool}, {"Cover", T::Trigger},
                   {"CancelCvr", T::Trigger}, {"EnemyPos", T::Float}, {"Vault", T::Trigger},
                   {"LedgeUP", T::Trigger}, {"LedgeDown", T::Trigger}, {"Shot", T::Trigger}, {"Shoot", T::Bool},
                   {"ShootSpeed", T::Float}, {"Reload", T::Trigger}, {"Equip", T::Trigger},
                   {"WeaponType", T::Int}, {"NoGun", T::Bool}, {"GrenadeC", T::Trigger}, {"GrenadeF", T::Trigger},
                   {"Hit", T::Trigger}, {"HitInd", T::Float}, {"Death", T::Bool}, {"DeathInd", T::Float},
                   {"DeathOverride", T::Bool}, {"ZDeath", T::Bool}, {"ZAngle", T::Float}, {"Melee", T::Trigger},
                   {"wMelee", T::Trigger}, {"wMeleeSpeed", T::Float}, {"idleOverride", T::Bool}});
  EXPECT_EQ(c.layers.size(), 4u);  // base, weapon (1), upper-body (2) and right-arm (3) shooting
  // Slots are the names under which clips get swapped at run time, as with SetOverride, so each
  // has to exist in the controller.
  for (const char* slot : {"Shoot", "DeathOverride", "wMelee", "idleOverride"}) EXPECT_GE(c.FindSlot(slot), 0) << slot;
  std::set<std::string> ev = Events(c);
  for (const char* e : {"CapacityDowner", "AnimShootLockFalse", "ReloadSound", "ReloadDone", "Equiping", "EquipDone",
                        "LounchGreneade", "UnCover", "CoerShootLockFalse", "VaultDone", "LedgingDone", "MeleeAttack",
                        "MeleeEnd", "FootStep", "WMKnifeS", "WMKnifeE"})
    EXPECT_TRUE(ev.count(e)) << e;
  // Looked up in the library directly, since these clips need not be the default of any slot.
  for (const char* clip : {"Shoot/RifleAuto", "Shoot/RevolverSingle", "Shoot/ShotgunSingle", "Player/WMeleeHitFront"})
    EXPECT_NE(anim.library.FindClip(clip), nullptr) << clip;
}

TEST_F(Library, EnemyAndZombieControllersHaveTheGamesNames) {
  using T = df::AnimParamType;
  const df::AnimatorController& e = anim.library.Controller("Enemy");
  ExpectParams(e, {{"Run", T::Trigger}, {"Covering", T::Trigger}, {"Aiming", T::Trigger}, {"Hit", T::Trigger},
                   {"wMelee", T::Trigger}, {"Setup", T::Bool}, {"Patroling", T::Bool}, {"Patrol", T::Bool},
                   {"PatrolHand", T::Bool}, {"PatrolSearch", T::Bool}, {"SeeEnemyDied", T::Bool}, {"Active", T::Bool},
                   {"Death", T::Bool}, {"ZDeath", T::Bool}, {"X", T::Float}, {"Y", T::Float}, {"PatrolSpeed", T::Float},
                   {"HitInd", T::Float}, {"DeathInd", T::Float}, {"ZAngle", T::Float}, {"wMeleeSpeed", T::Float},
                   {"Shot", T::Trigger}, {"Shoot", T::Bool}, {"Reload", T::Trigger}, {"WeaponType", T::Int},
                   {"GrenadeC", T::Trigger}, {"GrenadeF", T::Trigger}});
  EXPECT_GE(e.layers.size(), 2u);
  std::set<std::string> behaviours;
  for (const auto& s : e.layers[0].states)
    for (const auto& b : s.behaviours) behaviours.insert(b.type);
  // Compares whole sets, unlike the parameter lists: a behaviour type added to the first layer
  // fails as surely as one removed.
  EXPECT_EQ(behaviours, (std::set<std::string>{"EnemyIdleState", "EnemyRunState", "EnemyCoveredState",
                                               "EnemyAimedState", "EnemySeeEnemyStartState"}));
  EXPECT_TRUE(Events(e).count("CapacityDowner"));

  const df::AnimatorController& z = anim.library.Controller("Zombie");
  ExpectParams(z, {{"Active", T::Trigger}, {"Run", T::Trigger}, {"Attack", T::Trigger}, {"AttackArmoured", T::Trigger},
                   {"Hit", T::Trigger}, {"HitBoss", T::Trigger}, {"ToDown", T::Trigger}, {"Speed", T::Float},
                   {"HitAngle", T::Float}, {"DownSpeed", T::Float}, {"Down", T::Bool}, {"Rush", T::Bool},
                   {"RushArms", T::Bool}, {"WeekShot", T::Bool}});
  for (const char* slot : {"Idle", "Walk", "Run"}) EXPECT_GE(z.FindSlot(slot), 0) << slot;
  // Collected from every clip under "Zombie/" and not through Events, so clips that are no slot's
  // default count too.
  std::set<std::string> zev;
  for (size_t i = 0; i < anim.library.clips().size(); ++i) {
    const df::AnimationClip& c = anim.library.clips().at(i);
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    if (c.name.rfind("Zombie/", 0) == 0)
      for (const auto& ev : c.events) zev.insert(ev.name);
  }
  for (const char* ev : {"Eat", "EatCollider", "HitState", "FootStep", "Drop"}) EXPECT_TRUE(zev.count(ev)) << ev;
  for (int i = 1; i <= 3; ++i) EXPECT_NE(anim.library.FindClip("Zombie/Walk" + std::to_string(i)), nullptr);
}

TEST_F(Library, EveryBodyTypeBuildsTwentyBonesWithPieces) {
  for (const char* b : {"Player", "Looter", "Hazmat", "Soldier", "Expert", "Zombie", "ZombieFat"}) {
    const df::BodyDescription& d = anim.library.Body(b);
    df::GameObject* go = engine.world.CreateGameObject(b);
    df::BuildBody(*go, anim.library.skeleton(), d);
    int bones = 0;
    for (const auto& bone : anim.library.skeleton().bones) {
      // Searches the built tree depth first with its own stack and stops at the first object with
      // the bone's name. The bone must have its piece as a direct child, named for example
      // "HeadPart".
      std::vector<df::Transform*> stack{&go->transform()};
      bool found = false;
      while (!stack.empty() && !found) {
        df::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name == bone.name) {
          found = true;
          EXPECT_NE(t->Find(bone.name + "Part"), nullptr) << b << " " << bone.name;
        }
        for (df::Transform* c : t->children()) stack.push_back(c);
      }
      bones += found;
    }
    // The expected number comes from the skeleton, which the description test pins at 19.
    EXPECT_EQ(bones, anim.library.skeleton().BoneCount()) << b;
  }
  // A loose copy of a limb: hidden, the limb's pieces and nothing else.
  df::GameObject* holder = engine.world.CreateGameObject("Pieces");
  // Cutting at the lower arm takes everything below it, so the hand's piece comes along and the
  // upper arm's does not.
  df::GameObject* arm = df::BuildLoosePiece(holder->transform(), anim.library.skeleton(), anim.library.Body("Zombie"),
                                            "LeftLowerArm", "LeftLowerArmLoose");
  ASSERT_NE(arm, nullptr);
  // The copy is built switched off, so whoever wants it seen has to activate it.
  EXPECT_FALSE(arm->activeSelf());
  std::vector<df::Transform*> todo{&arm->transform()};
  std::set<std::string> names;
  while (!todo.empty()) {
    df::Transform* t = todo.back();
    todo.pop_back();
    names.insert(t->gameObject().name);
    for (df::Transform* c : t->children()) todo.push_back(c);
  }
  EXPECT_TRUE(names.count("LeftLowerArmPart"));
  EXPECT_TRUE(names.count("LeftHandPart"));
  EXPECT_FALSE(names.count("LeftUpperArmPart"));
  // Silhouettes differ: the fat zombie is much wider than the plain one.
  EXPECT_GT(anim.library.Body("ZombieFat").girth, anim.library.Body("Zombie").girth * 1.3f);
}

TEST_F(Library, BodyTemplateDataBuildsTheSameTreeThroughTheContentLoader) {
  auto dir = std::filesystem::temp_directory_path() / ("dayfall-body-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "templates");
  // The body becomes the only child of a plain root, so paths below start at "Hips" and leave out
  // "Character".
  df::Json t = {{"name", "Character"},
                {"children", df::Json::array({df::BodyTemplateJson(anim.library.skeleton(), anim.library.Body("Soldier"))})}};
  std::ofstream(dir / "templates" / "Character.json") << t.dump(1);
  // The template's pieces carry MeshRenderer components, so the render types are registered before
  // the loader has to create them.
  df::RegisterRenderTypes(engine.types);
  // From here the engine's resources read the scratch folder, where "Character" means
  // templates/Character.json.
  engine.resources.SetDataRoot(dir);
  df::GameObject* go = engine.resources.Instantiate("Character");
  ASSERT_NE(go, nullptr);
  // Spells out the whole bone chain, so a bone missing or hung under the wrong parent gives null.
  df::Transform* hand = go->transform().Find("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand");
  ASSERT_NE(hand, nullptr);
  df::Transform* piece = hand->Find("RightHandPart");
  ASSERT_NE(piece, nullptr);
  EXPECT_NE(piece->gameObject().GetComponent<df::MeshRenderer>(), nullptr);
  ASSERT_NE(go->transform().Find("Hips/Spine/Chest/Neck/Head/Helmet"), nullptr);
  // Same rest pose as the code builder.
  df::GameObject* built = engine.world.CreateGameObject("Built");
  df::BuildBody(*built, anim.library.skeleton(), anim.library.Body("Soldier"));
  df::Transform* builtHand = built->transform().Find("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand");
  // Both roots are left at the origin, so world positions can be compared directly. The hand's
  // position adds up the offsets of all seven bones in the chain, so a difference in any of them
  // tends to show up here.
  EXPECT_LT(glm::length(builtHand->position() - hand->position()), 1e-4f);
  std::filesystem::remove_all(dir);
}

}  // namespace
