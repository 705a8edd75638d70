// The real game driven through --console: the menu walked by clicking elements by path, the
// player read and steered, the save record read back after the level, and bad requests
// answered while the game goes on.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cmath>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("dayfall-console-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// A returning player: past the first two levels the menu stays up instead of forwarding.
void WriteReturningPlayerSave(const fs::path& dir) {
  const Json record = {{"levelInd", 5}, {"coinCount", 100}};
  std::ofstream(dir / "prefs.json") << Json{{"All", {{"t", "s"}, {"v", record.dump()}}}}.dump();
}

struct Console {
  explicit Console(const fs::path& dir, std::vector<std::string> extra = {})
      : game(Args(dir, std::move(extra)), dir / "stderr.txt") {}
  static std::vector<std::string> Args(const fs::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"--headless", "--console", "--save-dir", (dir / "save").string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  Json Ask(const Json& r) { return game.Ask(r); }
  Json Step(int frames) { return Ask({{"verb", "step"}, {"frames", frames}}); }
  bool StepUntilScene(const std::string& scene, int limit = 1800) {
    for (int done = 0; done < limit; done += 30) {
      const Json s = Ask({{"verb", "status"}});
      if (s["scene"] == scene && !s["loading"].get<bool>()) return true;
      Step(30);
    }
    return false;
  }
  // Clicks once the element takes touches (a fade may still cover it).
  Json ClickWhenReady(const std::string& path, int limit = 600) {
    Json a;
    for (int done = 0; done < limit; done += 10) {
      a = Ask({{"verb", "click"}, {"path", path}});
      if (a["ok"].get<bool>()) {
        Step(a["frames"].get<int>());
        return a;
      }
      Step(10);
    }
    return a;
  }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return Ask({{"verb", "get"}, {"path", path}, {"component", component}, {"field", field}});
  }
  dftest::GameProcess game;
};

Json Position(Console& c, const std::string& path) { return c.Ask({{"verb", "object"}, {"path", path}})["position"]; }

float Distance(const Json& a, const Json& b) {
  float d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i].get<float>() - b[i].get<float>()) * (a[i].get<float>() - b[i].get<float>());
  return std::sqrt(d);
}

