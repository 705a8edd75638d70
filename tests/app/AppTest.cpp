// The game binary end to end: flags, a headless boot that saves, and bad content stopping the
// load with one line and a non-zero exit.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process and judges it by its exit code, its printed text and the
// files it leaves in its save folder. RunGame starts it and returns code and text; Scratch
// supplies a fresh path to save into or to hold a copy of the game's data. Tests of bad content
// change a file in such a copy and pass it with --data, so the source tree stays as it was. The
// test of the flags calls the parser directly and starts no process.
struct RunResult {
  int exitCode;
  std::string output;
};

// Builds a command line for the shell, so the shell splits args at spaces. Sending stderr into
// stdout puts error lines into output, where the tests look for them.
RunResult RunGame(const std::string& args) {
  const std::string cmd = std::string(DAYFALL_BINARY_DIR) + "/src/app/dayfall " + args + " 2>&1";
  // If the process cannot be started, the code stays -1, which matches none of the exit codes the
  // tests expect.
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // Waits for the child to end and returns its wait status. The loop above has read to the end of
  // the output first, so the child cannot be stuck on a full pipe.
  const int status = pclose(p);
  // Gives a death by signal the code 128 plus the signal's number, as shells do: a segmentation
  // fault, signal 11 on Linux, becomes 139. Tests can so tell a crash from an error the game
  // reported itself.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// The process id keeps test programs that run side by side apart, and the name does so for the
// tests within one. The folder is removed but not created, so a caller that wants to write into it
// first has to create it.
fs::path Scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-app-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  return p;
}

TEST(AppOptions, ParsesFlagsAndRefusesNonsense) {
  ParseResult ok = ParseArguments({"--headless", "--frames", "600", "--seed", "7", "--fixed-dt", "--level", "3",
                                   "--save-dir", "/tmp/x", "--size", "800x600"});
  // An empty error means the arguments were accepted. It is asserted first, because the optional
  // values below may be read only if they were set.
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(*ok.options.frames, 600);
  EXPECT_EQ(ok.options.seed, 7u);
  EXPECT_EQ(*ok.options.level, 3);
  EXPECT_EQ(ok.options.width, 800);
  ParseResult services = ParseArguments({"--no-analytics", "--notifications"});
  ASSERT_TRUE(services.error.empty()) << services.error;
  EXPECT_TRUE(services.options.noAnalytics);
  EXPECT_TRUE(services.options.notifications);
  // Each entry is a full argument list that must be refused. The empty screenshot name comes with
  // --frames, as a screenshot without it is refused already and would hide what is being tested.
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "-3"}, {"--frames", "0"}, {"--level", "0"}, {"--level", "400"}, {"--nope"},
           {"--screenshot", "a.png"}, {"--size", "10x10"}, {"--size", "99999x720"}, {"--seconds", "abc"},
           // Never-ending or silently zero: refused.
           {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds", "1e999"}, {"--seconds", ""}, {"--seconds", "0"},
           {"--seconds", "-2"},
           // An empty folder would quietly mean the real save folder or the build's data.
           {"--save-dir", ""}, {"--data", ""}, {"--scene", ""}, {"--screenshot", "", "--frames", "1"}, {"--record", ""},
           {"--replay", ""}, {"--console-socket", ""}}) {
    const ParseResult r = ParseArguments(bad);
    // A flag on its own has no second element, so the message checks the size before it prints the
    // value.
    EXPECT_FALSE(r.error.empty()) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
    // The error must fit on one line, since the tests of the whole program expect a failed start
    // to print exactly one.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
  ParseResult half = ParseArguments({"--seconds", "0.5"});
  ASSERT_TRUE(half.error.empty()) << half.error;
  EXPECT_DOUBLE_EQ(*half.options.seconds, 0.5);
}

