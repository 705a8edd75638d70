/*
 * Writes small JSON templates and scenes into a scratch data folder, loads them through the
 * engine's resource and scene managers, and checks the live objects or the error text that comes
 * back. Holder and Ranged are the components the JSON names; their Fields visitors tie JSON keys
 * to members, and FieldTraits<Span> handles a value kind of the test's own. The Content fixture
 * must register the layer names and both component types before a test loads anything. LoadError
 * turns a failed load into text, so that the bad-content tests can compare messages.
 */
#include "../TestLayers.h"
#include "CoreFixture.h"
#include "engine/core/ContentError.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/Layers.h"

enum class Mood { Calm, Angry };
// The names follow the order of the enumerators, so JSON may say "Angry" or 1 and both read as
// Mood::Angry. Two names make 0..1 the accepted range, which the error texts below quote.
DF_ENUM_NAMES(Mood, "Calm", "Angry")

// A kind whose traits return their JSON from Write, the older form, which stays supported.
struct Span {
  float lo = 0.0f, hi = 0.0f;
};
// The same traits serve a single Span and the elements of a std::vector<Span>, as Ranged shows
// with `range` and `steps`.
template <> struct df::FieldTraits<Span> {
  static constexpr const char* kKind = "span";
  static void Read(Span& f, const df::Json& j, df::ReadContext& ctx) {
    // The array and size tests come first, so a short list such as [2] is refused before j[1] is
    // looked at. The next line indexes both elements and so relies on Fail not returning.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.Fail("expected [lo, hi]");
    f = {j[0].get<float>(), j[1].get<float>()};
  }
  // The values go out as floats, so a span read from [1, 2.5] is written as [1.0,2.5].
  static df::Json Write(const Span& f) { return df::Json::array({f.lo, f.hi}); }
  // A Span holds no references, so plain assignment is enough and the clone context, which is
  // there for remapping, goes unused.
  static void Copy(Span& d, const Span& s, df::CloneContext&) { d = s; }
};