TEST(Console, WalksTheMenuToLevelOnePlaysItAndReadsTheSaveRecord) {
  const fs::path dir = Scratch("play");
  fs::create_directories(dir / "save");
  WriteReturningPlayerSave(dir / "save");
  Console c(dir);
  ASSERT_TRUE(c.game.started());

  ASSERT_TRUE(c.StepUntilScene("Menu"));
  // The menu scheduled the nine come-back reminders; analytics is up and said so.
  const Json reminders = c.Ask({{"verb", "notifications"}});
  ASSERT_EQ(reminders["entries"].size(), 9u) << reminders.dump();
  EXPECT_EQ(reminders["entries"][0]["id"], "retDay1");
  EXPECT_EQ(reminders["entries"][8]["title"], "Prove you have what it takes.");
  c.Ask({{"verb", "analytics"}});  // waits for the dependency check; its answer lands next frame
  c.Step(1);
  const Json opened = c.Ask({{"verb", "analytics"}});
  ASSERT_FALSE(opened["entries"].empty()) << opened.dump();
  EXPECT_EQ(opened["entries"].back()["name"], "app_open");
  // Day 1 again, from its cell in the chapter calendar.
  const Json calendar = c.ClickWhenReady("GlobalVars/UI/MenuUI/Calendar");
  ASSERT_TRUE(calendar["ok"].get<bool>()) << calendar.dump();
  const Json click = c.ClickWhenReady("GlobalVars/UI/MenuUI/ChapterPanel/Box/Days/Day01/Face/Labels");
  ASSERT_TRUE(click["ok"].get<bool>()) << click.dump();
  ASSERT_TRUE(c.StepUntilScene("Weapons"));
  ASSERT_TRUE(c.ClickWhenReady("Cards/Card0")["ok"].get<bool>());
  ASSERT_TRUE(c.StepUntilScene("Level"));
  c.Step(60);
  EXPECT_EQ(c.Ask({{"verb", "save_record"}})["record"]["lastPlayedLevelInd"], 1) << "the calendar's day 1 is played";

  const Json players = c.Ask({{"verb", "find"}, {"component", "PlayerController"}});
  ASSERT_EQ(players["paths"].size(), 1u) << players.dump();
  const std::string player = players["paths"][0];
  EXPECT_EQ(c.Get(player, "PlayerController", "_health")["value"], 100.0);

  // Forward on the stick walks the player away from where it stood.
  const Json before = Position(c, player);
  ASSERT_TRUE(c.Ask({{"verb", "stick"}, {"x", 0.0}, {"y", 1.0}})["ok"].get<bool>());
  c.Step(45);
  ASSERT_TRUE(c.Ask({{"verb", "stick"}, {"x", 0.0}, {"y", 0.0}})["ok"].get<bool>());
  c.Step(5);
  EXPECT_GT(Distance(before, Position(c, player)), 1.0f) << "the stick";
  // So does a finger dragged up on the on-screen stick.
  const Json beforeTouch = Position(c, player);
  auto touch = [](const char* type, float y) { return Json{{"type", type}, {"pointer", 1}, {"x", 200}, {"y", y}}; };
  ASSERT_TRUE(c.Ask({{"verb", "input"}, {"event", touch("touch_began", 200)}})["ok"].get<bool>());
  c.Step(2);
  ASSERT_TRUE(c.Ask({{"verb", "input"}, {"event", touch("touch_moved", 320)}})["ok"].get<bool>());
  c.Step(40);
  ASSERT_TRUE(c.Ask({{"verb", "input"}, {"event", touch("touch_ended", 320)}})["ok"].get<bool>());
  c.Step(5);
  EXPECT_GT(Distance(beforeTouch, Position(c, player)), 1.0f) << "the touch stick";

  // The rest of the level skipped the way a designer would: no hits, and each stage's
  // next-stage trigger opened and the player put into it.
  ASSERT_TRUE(c.Ask({{"verb", "set"}, {"path", player}, {"component", "PlayerController"}, {"field", "cantGetHit"},
                     {"value", true}})["ok"].get<bool>());
  const std::string session = c.Ask({{"verb", "find"}, {"component", "GamePlayManager"}})["paths"][0];
  const Json startRecord = c.Ask({{"verb", "save_record"}})["record"];
  for (int stage = 0; stage < 3; ++stage) {
    ASSERT_TRUE(c.Ask({{"verb", "call"}, {"path", session}, {"handler", "ActivateNextStageTrigger"}})["ok"].get<bool>());
    const Json triggers = c.Ask({{"verb", "find"}, {"tag", "ST"}})["paths"];
    ASSERT_EQ(triggers.size(), 1u) << "stage " << stage << ": " << triggers.dump();
    const Json at = Position(c, triggers[0]);
    ASSERT_TRUE(c.Ask({{"verb", "move"}, {"path", player}, {"position", at}})["ok"].get<bool>());
    c.Step(30);
  }
  const Json record = c.Ask({{"verb", "save_record"}})["record"];
  EXPECT_EQ(record["difficulty"], startRecord["difficulty"].get<int>() + 1) << "level 1 was completed";
  EXPECT_GT(record["coinCount"].get<int>(), startRecord["coinCount"].get<int>()) << "the level paid its coins";
  EXPECT_EQ(record["levelInd"], 5) << "replaying an earlier day leaves the progress where it was";
  // Past day 4 with the boosts worn out, the day-complete panel's next button leads back to
  // the main menu's upgrade request.
  const Json next = c.ClickWhenReady("GlobalVars/UI/GameUI/DayCompletePanel/Box/Next");
  ASSERT_TRUE(next["ok"].get<bool>()) << next.dump();
  EXPECT_TRUE(c.StepUntilScene("Menu"));

  EXPECT_TRUE(c.Ask({{"verb", "quit"}})["ok"].get<bool>());
  EXPECT_EQ(c.game.Wait(), 0);
  const std::string log = dftest::ReadFile(dir / "save" / "dayfall.log");
  for (const char* line : {"[info] scene Menu", "[info] level 1 started", "[info] level 1 stage 2 of 3",
                           "[info] level 1 completed", "[info] saved "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }
  fs::remove_all(dir);
}

TEST(Console, BadRequestsGetErrorAnswersAndTheGameGoesOn) {
  const fs::path dir = Scratch("bad");
  Console c(dir);
  ASSERT_TRUE(c.StepUntilScene("Weapons"));
  ASSERT_TRUE(c.ClickWhenReady("Cards/Card0")["ok"].get<bool>());
  ASSERT_TRUE(c.StepUntilScene("Level"));
  const std::string player = c.Ask({{"verb", "find"}, {"component", "PlayerController"}})["paths"][0];

  struct Case {
    std::string line;
    std::string error;  // part of the expected error
  };
  const std::vector<Case> cases = {
      {"garbage", "malformed JSON"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"id": 7})", "needs a \"verb\""},
      {R"({"verb": "fly"})", "unknown verb \"fly\""},
      {std::string(2u << 20, 'x'), "longer than 1 MiB"},
      {std::string(500000, '['), "nested deeper"},
      {R"({"verb": "object", "path": "Nowhere/Thing"})", "no object at \"Nowhere/Thing\""},
      {R"({"verb": "get", "path": ")" + player + R"(", "component": "Nope"})", "has no Nope component"},
      {R"({"verb": "get", "path": ")" + player + R"(", "component": "PlayerController", "field": "nope"})", "no field"},
      {R"({"verb": "set", "path": ")" + player + R"(", "component": "PlayerController", "field": "_health", "value": "lots"})",
       "expected a number"},
      {R"({"verb": "set", "path": ")" + player + R"(", "component": "PlayerController", "field": "_playerSetup", "value": "X"})",
       "only content sets"},
      {R"({"verb": "call", "path": ")" + player + R"(", "handler": "NoSuchHandler"})", "no handler"},
      {R"({"verb": "step", "frames": -1})", "whole number"},
      {R"({"verb": "stick", "x": 3, "y": 0})", "-1..1"},
      {R"({"verb": "input", "event": {"type": "key_down", "key": "Nope"}})", "unknown key"},
      {R"({"verb": "click", "path": ")" + player + R"("})", "not an interface element"},
      {R"({"verb": "screenshot", "file": "/tmp/x.png"})", "headless"},
      {R"({"verb": "move", "path": ")" + player + R"(", "position": [1, 2]})", "[x, y, z]"},
      {R"({"verb": "autoplay"})", "true or false"},
  };
  for (const Case& k : cases) {
    c.game.Send(k.line + "\n");
    const std::string line = c.game.ReadLine();
    ASSERT_FALSE(line.empty()) << "no answer to " << k.line.substr(0, 80);
    const Json a = Json::parse(line);
    EXPECT_FALSE(a["ok"].get<bool>()) << k.line.substr(0, 80);
    EXPECT_NE(a.value("error", "").find(k.error), std::string::npos) << a.dump() << " for " << k.line.substr(0, 80);
  }
  // A list that fails half way through its reading leaves the live list whole.
  const std::string road = c.Ask({{"verb", "find"}, {"component", "MeshRenderer"}})["paths"][0];
  const Json materials = c.Get(road, "MeshRenderer", "materials")["value"];
  ASSERT_FALSE(materials.empty());
  Json longer = materials;
  longer.push_back(5);
  EXPECT_FALSE(c.Ask({{"verb", "set"}, {"path", road}, {"component", "MeshRenderer"}, {"field", "materials"},
                      {"value", longer}})["ok"].get<bool>());
  EXPECT_EQ(c.Get(road, "MeshRenderer", "materials")["value"], materials);
  // The refused write left the field as it was, and the game still steps and answers.
  EXPECT_EQ(c.Get(player, "PlayerController", "_health")["value"], 100.0);
  EXPECT_EQ(c.Ask({{"id", "last"}, {"verb", "step"}, {"frames", 3}})["id"], "last");
  EXPECT_TRUE(c.Ask({{"verb", "set"}, {"path", player}, {"component", "PlayerController"}, {"field", "_health"},
                     {"value", 55}})["ok"].get<bool>());
  EXPECT_EQ(c.Get(player, "PlayerController", "_health")["value"], 55.0);
  // Closing standard input ends the run cleanly, with the save written.
  c.game.CloseInput();
  EXPECT_EQ(c.game.Wait(), 0);
  EXPECT_TRUE(fs::exists(dir / "save" / "prefs.json"));
  fs::remove_all(dir);
}

