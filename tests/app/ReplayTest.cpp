// --record and --replay: a bot run of level 1 replays to the same end state; recordings that
// are not recordings, and flags that do not go together, stop the game with one line.
#include <gtest/gtest.h>

#include <regex>

#include "GameProcess.h"
#include "app/AppOptions.h"
#include "app/InputEventJson.h"

namespace {

namespace fs = std::filesystem;

// Gives a test an empty folder of its own. The process id keeps two runs of the test binary apart,
// name keeps the tests within one run apart, and remove_all clears what an earlier process with
// the same id may have left. The caller removes the folder at its end.
fs::path Scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-replay-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

struct GameRun {
  int code;
  std::string out, err;
};

// Runs the game to its end with its input closed. Standard output is read until ReadLine returns
// an empty string, and only then is the exit awaited. The error file is read after Wait, when the
// game can write no more to it.
GameRun RunDayfall(const fs::path& dir, const std::string& name, const std::vector<std::string>& args) {
  dftest::GameProcess game(args, dir / (name + ".err"));
  game.CloseInput();
  std::string out, line;
  while (!(line = game.ReadLine()).empty()) out += line + "\n";
  const int code = game.Wait();
  return {code, out, dftest::ReadFile(dir / (name + ".err"))};
}

// Picks the 16 hex digits out of a line such as "end state 0123456789abcdef after 3600 frames".
// Without such a line the result is empty, and two empty results compare equal, so a caller must
// first check that its reference hash is not empty.
std::string EndHash(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("end state ([0-9a-f]{16}) after (\\d+) frames")) ? m[1].str() : "";
}

TEST(Replay, ARecordedBotRunOfLevelOneReplaysToTheSameEndState) {
  const fs::path dir = Scratch("bot");
  const fs::path recording = dir / "run.jsonl";
  // A returning player's save, so the recording's starting record is not the default one.
  fs::create_directories(dir / "save");
  // The record is a JSON string inside JSON, hence the backslashes, which the raw literal keeps.
  // The unnamed stream closes at the end of the statement, so the file is complete before the game
  // starts. 321 is the marker looked for in the recording's header.
  std::ofstream(dir / "save" / "prefs.json") << R"({"All": {"t": "s", "v": "{\"coinCount\": 321, \"levelInd\": 2}"}})";
  const GameRun recorded = RunDayfall(dir, "record", {"--headless", "--autoplay", "--level", "1", "--seconds", "60", "--seed", "5",
                                               "--record", recording.string(), "--save-dir", (dir / "save").string()});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string hash = EndHash(recorded.out);
  ASSERT_FALSE(hash.empty()) << recorded.out;
  const std::string text = dftest::ReadFile(recording);
  // If 321 is missing, find returns npos, the largest value, so this fails just as it does when
  // the number first appears after the header line.
  EXPECT_LT(text.find("321"), text.find('\n')) << "the starting save record is in the header";
  EXPECT_NE(text.find("\"type\":\"pad_axis\""), std::string::npos) << "the bot's steering is recorded";

  // Level, seed and save folder are not passed again: the replay has to take what it needs from
  // the recording.
  const GameRun replayed = RunDayfall(dir, "replay", {"--headless", "--replay", recording.string()});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(EndHash(replayed.out), hash);
  EXPECT_NE(replayed.out.find("replay matches the recording"), std::string::npos) << replayed.out;
  // The replay kept its saves in memory: the player's file is as the recorded run left it.
  EXPECT_NE(dftest::ReadFile(dir / "save" / "prefs.json").find("All"), std::string::npos);

  // Stepped from the console, the replay ends at the recorded frame and still answers the
  // step that ran into the end.
  dftest::GameProcess driven({"--headless", "--console", "--replay", recording.string()}, dir / "driven.err");
  // A million frames is far more than a 60 second run holds, so this one request must reach the
  // end of the recording.
  const nlohmann::json step = driven.Ask({{"id", 1}, {"verb", "step"}, {"frames", 1000000}});
  EXPECT_EQ(step["ended"], true) << step.dump();
  EXPECT_EQ(driven.Wait(), 0);
  EXPECT_NE(dftest::ReadFile(dir / "driven.err").find("end state " + hash), std::string::npos)
      << "with the console on standard output, the end state goes to standard error";

  // A recording whose end state was edited no longer matches, and says so with its own code.
  std::string edited = text;
  // The replacement is also 16 hex digits, so the file stays well formed and the replay gets as
  // far as comparing end states. It then exits with 3, where a recording that cannot be read exits
  // with 2.
  edited.replace(edited.find(hash), hash.size(), "0123456789abcdef");
  std::ofstream(dir / "edited.jsonl") << edited;
  const GameRun mismatch = RunDayfall(dir, "edited", {"--headless", "--replay", (dir / "edited.jsonl").string()});
  EXPECT_EQ(mismatch.code, 3);
  EXPECT_NE(mismatch.out.find("another state than the recording"), std::string::npos) << mismatch.out;
  fs::remove_all(dir);
}