namespace {

// A record nested in a component. Having its own Fields lets it read from a JSON object, and its
// field names are appended to the path in errors, as in 'Holder.setup.camDamp'.
struct Setup {
  float camDamp = 1.0f;
  df::Ref<df::GameObject> look;
  template <class V> void Fields(V& v) {
    v("camDamp", camDamp);
    v("look", look);
  }
};

// Carries a field of each sort the loader is tested on: number, text, object and component
// references, a list, a nested record and an enumeration. The tests read the members directly, so
// they have to stay public.
class Holder : public df::Component {
  DF_COMPONENT(Holder)
  int count = 0;
  std::string label;
  df::Ref<df::GameObject> target;
  // JSON gives an object path here as well; the reference then resolves to the Holder on that
  // object. "." therefore yields the root's Holder, not the root object.
  df::Ref<Holder> other;
  std::vector<df::Ref<df::GameObject>> points;
  Setup setup;
  Mood mood = Mood::Calm;
  // The strings are the JSON keys and also appear in error messages, so renaming one means
  // changing the templates and expected texts below.
  template <class V> void Fields(V& v) {
    v("count", count);
    v("label", label);
    v("target", target);
    v("other", other);
    v("points", points);
    v("setup", setup);
    v("mood", mood);
  }
};
DF_COMPONENT_IMPL(Holder)

class Ranged : public df::Component {
  DF_COMPONENT(Ranged)
 public:
  Span range;
  std::vector<Span> steps;
  template <class V> void Fields(V& v) {
    v("range", range);
    v("steps", steps);
  }
};
DF_COMPONENT_IMPL(Ranged)

class Content : public dftest::CoreFixture {
 protected:
  // The base call has to come first because it creates the engine. Without the two Add calls,
  // templates naming these components would fail as unknown component types.
  void SetUp() override {
    CoreFixture::SetUp();
    dftest::NameTestLayers();
    engine->types.Add<Holder>();
    engine->types.Add<Ranged>();
  }
  // Returns the message of the ContentError, or an empty string when the template loads. An
  // exception of another type is not caught and fails the test.
  std::string LoadError(const std::string& path) {
    try {
      engine->resources.LoadTemplate(path);
    } catch (const df::ContentError& e) {
      return e.what();
    }
    return "";
  }
};

// Paths in a template start at its root: "Leader/Gun" is a grandchild and "." the root itself. Two
// copies are made so that a reference left pointing at the prototype, or at the other copy, shows
// up.
TEST_F(Content, InstantiationRemapsInternalReferencesToTheCopy) {
  Write("templates/Squad.json", R"({
    // comments are allowed in content
    "name": "Squad", "tag": "Enemy", "layer": "Enemy",
    "components": [{"component": "Holder", "count": 2, "target": "Leader/Gun",
                    "points": ["Leader", "."], "setup": {"look": "Leader"}, "mood": "Angry"}],
    "children": [
      {"name": "Leader", "position": [1, 2, 3],
       "components": [{"component": "Holder", "other": ".", "mood": 1}],
       "children": [{"name": "Gun"}]}
    ]})");
  df::GameObject* a = engine->resources.Instantiate("Squad");
  df::GameObject* b = engine->resources.Instantiate("Squad");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag, "Enemy");
  EXPECT_EQ(a->layer, df::Layers::NameToLayer("Enemy"));
  auto* ha = a->GetComponent<Holder>();
  auto* hb = b->GetComponent<Holder>();
  EXPECT_EQ(ha->count, 2);
  // Each copy is compared with the Gun found under its own root, so equal names in the two trees
  // cannot hide a wrong target.
  EXPECT_EQ(ha->target.Get(), &a->transform().Find("Leader/Gun")->gameObject());
  EXPECT_EQ(hb->target.Get(), &b->transform().Find("Leader/Gun")->gameObject());
  // The second entry of `points` is ".", which must become this copy's root.
  EXPECT_EQ(ha->points[1].Get(), a);
  EXPECT_EQ(hb->setup.look.Get(), &b->transform().Find("Leader")->gameObject());
  auto* leaderHolder = b->transform().Find("Leader")->gameObject().GetComponent<Holder>();
  // This reference sits on the child but names the root, so the path is not taken relative to the
  // object that holds it.
  EXPECT_EQ(leaderHolder->other.Get(), hb);
  EXPECT_EQ(hb->mood, Mood::Angry);  // by name
  EXPECT_EQ(leaderHolder->mood, Mood::Angry);  // by index
  EXPECT_FLOAT_EQ(b->transform().Find("Leader")->localPosition().y, 2.0f);
  // The prototype itself never runs and is not found by lookups.
  EXPECT_TRUE(engine->resources.LoadTemplate("Squad").isPrototype());
  // Two copies with two Holders each, on the root and on Leader, make 4. The prototype's own pair
  // would raise the count to 6.
  std::vector<Holder*> all;
  world().FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 4u);
}

// An override replaces just the fields it lists: Boss gets count 9 in place of 1 but keeps the
// label "base", and Arm keeps count 5 while its label becomes "arm".
TEST_F(Content, NestedTemplatesTakeFieldOverrides) {
  Write("templates/Unit.json", R"({"name": "Unit",
    "components": [{"component": "Holder", "count": 1, "label": "base"}],
    "children": [{"name": "Arm", "components": [{"component": "Holder", "count": 5}]}]})");
  Write("templates/Levels/Yard.json", R"({"name": "Yard", "children": [
    {"template": "Unit", "name": "Boss", "position": [4, 0, 0],
     "overrides": [{"component": "Holder", "fields": {"count": 9}},
                   {"path": "Arm", "component": "Holder", "fields": {"label": "arm", "target": ".", "enabled": false}}]},
    {"template": "Unit"}]})");
  df::GameObject* yard = engine->resources.Instantiate("Levels/Yard");
  df::GameObject& boss = yard->transform().Find("Boss")->gameObject();
  EXPECT_EQ(boss.GetComponent<Holder>()->count, 9);
  EXPECT_EQ(boss.GetComponent<Holder>()->label, "base");
  auto* arm = boss.transform().Find("Arm")->gameObject().GetComponent<Holder>();
  EXPECT_EQ(arm->count, 5);
  EXPECT_EQ(arm->label, "arm");
  EXPECT_FALSE(arm->enabled()) << "an override may switch a component off";
  EXPECT_TRUE(boss.GetComponent<Holder>()->enabled());
  EXPECT_EQ(arm->target.Get(), yard);  // override paths, like all paths, start at the file's root
  EXPECT_FLOAT_EQ(boss.transform().position().x, 4.0f);
  // The second Unit has no overrides and must still show count 1, which proves that the first
  // one's changes did not reach the shared template.
  EXPECT_EQ(yard->transform().Find("Unit")->gameObject().GetComponent<Holder>()->count, 1);
}