int ConnectTo(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  // The game listens before it answers its first request, so one try is enough.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  ::close(fd);
  return -1;
}

std::string ReadAnswer(int fd) {
  std::string text;
  char ch;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 60000) > 0 && ::read(fd, &ch, 1) == 1 && ch != '\n') text += ch;
  return text;
}

TEST(Console, TheSocketIsOwnerOnlyAndOutlivesAClientThatLeavesMidLine) {
  const fs::path dir = Scratch("socket");
  const fs::path sock = dir / "console.sock";
  Console c(dir, {"--console-socket", sock.string()});
  ASSERT_EQ(c.Ask({{"verb", "status"}})["ok"], true);
  struct stat st{};
  ASSERT_EQ(::stat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const int leaver = ConnectTo(sock);
  ASSERT_GE(leaver, 0);
  const std::string half = R"({"verb": "sta)";
  ASSERT_EQ(::write(leaver, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  ::close(leaver);
  c.Step(2);

  const int client = ConnectTo(sock);
  ASSERT_GE(client, 0);
  const std::string ask = "{\"id\": 3, \"verb\": \"step\", \"frames\": 2}\nnot json\n";
  ASSERT_EQ(::write(client, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  // A socket client's step runs while the stdin client is idle.
  const Json stepped = Json::parse(ReadAnswer(client));
  EXPECT_EQ(stepped["id"], 3);
  EXPECT_EQ(Json::parse(ReadAnswer(client))["error"], "malformed JSON");
  ::close(client);
  EXPECT_EQ(c.Ask({{"verb", "status"}})["ok"], true) << "the stdin client is still served";
  c.Ask({{"verb", "quit"}});
  EXPECT_EQ(c.game.Wait(), 0);
  EXPECT_FALSE(fs::exists(sock)) << "the socket is removed at the end";

  // Something that is not a socket at the path is left alone and the game says why.
  std::ofstream(sock) << "precious";
  dftest::GameProcess refused({"--headless", "--console-socket", sock.string(), "--save-dir", (dir / "save").string()},
                              dir / "refused.txt");
  EXPECT_EQ(refused.Wait(), 2);
  EXPECT_NE(dftest::ReadFile(dir / "refused.txt").find("exists and is not a socket"), std::string::npos);
  EXPECT_EQ(dftest::ReadFile(sock), "precious");
  fs::remove_all(dir);
}

}  // namespace