TEST(Replay, BrokenRecordingsAndFlagsStopWithOneLine) {
  const fs::path dir = Scratch("broken");
  const std::string header =
      R"({"dayfallRecording":1,"seed":1,"level":1,"scene":"Splash","size":[1280,720],"autoplay":false,"clock":"20380101120000","saveRecord":null,"prefs":{}})";
  struct Case {
    std::string text;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"", "empty file"},
      {"{\"hello\": 1}\n", "not a dayfall recording"},
      {header + "\nnot json\n", "line 2: malformed JSON"},
      {header + "\n{\"f\": 5, \"e\": {\"type\": \"warp\"}}\n", "line 2: unknown input event type"},
      {header + "\n{\"f\": 5, \"e\": {\"type\": \"key_down\", \"key\": \"Space\"}}\n{\"f\": 2, \"e\": {\"type\": \"key_up\", \"key\": \"Space\"}}\n",
       "line 3: frames must not go back"},
  };
  int n = 0;
  for (const Case& k : cases) {
    const fs::path file = dir / ("case" + std::to_string(n++) + ".jsonl");
    std::ofstream(file) << k.text;
    const GameRun r = RunDayfall(dir, "case", {"--headless", "--replay", file.string()});
    EXPECT_EQ(r.code, 2) << k.expect;
    EXPECT_NE(r.err.find(k.expect), std::string::npos) << r.err;
    // Exactly one newline means the message is all that the game wrote to standard error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // These combinations are refused by the parser itself, so no game is started: a non-empty error
  // is the refusal.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--record", "a", "--replay", "b"},
                                                                {"--replay", "a", "--autoplay"},
                                                                {"--log-level", "loud"},
                                                                {"--console-socket"}}) {
    EXPECT_FALSE(ParseArguments(bad).error.empty()) << bad[0];
  }
  EXPECT_TRUE(ParseArguments({"--record", "a"}).options.fixedDt) << "a recorded run steps time evenly";
  fs::remove_all(dir);
}

TEST(Replay, InputEventsSurviveTheirJsonForm) {
  using T = df::InputEvent::Type;
  // The values are ones a loose text form would change: 0.1f and 0.2f have no exact binary form,
  // and the axis value needs many digits.
  const std::vector<df::InputEvent> events = {
      df::InputEvent::KeyPress(df::Key::Space),
      df::InputEvent::KeyRelease(df::Key::Escape),
      df::InputEvent::Pointer(T::PointerDown, df::kMousePointerId, {12.5f, 700.25f}),
      df::InputEvent::Pointer(T::PointerCancel, 3, {0.1f, 0.2f}),
      df::InputEvent::PadConnect(9000, true),
      df::InputEvent::PadPress(2, df::PadButton::DpadLeft, false),
      df::InputEvent::PadMove(9000, df::PadAxis::LeftY, -0.0869512259960174f),
  };
  for (const df::InputEvent& e : events) {
    // A fresh event each time, so a field the parser leaves alone shows its default and not the
    // previous event's value.
    df::InputEvent back;
    std::string error;
    // Going through dump and parse tests the printed text, as a recording file holds it, and not
    // just the JSON object in memory.
    ASSERT_TRUE(InputEventFromJson(nlohmann::ordered_json::parse(InputEventToJson(e).dump()), back, error)) << error;
    EXPECT_EQ(back.type, e.type);
    EXPECT_EQ(back.key, e.key);
    EXPECT_EQ(back.pointer, e.pointer);
    EXPECT_EQ(back.position, e.position) << "bit for bit, or a replay drifts";
    EXPECT_EQ(back.pad, e.pad);
    EXPECT_EQ(back.button, e.button);
    EXPECT_EQ(back.value, e.value);
  }
}

}  // namespace