TEST(App, LevelsOutsideTheOrderStopTheStartWithOneLine) {
  const fs::path save = Scratch("order");
  RunResult beyond = RunGame("--headless --fixed-dt --frames 30 --log-level warn --level 37 --save-dir " + save.string());
  EXPECT_EQ(beyond.exitCode, 2);
  // Compares the whole output, not a part of it. The log level of warn keeps the usual info lines
  // out, so the error stands alone.
  EXPECT_EQ(beyond.output, "dayfall: --level 37: the level order has 36 levels\n");

  // An order naming a template that does not exist is found before any level starts.
  const fs::path data = Scratch("order-data");
  fs::copy(fs::path(DAYFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  const fs::path config = data / "assets/Config/GameConfig.json";
  // The last two arguments make the parser throw on bad syntax and skip comments in the config.
  // The ordered type keeps the keys in the order of the file when it is written back.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(config), nullptr, true, true);
  // Index 4 is the fifth entry, which is why the message speaks of levelOrder[4] and of level 5.
  j["levelOrder"][4] = 99;
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the game starts.
  std::ofstream(config) << j.dump(1);
  RunResult missing =
      RunGame("--headless --fixed-dt --frames 30 --log-level warn --data " + data.string() + " --save-dir " + save.string());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find("levelOrder[4]': level 5 names a missing template \"Levels/Level99\""), std::string::npos)
      << missing.output;
  fs::remove_all(data);
  fs::remove_all(save);
}

TEST(App, HeadlessBootSavesAndASecondRunKeepsTheRecord) {
  const fs::path save = Scratch("boot");
  // With --fixed-dt, --headless and a set number of frames, the run needs no window and ends by
  // itself.
  RunResult first = RunGame("--headless --fixed-dt --frames 600 --save-dir " + save.string());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::ifstream in(save / "prefs.json");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_NE(text.str().find("\"All\""), std::string::npos);
  ASSERT_NE(text.str().find("coinCount"), std::string::npos);
  // Starts on the folder the first run has written, so a clean exit shows that the game accepts
  // its own save.
  RunResult second = RunGame("--headless --fixed-dt --frames 120 --save-dir " + save.string());
  EXPECT_EQ(second.exitCode, 0) << second.output;
  // Removes the save, so the line-up below starts without one.
  fs::remove_all(save);

  // The character line-up (a content check scene) loads and runs.
  RunResult lineup = RunGame("--headless --fixed-dt --scene CharacterLineup --frames 30 --save-dir " + save.string());
  EXPECT_EQ(lineup.exitCode, 0) << lineup.output;
  fs::remove_all(save);

  RunResult help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

// Sound is not needed to play, so a bad table costs one warning and the run still exits with 0.
// Bad scenes, levels or settings end the program instead.
TEST(App, ABrokenSoundTableIsSaidAndTheGamePlaysSilent) {
  const fs::path data = Scratch("sounds");
  fs::copy(fs::path(DAYFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  // 1e300 is a valid JSON number but far beyond an int, so the file parses and it is the range
  // check that has to catch it.
  std::ofstream(data / "audio/sounds.json") << R"({"sfx": [{"name": "x", "id": 1e300}]})";
  RunResult r = RunGame("--headless --fixed-dt --frames 120 --log-level warn --data " + data.string() + " --save-dir " +
                        (data / "save").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("audio/sounds.json: sfx[0].id: expected a whole number in int's range; the game plays without"),
            std::string::npos)
      << r.output;
  // A single line break over 120 frames means the warning is given once and not again on every
  // frame or sound.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  fs::remove_all(data);
}

TEST(App, BadContentStopsWithOneLineNamingThePlace) {
  const fs::path data = Scratch("data");
  fs::copy(fs::path(DAYFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  struct Case {
    const char* file;
    std::string text;
    const char* expect;
  };
  // Each case replaces one file of the copied data and names the text its error must contain. For
  // most of them that is the file and then the object or field at fault, so the error leads
  // straight to the place.
  const Case cases[] = {
      {"scenes/Splash.json", "{\"objects\": [", "data/scenes/Splash.json: malformed JSON"},
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "components": [{"component": "Nope"}]}]})",
       "data/scenes/Splash.json: Boot: unknown component type \"Nope\""},
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "components": [{"component": "ExitScript", "exitPanel": "Gone"}]}]})",
       "data/scenes/Splash.json: Boot: field 'ExitScript.exitPanel': reference to a missing object \"Gone\""},
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "template": "../../../etc/passwd"}]})",
       "resource path must stay inside the data folder"},
      {"assets/Config/GameConfig.json", R"({"levelOrder": "many"})", "data/assets/Config/GameConfig.json"},
      // Reached only once the first level starts, a few seconds in.
      {"templates/Levels/Level1.json", R"({"name": "Level", "components": [{"component": "LevelManager"}]})",
       "data/templates/Levels/Level1.json: Level: navigation mesh"},
      {"templates/Levels/Level1.json",
       R"({"name": "Level", "children": [{"name": "Crate", "components": [{"component": "BoxCollider", "size": [1, -2, 1]}]}]})",
       "data/templates/Levels/Level1.json: Level/Crate: field 'BoxCollider.size': must not be negative"},
      // Numbers beyond a double, a float or an int.
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "position": [1e400, 0, 0]}]})",
       "data/scenes/Splash.json: number out of range"},
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "scale": 1e39}]})",
       "data/scenes/Splash.json: Boot: field 'scale': number out of range"},
      {"scenes/Splash.json", R"({"objects": [{"name": "Boot", "components": [{"component": "Canvas", "sortingOrder": 1e300}]}]})",
       "data/scenes/Splash.json: Boot: field 'Canvas.sortingOrder': number out of range"},
      {"templates/Levels/Level1.json",
       R"({"name": "Level", "children": [{"name": "Crate", "components": [{"component": "BoxCollider", "size": [1e30, 1, 1]}]}]})",
       "data/templates/Levels/Level1.json: Level/Crate: field 'BoxCollider.size': too large"},
      {"assets/Config/GameConfig.json", R"({"dynamicConfig": {"speedCoinCount": 2147483647}})",
       "data/assets/Config/GameConfig.json: field 'dynamicConfig.speedCoinCount': must lie within 0..1000000"},
      // Members of the wrong kind where the loader once asked the library for a default.
      {"scenes/Splash.json", R"({"objects": [{"name": 5}]})", "data/scenes/Splash.json: field 'name': expected a string"},
      {"scenes/Splash.json",
       R"({"objects": [{"name": "Boot", "template": "AmmoPick", "overrides": [{"path": 3, "component": "BoxCollider", "fields": {}}]}]})",
       "data/scenes/Splash.json: Boot: field 'overrides.path': expected an object path"},
      // Nesting and fan-out without end.
      {"scenes/Splash.json", "{\"objects\": [" + std::string(30000, '[') + std::string(30000, ']') + "]}",
       "data/scenes/Splash.json: nested deeper than 256 levels"},
      {"scenes/Splash.json", [] {
         std::string s = R"({"objects": [{"name": "Many", "children": [)";
         // Reaches the limit with a short file: 1100 copies pass 100000 objects once a template
         // expands to about 91 each. The comma is left out before the first entry to keep the JSON
         // valid.
         for (int i = 0; i < 1100; ++i) s += std::string(i ? "," : "") + R"({"template": "Enemy"})";
         return s + "]}]}";
       }(),
       "more than 100000 objects, nested templates included"},
  };
  for (const Case& c : cases) {
    // Copies the data again over the last case's change. Without this a broken Splash.json would
    // stay behind and stop the game before a later case's level file is ever read.
    fs::copy(fs::path(DAYFALL_SOURCE_DIR) / "data", data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(data / c.file) << c.text;
    // Above info, so the log's scene lines leave the error as the only line.
    // --level takes the weapons menu's default card, so the level cases reach the level.
    RunResult r = RunGame("--headless --fixed-dt --frames 300 --level 1 --log-level warn --data " + data.string() + " --save-dir " +
                      (data / "save").string());
    EXPECT_NE(r.exitCode, 0) << c.file;
    // RunGame reports a death by signal as 128 or more, so a code from 1 to 127 means the game
    // noticed the fault and left in order.
    EXPECT_LT(r.exitCode, 128) << "crashed: " << r.output;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  fs::remove_all(data);
}

TEST(App, AnalyticsFilesFollowTheFlagAndTheSettingsFile) {
  const fs::path save = Scratch("analytics");
  const std::string run = "--headless --fixed-dt --frames 200 --save-dir " + save.string();
  // Runs once with nothing switched off and expects both files. Without this, their absence below
  // would prove nothing.
  RunResult on = RunGame(run);
  ASSERT_EQ(on.exitCode, 0) << on.output;
  EXPECT_TRUE(fs::exists(save / "analytics.jsonl"));
  EXPECT_TRUE(fs::exists(save / "attribution.jsonl"));

  struct Case {
    const char* flag;
    const char* settings;  // null: no settings file
  };
  // Tries the two ways to switch analytics off one at a time: the flag without a settings file,
  // then the settings file without the flag.
  for (const Case& c : {Case{" --no-analytics", nullptr}, Case{"", R"({"analytics": false})"}}) {
    // Clears the files of the run before, which would otherwise still be found. The folder has to
    // be created again before settings.json can be written into it.
    fs::remove_all(save);
    fs::create_directories(save);
    if (c.settings) std::ofstream(save / "settings.json") << c.settings;
    RunResult off = RunGame(run + c.flag);
    ASSERT_EQ(off.exitCode, 0) << off.output;
    EXPECT_FALSE(fs::exists(save / "analytics.jsonl")) << c.flag;
    EXPECT_FALSE(fs::exists(save / "attribution.jsonl")) << c.flag;
    // Shows that the run did save into this folder, so the two missing files are not just the
    // result of a run that wrote nothing.
    EXPECT_TRUE(fs::exists(save / "prefs.json")) << "the game itself still saves";
  }

  // In turn a number for a boolean, an array for the object, JSON that breaks off, and a misspelt
  // key. The last is refused too, so a typing error cannot leave analytics on without a word.
  for (const char* bad : {"{\"analytics\": 0}", "[true]", "{\"analytics\": tru", "{\"analytic\": false}"}) {
    std::ofstream(save / "settings.json") << bad;
    RunResult r = RunGame(run);
    EXPECT_EQ(r.exitCode, 2) << bad << r.output;
    EXPECT_NE(r.output.find("settings.json"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  fs::remove_all(save);
}

TEST(App, NotificationsPrintsTheScheduleTheMenuLeft) {
  const fs::path save = Scratch("reminders");
  // The save folder does not exist at this point. The listing treats that as an empty schedule and
  // not as an error.
  RunResult none = RunGame("--notifications --save-dir " + save.string());
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.output, "no reminders scheduled\n");
  // The first menu entry schedules the nine reminders, even one that forwards straight on.
  fs::create_directories(save);
  // An ordinary run has to come first, because --notifications prints what such a run has stored
  // in the save folder.
  ASSERT_EQ(RunGame("--headless --fixed-dt --frames 200 --save-dir " + save.string()).exitCode, 0);
  RunResult listed = RunGame("--notifications --save-dir " + save.string());
  EXPECT_EQ(listed.exitCode, 0);
  // The listing has one line per reminder, so nine line breaks mean nine reminders and no other
  // output.
  EXPECT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), 9) << listed.output;
  EXPECT_NE(listed.output.find("retDay1  It's not that easy. - You didn't think you've escaped, did you?"),
            std::string::npos)
      << listed.output;
  EXPECT_LT(listed.output.find("retDay1"), listed.output.find("retDay9"));
  // Cuts the stored schedule down to broken JSON. The listing must then fail and name the file,
  // not claim that there are no reminders.
  std::ofstream(save / "notifications.json") << "{";
  RunResult broken = RunGame("--notifications --save-dir " + save.string());
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.output.find("notifications.json"), std::string::npos) << broken.output;
  fs::remove_all(save);
}

}  // namespace