// Each case is saved under its own name, so the file name in the expected text follows from
// `name`. The expected text is searched for within the message and need not be all of it.
TEST_F(Content, BadContentNamesFileObjectAndField) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  // EnumHuge is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit integer, so its
  // case checks the range wording without the printed value. EnumPastTheEnd uses 2, the first
  // index after Angry.
  const Case cases[] = {
      {"Malformed", R"({"name": "X", )", "data/templates/Malformed.json: malformed JSON"},
      {"UnknownType", R"({"name": "X", "children": [{"name": "Y", "components": [{"component": "Nope"}]}]})",
       "data/templates/UnknownType.json: X/Y: unknown component type \"Nope\""},
      {"UnknownField", R"({"name": "X", "components": [{"component": "Holder", "speed": 3}]})",
       "data/templates/UnknownField.json: X: field 'Holder.speed': unknown field"},
      {"WrongKind", R"({"name": "X", "components": [{"component": "Holder", "count": "many"}]})",
       "data/templates/WrongKind.json: X: field 'Holder.count': expected a whole number"},
      {"MissingRef", R"({"name": "X", "components": [{"component": "Holder", "target": "Nowhere"}]})",
       "data/templates/MissingRef.json: X: field 'Holder.target': reference to a missing object \"Nowhere\""},
      {"NestedRecord", R"({"name": "X", "components": [{"component": "Holder", "setup": {"camDamp": true}}]})",
       "data/templates/NestedRecord.json: X: field 'Holder.setup.camDamp': expected a number"},
      {"EnumPastTheEnd", R"({"name": "X", "components": [{"component": "Holder", "mood": 2}]})",
       "data/templates/EnumPastTheEnd.json: X: field 'Holder.mood': value 2 is outside the enumeration (0..1)"},
      {"EnumNegative", R"({"name": "X", "components": [{"component": "Holder", "mood": -1}]})",
       "field 'Holder.mood': value -1 is outside the enumeration (0..1)"},
      {"EnumHuge", R"({"name": "X", "components": [{"component": "Holder", "mood": 18446744073709551615}]})",
       "is outside the enumeration (0..1)"},
      {"EnumUnknownName", R"({"name": "X", "components": [{"component": "Holder", "mood": "Sleepy"}]})",
       "field 'Holder.mood': unknown value \"Sleepy\""},
      {"EnumFraction", R"({"name": "X", "components": [{"component": "Holder", "mood": 0.5}]})",
       "field 'Holder.mood': expected an enumeration value"},
      {"BadLayer", R"({"name": "X", "layer": "Nope"})", "data/templates/BadLayer.json: X: field 'layer': unknown layer"},
      {"Escape", R"({"name": "X", "children": [{"template": "../../etc/passwd"}]})",
       "resource path must stay inside the data folder"},
  };
  for (const Case& c : cases) {
    Write(std::string("templates/") + c.name + ".json", c.text);
    const std::string error = LoadError(c.name);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    // Holds for the malformed file too: whatever detail a message carries, it must not bring a
    // line break with it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST_F(Content, ResourcePathsCannotLeaveTheDataFolder) {
  Write("templates/Ok.json", R"({"name": "Ok"})");
  std::ofstream(root / "outside.json") << R"({"name": "Outside"})";
  // The link leads back to the scratch root, where outside.json lies beside the data folder.
  // "link/outside" thus names an existing file without using "..", and only following the link
  // reveals that it is outside.
  std::filesystem::create_directory_symlink(root, root / "data" / "templates" / "link");
  // Ok.json exists, so "./Ok" is refused for how it is spelled and not because the file is
  // missing.
  for (const char* bad : {"../outside", "/etc/passwd", "a/../../outside", "", "./Ok", "a\\b", "link/outside"}) {
    EXPECT_THROW(engine->resources.Resolve("templates", bad), df::ContentError) << bad;
  }
  EXPECT_NO_THROW(engine->resources.Resolve("templates", "Ok"));
  EXPECT_THROW(engine->resources.Resolve("templates", "Missing"), df::ContentError);
}

