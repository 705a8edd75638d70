/*
 * Serves console requests between frames. BeforeFrame moves incoming lines into _waiting and
 * answers them in order until a frame is due; AfterFrame counts that frame against a running step.
 * The verbs change _frames through _ctx, and the loop reads the same flags to decide whether to
 * run, hold or stop. A step's answer is parked in _stepAnswer and blocks later requests until its
 * frames have run. Close must come last, since it settles the parked step and whatever is still
 * queued.
 */
#include "app/ConsoleSession.h"

#include <exception>
#include <vector>

#include "app/GameRuntime.h"
#include "app/JsonDepth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
using Json = nlohmann::ordered_json;
constexpr int kIdleWaitMs = 20;
// At this many queued requests BeforeFrame stops polling, so further input stays with the
// transport's descriptors.
constexpr size_t kMaxWaiting = 1024;
}  // namespace

ConsoleSession::ConsoleSession(df::Engine& engine, GameRuntime& runtime, std::filesystem::path saveDir, bool running)
    : _engine(engine), _runtime(runtime), _ctx{engine, runtime, std::move(saveDir), _frames} {
  _frames.running = running;
}

// Failures in parsing or in a verb become an "ok": false answer here. The checks run in order of
// cost: length, nesting on the raw text, then the parse itself.
Json ConsoleSession::Answer(const std::string& line, bool tooLong) {
  Json answer = Json::object();
  auto fail = [&](const std::string& why) {
    answer["ok"] = false;
    answer["error"] = why;
    return answer;
  };
  if (tooLong) return fail("request longer than 1 MiB");
  if (!JsonNestingWithin(line, kMaxJsonDepth)) return fail("request nested deeper than 64 levels");
  Json req;
  try {
    req = Json::parse(line);
  } catch (const nlohmann::json::exception&) {
    return fail("malformed JSON");
  }
  if (!req.is_object()) return fail("a request must be a JSON object");
  // Copied before the verb is looked at, so every later failure still carries the id. Text that
  // does not parse has no id to echo.
  if (auto id = req.find("id"); id != req.end()) answer["id"] = *id;
  auto verb = req.find("verb");
  if (verb == req.end() || !verb->is_string()) return fail("a request needs a \"verb\"");
  answer["ok"] = true;
  try {
    if (!RunConsoleVerb(_ctx, verb->get<std::string>(), req, answer)) {
      // A verb that asked for a deferred answer and then failed must be answered at once,
      // otherwise Serve would park the error as a step's result.
      _frames.deferAnswer = false;
      return fail("unknown verb \"" + verb->get<std::string>() + "\" (\"verbs\" lists them)");
    }
  } catch (const ConsoleError& e) {
    _frames.deferAnswer = false;
    return fail(e.what());
  } catch (const std::exception& e) {
    // A handler or a field may throw from deep inside the game; the game goes on.
    _frames.deferAnswer = false;
    return fail(std::string("failed: ") + e.what());
  }
  return answer;
}

void ConsoleSession::Serve(const ConsoleRequest& r) {
  Json answer = Answer(r.line, r.tooLong);
  if (_frames.deferAnswer) {
    _frames.deferAnswer = false;
    _stepClient = r.client;
    _stepAnswer = std::move(answer);
    return;
  }
  // By default dump() throws on invalid UTF-8; replacing the bad bytes keeps one odd string from
  // costing the client its answer.
  _transport.Send(r.client, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// With no frame due and nothing queued, each pass waits up to kIdleWaitMs for input, then calls
// idle.
bool ConsoleSession::BeforeFrame() {
  std::vector<ConsoleRequest> incoming;
  for (;;) {
    const bool frameDue = _frames.running || _frames.stepsLeft > 0;
    incoming.clear();
    // Requests held behind a step are bounded: past that, the client waits for its answers.
    if (_waiting.size() < kMaxWaiting) _transport.Poll(frameDue || !_waiting.empty() ? 0 : kIdleWaitMs, incoming);
    for (auto& r : incoming) _waiting.push_back(std::move(r));
    // Requests wait behind a step until it is answered.
    while (!_waiting.empty() && _stepClient < 0 && !_frames.quit) {
      const ConsoleRequest r = std::move(_waiting.front());
      _waiting.pop_front();
      Serve(r);
    }
    if (_frames.quit) return false;
    // Tested afresh because a verb served just above may have been "run", "pause" or "step";
    // frameDue is from before them.
    if (_frames.running || _frames.stepsLeft > 0) break;
    if (idle && !idle()) return false;
    if (_transport.stdioServed() && _transport.stdinClosed() && _waiting.empty()) {
      df::LogInfo("console: standard input closed; quitting");
      return false;
    }
  }
  FeedScheduledInput();
  return true;
}

// Hands over the events due by the next frame, in the order they were scheduled. At frameCount
// 120, events marked 121 or lower go out and 122 stays.
void ConsoleSession::FeedScheduledInput() {
  df::Input* input = _engine.GetService<df::Input>();
  const std::int64_t next = _engine.time.frameCount + 1;
  auto& list = _frames.scheduled;
  for (auto it = list.begin(); it != list.end();) {
    if (it->frame <= next) {
      if (input) input->Queue(it->event);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

void ConsoleSession::AfterFrame() {
  if (_frames.stepsLeft <= 0) return;
  // A step of 3 goes 2, 1, 0 and is answered after the third frame. A quit request cuts it short,
  // and the "frame" in the answer shows where.
  if (--_frames.stepsLeft > 0 && !_engine.quitRequested()) return;
  _frames.stepsLeft = 0;
  if (_stepClient < 0) return;
  _stepAnswer["frame"] = _engine.time.frameCount;
  _stepAnswer["scene"] = _engine.world.activeScene().name;
  _transport.Send(_stepClient, _stepAnswer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  _stepClient = -1;
  _stepAnswer = Json();
}

void ConsoleSession::Close() {
  if (_stepClient >= 0) {
    _stepAnswer["frame"] = _engine.time.frameCount;
    _stepAnswer["scene"] = _engine.world.activeScene().name;
    _stepAnswer["ended"] = true;
    _transport.Send(_stepClient, _stepAnswer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    _stepClient = -1;
  }
  for (const ConsoleRequest& r : _waiting) {
    Json answer = {{"ok", false}, {"error", "the game has ended"}};
    // The same limits as in Answer apply before parsing; a request that fails them is still
    // answered, only without its id.
    if (!r.tooLong && JsonNestingWithin(r.line, kMaxJsonDepth)) {
      const Json req = Json::parse(r.line, nullptr, false);  // a discarded value on bad text
      if (req.is_object() && req.contains("id")) answer["id"] = req["id"];
    }
    _transport.Send(r.client, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  _waiting.clear();
}
