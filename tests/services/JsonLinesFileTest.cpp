// The background writer under the analytics files: the line format, the size cap with its one
// rotation, and failures that are counted and handed out once instead of stopping anything.
#include <gtest/gtest.h>

#include "ServiceFiles.h"
#include "engine/platform/FileAnalytics.h"
#include "engine/platform/FileAttribution.h"
#include "engine/platform/JsonLinesFile.h"

namespace {

namespace fs = std::filesystem;

// The instant is fixed at 2145916800123 ms, which prints as 2038-01-01T00:00:00.123Z, and the
// session is shared by each record, so lines differ only by name, parameters and user. The null
// third field is the user, which leaves the "user" key out of the line until a test sets it.
df::JsonLinesRecord Record(std::string name, df::AnalyticsParams params = {}) {
  static const auto session = std::make_shared<const std::string>("0123456789abcdef");
  return {std::chrono::system_clock::time_point(std::chrono::milliseconds(2145916800123)), session, nullptr,
          std::move(name), std::move(params)};
}

TEST(JsonLinesFile, ALineHoldsTimeSessionNameAndParametersInThatOrder) {
  df::JsonLinesRecord r = Record("LC_7", {{"level", std::int64_t{7}}, {"ratio", 0.5}, {"via", "menu"}});
  EXPECT_EQ(df::JsonLinesFile::FormatLine(r),
            R"({"time":"2038-01-01T00:00:00.123Z","session":"0123456789abcdef","name":"LC_7",)"
            R"("parameters":{"level":7,"ratio":0.5,"via":"menu"}})");
  r.user = std::make_shared<const std::string>("u1");
  r.params.clear();
  r.name = "bad \xff name";  // broken UTF-8 from content is replaced, not thrown
  // The user goes between session and name, and empty parameters still print as {}. The last part
  // is an ordinary literal because a raw one would not turn the escapes into bytes: the single
  // byte \xff becomes the three bytes of U+FFFD.
  EXPECT_EQ(df::JsonLinesFile::FormatLine(r),
            R"({"time":"2038-01-01T00:00:00.123Z","session":"0123456789abcdef","user":"u1",)"
            "\"name\":\"bad \xEF\xBF\xBD name\",\"parameters\":{}}");
}

TEST(JsonLinesFile, AFullFileRotatesOnceAndKeepsTheNewestLines) {
  const fs::path dir = dftest::ScratchDir("rotate");
  const fs::path file = dir / "analytics.jsonl";
  // One more byte for the newline. Names e00 to e09 are all three characters long, so this length
  // holds for each line of the test.
  const size_t lineBytes = df::JsonLinesFile::FormatLine(Record("e00")).size() + 1;
  {
    // The cap is exactly four lines: a line that fills the file to the cap still fits, and the
    // next one rotates it. Here e04 causes the first rotation and e08 the second.
    df::JsonLinesFile writer({file, lineBytes * 4});
    for (int i = 0; i < 10; ++i) writer.Append(Record("e0" + std::to_string(i)));
    writer.Flush();
    EXPECT_EQ(writer.failedRecords(), 0u);
  }
  // 10 lines, 4 per file: e00-e03 went to .1 and were replaced by e04-e07; e08, e09 remain.
  EXPECT_EQ(dftest::Names(dftest::ReadJsonLines(file)), (std::vector<std::string>{"e08", "e09"}));
  // += extends the file name itself, giving analytics.jsonl.1, where / would name a child of the
  // file.
  fs::path rotated = file;
  rotated += ".1";
  EXPECT_EQ(dftest::Names(dftest::ReadJsonLines(rotated)), (std::vector<std::string>{"e04", "e05", "e06", "e07"}));
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.2"));
  fs::remove_all(dir);
}

TEST(JsonLinesFile, FailedWritesAreCountedAndReportedOnce) {
  const fs::path dir = dftest::ScratchDir("fail");
  // A folder where the file should be cannot be opened, even by root; /dev/full takes the
  // open and refuses the bytes, as a full disk does.
  fs::create_directories(dir / "blocked.jsonl");
  // Opening the link opens the device; remove_all at the end deletes only the link.
  fs::create_symlink("/dev/full", dir / "full.jsonl");
  for (const char* name : {"blocked.jsonl", "full.jsonl"}) {
    df::JsonLinesFile writer({dir / name});
    writer.Append(Record("a"));
    writer.Append(Record("b"));
    writer.Flush();
    // Appended after the first two have already failed, so a total of 3 shows the writer still
    // takes and counts records after a failure.
    writer.Append(Record("c"));
    writer.Flush();
    EXPECT_EQ(writer.failedRecords(), 3u) << name;
    const auto first = writer.TakeFirstFailure();
    ASSERT_TRUE(first) << name;
    EXPECT_FALSE(first->empty());
    EXPECT_FALSE(writer.TakeFirstFailure()) << "handed out once";
  }
  fs::remove_all(dir);
}

TEST(FileAnalytics, TheCheckMakesTheFolderAndAnswersUnavailableWhenTheFileCannotOpen) {
  const fs::path dir = dftest::ScratchDir("check");
  struct Case {
    fs::path file;
    int expected;
  };
  fs::create_directories(dir / "taken.jsonl");
  for (const Case& c : {Case{dir / "new" / "folder" / "analytics.jsonl", 0}, Case{dir / "taken.jsonl", 1}}) {
    df::FileAnalytics analytics(c.file);
    // Neither expected answer is -1, so a callback that never runs fails the check too. The
    // callback writes to this local by reference, which is why the Flush has to come before the
    // value is read.
    int answer = -1;
    analytics.CheckAndFixDependencies([&](int status) { answer = status; });
    analytics.Flush();  // joins the check
    EXPECT_EQ(answer, c.expected) << c.file;
  }
  fs::remove_all(dir);
}

// The dropped event leaves no line, while setting a user property writes a line of its own, so
// three lines are expected. The user id is not applied backwards: "anonymous", logged before
// SetUserId, has no user key, yet shares its session with "known".
TEST(FileAnalytics, CollectionOffDropsEventsAndTheUserIdTravelsWithLaterLines) {
  const fs::path dir = dftest::ScratchDir("collect");
  {
    df::FileAnalytics analytics(dir / "a.jsonl");
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("dropped");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("anonymous");
    analytics.SetUserId("abc");
    analytics.SetUserProperty(df::kSignUpMethodProperty, "Google");
    analytics.LogEvent("known", {{"n", std::int64_t{3}}});
    analytics.Flush();
  }
  const auto lines = dftest::ReadJsonLines(dir / "a.jsonl");
  ASSERT_EQ(dftest::Names(lines), (std::vector<std::string>{"anonymous", "set_user_property", "known"}));
  EXPECT_FALSE(lines[0].contains("user"));
  EXPECT_EQ(lines[1]["parameters"]["sign_up_method"], "Google");
  EXPECT_EQ(lines[2]["user"], "abc");
  EXPECT_EQ(lines[2]["parameters"]["n"], 3);
  EXPECT_EQ(lines[0]["session"], lines[2]["session"]);
  fs::remove_all(dir);
}

TEST(FileAttribution, TracksOnlyAfterStartAndHoldsEventsWhilePausedUnlessSentInBackground) {
  const fs::path dir = dftest::ScratchDir("attribution");
  for (bool background : {false, true}) {
    const fs::path file = dir / (background ? "bg.jsonl" : "fg.jsonl");
    {
      df::FileAttribution tracker(file);
      tracker.TrackEvent("early1");  // the service drops events before it is started
      df::AttributionConfig config;
      config.appToken = "df2038";
      config.environment = 0;
      config.sendInBackground = background;
      // Start writes the session_start line itself, so that line is in the file before the pause.
      tracker.Start(config);
      tracker.OnPause();
      tracker.TrackEvent("paused");
      tracker.TrackEvent("");  // nothing to track
      tracker.writer().Flush();
      const auto whilePaused = dftest::Names(dftest::ReadJsonLines(file));
      // With background sending, the file already holds session_start and paused, 2 lines; without
      // it, paused is held back and only session_start is there.
      EXPECT_EQ(whilePaused.size(), background ? 2u : 1u) << background;
      tracker.OnResume();
      tracker.TrackEvent("after");
      tracker.writer().Flush();
    }
    const auto lines = dftest::ReadJsonLines(file);
    // The held event is written on resume ahead of "after", so both modes end with the same lines
    // in the same order. Neither "early1" nor the empty token appears.
    EXPECT_EQ(dftest::Names(lines), (std::vector<std::string>{"session_start", "paused", "after"})) << background;
    EXPECT_EQ(lines[0]["parameters"]["app_token"], "df2038");
    EXPECT_EQ(lines[0]["parameters"]["environment"], "sandbox");
  }
  fs::remove_all(dir);
}

}  // namespace