TEST_F(Content, HandlesReadEmptyAfterDestructionAndSceneChange) {
  Write("scenes/One.json", R"({"objects": [{"name": "Keep", "components": [{"component": "Holder", "target": "Other"}]},
                                          {"name": "Other"}]})");
  Write("scenes/Two.json", R"({"objects": [{"name": "Fresh"}]})");
  engine->scenes.LoadScene("One");
  auto* keep = world().Find("Keep")->GetComponent<Holder>();
  // A copy of the handle kept outside the component, so that both it and the component's own field
  // can be checked after the scene changes.
  df::Ref<df::GameObject> other = keep->target;
  ASSERT_TRUE(other);
  // Keep is carried over to the next scene but its target Other is not, which leaves a living
  // component holding a handle to a destroyed object.
  world().DontDestroyOnLoad(&keep->gameObject());

  df::GameObject* temp = world().CreateGameObject("Temp");
  df::Ref<df::GameObject> tempRef(temp);
  world().Destroy(temp);
  // Destroy only queues the object, so the handle still reads as set until a frame has run.
  EXPECT_TRUE(tempRef);
  Frames(1);
  EXPECT_FALSE(tempRef);

  auto op = engine->scenes.LoadSceneAsync("Two");
  float last = 0.0f;
  int frames = 0;
  // The limit of 10 frames turns a load that never finishes into a failed expectation instead of a
  // hang.
  while (!op->isDone() && frames < 10) {
    Frames(1);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    ++frames;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_GT(frames, 1);  // spread over several frames
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(other);
  EXPECT_FALSE(keep->target);
  EXPECT_NE(world().Find("Keep"), nullptr);  // kept across the load
  EXPECT_NE(world().Find("Fresh"), nullptr);
  EXPECT_EQ(engine->world.activeScene().name, "Two");
}

}  // namespace

// Instantiate covers reading and copying, since the object is a copy of the loaded prototype; the
// writer below covers the third direction.
TEST_F(Content, KindsWhoseWriteReturnsJsonReadWriteAndCopy) {
  Write("templates/Ruler.json", R"({"name": "Ruler",
    "components": [{"component": "Ranged", "range": [1, 2.5], "steps": [[0, 1], [1, 3]]}]})");
  df::GameObject* go = engine->resources.Instantiate("Ruler");
  ASSERT_TRUE(go);
  auto* r = go->GetComponent<Ranged>();
  EXPECT_FLOAT_EQ(r->range.hi, 2.5f);
  ASSERT_EQ(r->steps.size(), 2u);
  EXPECT_FLOAT_EQ(r->steps[1].hi, 3.0f);

  df::Json out = df::Json::object();
  df::JsonFieldWriter writer(out);
  Ranged::StaticType().writeFields(*r, writer);
  EXPECT_EQ(out.dump(), R"({"range":[1.0,2.5],"steps":[[0.0,1.0],[1.0,3.0]]})");

  Write("templates/BadRuler.json", R"({"name": "X", "components": [{"component": "Ranged", "steps": [[0, 1], [2]]}]})");
  // The index in 'Ranged.steps[1]' counts from zero: [0, 1] is accepted and [2], with one number,
  // is the entry at fault.
  EXPECT_NE(LoadError("BadRuler").find("data/templates/BadRuler.json: X: field 'Ranged.steps[1]': expected [lo, hi]"),
            std::string::npos)
      << LoadError("BadRuler");
}
