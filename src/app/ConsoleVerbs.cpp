/*
 * Carries out the console's verbs against the running game. RunConsoleVerb looks the name up in
 * Table and calls a handler, which reads its arguments from the request and writes its results
 * into the answer. Bad arguments are reported by throwing ConsoleError, which the caller turns
 * into the error text. Input verbs do not touch the game directly: they append events to
 * ctx.frames.scheduled, to be fed before a coming frame. Step, run, pause and quit only set flags
 * in ctx.frames that the session loop acts on.
 */
#include "app/ConsoleVerbs.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "app/ComponentFields.h"
#include "app/EndState.h"
#include "app/GameRuntime.h"
#include "app/InputEventJson.h"
#include "app/ObjectPaths.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace {

using Json = ConsoleJson;

// Files the game's services keep in the save folder, as JSON lines.
constexpr const char* kAnalyticsFile = "analytics.jsonl";
// Applies to lines, before they are parsed, so blank lines do not count.
constexpr size_t kMaxFileEntries = 10000;  // the newest are kept
// At the fixed 1/60 s per frame, the longest step is about 4.6 hours of game time.
constexpr std::int64_t kMaxStep = 1'000'000;

// ---- request members ------------------------------------------------------------------

const Json& Member(const Json& req, const char* key) {
  // Stands in for a missing key, so callers treat an absent member and an explicit null alike. It
  // is static because a reference to it is returned.
  static const Json kNull;
  auto it = req.find(key);
  return it == req.end() ? kNull : *it;
}

// An empty string is refused like a missing one, so callers need not test for it.
std::string NeedString(const Json& req, const char* key) {
  const Json& v = Member(req, key);
  if (!v.is_string() || v.get<std::string>().empty()) throw ConsoleError(std::string("\"") + key + "\" must be a non-empty string");
  return v.get<std::string>();
}

// Both bounds are allowed. With 0..64, 64 passes and 65 throws; 2.0 throws too, because JSON with
// a decimal point is read as a floating number.
std::int64_t WholeOr(const Json& req, const char* key, std::int64_t fallback, std::int64_t min, std::int64_t max) {
  const Json& v = Member(req, key);
  if (v.is_null()) return fallback;
  if (!v.is_number_integer() || v.get<std::int64_t>() < min || v.get<std::int64_t>() > max) {
    throw ConsoleError(std::string("\"") + key + "\" must be a whole number " + std::to_string(min) + ".." + std::to_string(max));
  }
  return v.get<std::int64_t>();
}

// Required, with no fallback: a missing member is null, which is not a number, and throws. Both
// ends of the range are allowed.
float UnitNumber(const Json& req, const char* key) {
  const Json& v = Member(req, key);
  if (!v.is_number() || v.get<double>() < -1.0 || v.get<double>() > 1.0) {
    throw ConsoleError(std::string("\"") + key + "\" must be a number -1..1");
  }
  return v.get<float>();
}

// Never returns without an object, so verbs can use the result unchecked. The error repeats the
// path as it was asked for.
df::GameObject& NeedObject(ConsoleContext& ctx, const Json& req) {
  const std::string path = NeedString(req, "path");
  df::GameObject* go = FindObjectByPath(ctx.engine.world, path);
  if (!go) throw ConsoleError("no object at \"" + path + "\"");
  return *go;
}

// When an object carries several components of one type, this reaches only the first of them.
df::Component& NeedComponent(const df::GameObject& go, const Json& req) {
  const std::string type = NeedString(req, "component");
  df::Component* c = FindComponentByType(go, type);
  if (!c) throw ConsoleError(ObjectPath(go) + " has no " + type + " component");
  return *c;
}

Json Vec(const df::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

Json ComponentNames(const df::GameObject& go) {
  Json names = Json::array();
  for (const auto& c : go.components()) names.push_back(c->Type().name);
  return names;
}

// Lists a parent before its children, all in one flat array. "children" is a count, so a client
// can see that there is more below the depth it asked for.
void ListTree(const df::GameObject& go, int depth, Json& out) {
  out.push_back({{"path", ObjectPath(go)},
                 {"active", go.activeSelf()},
                 {"shown", go.activeInHierarchy()},
                 {"tag", go.tag},
                 {"components", ComponentNames(go)},
                 {"children", go.transform().children().size()}});
  // The object is already listed by now, so a depth of 0 means the object alone and 1 adds its
  // direct children.
  if (depth <= 0) return;
  for (df::Transform* t : go.transform().children()) ListTree(t->gameObject(), depth - 1, out);
}

// With frameCount at 120, framesFromNow 0 marks the event for frame 121 and 1 for frame 122.
void Schedule(ConsoleContext& ctx, std::int64_t framesFromNow, const df::InputEvent& e) {
  // The next frame to run has number frameCount + 1.
  ctx.frames.scheduled.push_back({ctx.engine.time.frameCount + 1 + framesFromNow, e});
}

// Connects the console's pad the first time a verb needs it. The connect event is queued ahead of
// the caller's own events, and due events are fed in list order, so the pad exists before it
// moves.
void EnsurePad(ConsoleContext& ctx) {
  if (ctx.frames.padConnected) return;
  Schedule(ctx, 0, df::InputEvent::PadConnect(kConsolePad, true));
  ctx.frames.padConnected = true;
}

Json ReadJsonLines(const std::filesystem::path& file) {
  Json entries = Json::array();
  std::ifstream in(file);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    lines.push_back(std::move(line));
    // Dropping the oldest line as soon as the bound is passed keeps memory limited however long
    // the file is, and leaves the newest lines in file order.
    if (lines.size() > kMaxFileEntries) lines.erase(lines.begin());
  }
  for (const std::string& l : lines) {
    try {
      entries.push_back(Json::parse(l));
    } catch (const nlohmann::json::exception&) {
      entries.push_back(l);  // shown as it stands rather than dropped
    }
  }
  return entries;
}

Json ServiceFile(ConsoleContext& ctx, const char* name) {
  Json out = Json::object();
  // Without a save folder there is no file to name; the answer keeps its shape with a null "file"
  // and no entries.
  if (ctx.saveDir.empty()) {
    out["file"] = nullptr;
    out["entries"] = Json::array();
    return out;
  }
  const std::filesystem::path file = ctx.saveDir / name;
  out["file"] = file.string();
  // The error_code form reports a failed lookup as false instead of throwing, so a file not yet
  // written gives an empty list.
  std::error_code ec;
  out["entries"] = std::filesystem::is_regular_file(file, ec) ? ReadJsonLines(file) : Json::array();
  return out;
}

// ---- verbs ----------------------------------------------------------------------------

using Verb = void (*)(ConsoleContext&, const Json&, Json&);

void Status(ConsoleContext& ctx, const Json&, Json& a) {
  a["frame"] = ctx.engine.time.frameCount;
  a["time"] = ctx.engine.time.time;
  a["timeScale"] = ctx.engine.time.timeScale;
  a["scene"] = ctx.engine.world.activeScene().name;
  a["loading"] = ctx.engine.scenes.isLoading();
  a["running"] = ctx.frames.running;
}

void Verbs(ConsoleContext&, const Json&, Json& a) { a["verbs"] = ConsoleVerbNames(); }

void Scenes(ConsoleContext& ctx, const Json&, Json& a) {
  Json list = Json::array();
  for (const auto& s : ctx.engine.world.scenes()) {
    Json roots = Json::array();
    for (df::GameObject* r : s->roots) roots.push_back(ObjectPath(*r));
    // "active" compares addresses rather than names, so two scenes with the same name are told
    // apart.
    list.push_back({{"name", s->name},
                    {"active", s.get() == &ctx.engine.world.activeScene()},
                    {"persistent", s->persistent},
                    {"roots", roots}});
  }
  a["scenes"] = list;
}

// Without a path it lists the roots of every scene, otherwise the one object named. The default
// depth of 1 gives the roots alone in the first case, and the object with its direct children in
// the second.
void Objects(ConsoleContext& ctx, const Json& req, Json& a) {
  const int depth = static_cast<int>(WholeOr(req, "depth", 1, 0, 64));
  Json list = Json::array();
  if (Member(req, "path").is_null()) {
    for (const auto& s : ctx.engine.world.scenes()) {
      // The roots count as the first level, hence depth - 1: a depth of 2 shows the roots and
      // their children.
      for (df::GameObject* r : s->roots) ListTree(*r, depth - 1, list);
    }
  } else {
    ListTree(NeedObject(ctx, req), depth, list);
  }
  a["objects"] = list;
}

// With a component type it walks the live components and uses the tag, if given, as a further
// filter. With only a tag it leaves the search to the world.
void Find(ConsoleContext& ctx, const Json& req, Json& a) {
  const Json& type = Member(req, "component");
  const Json& tag = Member(req, "tag");
  if (!type.is_string() && !tag.is_string()) throw ConsoleError("find needs \"component\" or \"tag\"");
  Json paths = Json::array();
  std::vector<df::GameObject*> seen;
  if (type.is_string()) {
    for (df::Component* c : ctx.engine.world.liveComponents()) {
      df::GameObject& go = c->gameObject();
      // Prototypes are left out here, so the paths found by component are those of objects that
      // are not templates.
      if (go.isPrototype() || c->Type().name != type.get<std::string>()) continue;
      if (tag.is_string() && go.tag != tag.get<std::string>()) continue;
      // An object with two components of the type would otherwise be listed twice.
      if (std::find(seen.begin(), seen.end(), &go) != seen.end()) continue;
      seen.push_back(&go);
      paths.push_back(ObjectPath(go));
    }
  } else {
    ctx.engine.world.FindGameObjectsWithTag(tag.get<std::string>(), seen);
    for (df::GameObject* go : seen) paths.push_back(ObjectPath(*go));
  }
  a["paths"] = paths;
}

// Gives the fields by name and kind only; their values come from "get". The handlers listed are
// the names that "call" accepts.
void ObjectDetail(ConsoleContext& ctx, const Json& req, Json& a) {
  df::GameObject& go = NeedObject(ctx, req);
  a["path"] = ObjectPath(go);
  a["active"] = go.activeSelf();
  a["shown"] = go.activeInHierarchy();
  a["tag"] = go.tag;
  a["layer"] = go.layer;
  a["position"] = Vec(go.transform().position());
  a["rotation"] = Vec(go.transform().eulerAngles());
  a["localPosition"] = Vec(go.transform().localPosition());
  Json comps = Json::array();
  for (const auto& c : go.components()) {
    Json handlers = Json::array();
    for (const auto& h : c->Type().handlers) handlers.push_back(h.name);
    comps.push_back({{"type", c->Type().name}, {"enabled", c->enabled()}, {"fields", ListComponentFields(*c)},
                     {"handlers", handlers}});
  }
  a["components"] = comps;
}

void Move(ConsoleContext& ctx, const Json& req, Json& a) {
  df::GameObject& go = NeedObject(ctx, req);
  const Json& p = Member(req, "position");
  if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
    throw ConsoleError("\"position\" must be [x, y, z]");
  }
  const df::Vec3 to(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  // Tested after narrowing to float: 1e39 is a finite number in JSON but becomes infinity here.
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) throw ConsoleError("\"position\" must be finite");
  // Bodies follow their transforms at the next physics step, triggers included.
  go.transform().SetPosition(to);
  // Read back from the transform, so the answer shows the position it now reports rather than the
  // one asked for.
  a["position"] = Vec(go.transform().position());
}

// Without "field" it returns all the fields at once. Both cases read the whole component first, so
// a named field is just picked out of that result.
void Get(ConsoleContext& ctx, const Json& req, Json& a) {
  df::Component& c = NeedComponent(NeedObject(ctx, req), req);
  Json fields = ReadComponentFields(c);
  const Json& field = Member(req, "field");
  if (field.is_null()) {
    a["fields"] = fields;
    return;
  }
  if (!field.is_string() || !fields.contains(field.get<std::string>())) {
    // dump() rather than get, because "field" may be of some other kind than a string when this is
    // reached.
    throw ConsoleError(c.Type().name + " has no field " + field.dump());
  }
  a["value"] = fields[field.get<std::string>()];
}

void Set(ConsoleContext& ctx, const Json& req, Json& a) {
  df::Component& c = NeedComponent(NeedObject(ctx, req), req);
  const std::string field = NeedString(req, "field");
  // Tested with contains, not Member: an explicit null is a value to pass on to the field reader,
  // and only a missing key is refused here.
  if (!req.contains("value")) throw ConsoleError("set needs a \"value\"");
  std::string error;
  if (!WriteComponentField(c, field, req["value"], error)) throw ConsoleError(error);
  // Read back from the component, so the client sees the value as the field now holds it.
  a["value"] = ReadComponentFields(c)[field];
}

// Checks the request's "arg" against the kind the handler declares. A handler that takes nothing
// ignores "arg"; for the other kinds a missing one is null and throws.
df::CallArg HandlerArgument(const df::HandlerInfo& h, const Json& arg) {
  switch (h.arg) {
    case df::HandlerArg::None: return {};
    case df::HandlerArg::Int:
      // Compared as 64-bit before narrowing, so 2147483648 is refused instead of wrapping to a
      // negative int.
      if (!arg.is_number_integer() || arg.get<std::int64_t>() < INT32_MIN || arg.get<std::int64_t>() > INT32_MAX) {
        throw ConsoleError(h.name + " takes a whole number \"arg\"");
      }
      return arg.get<int>();
    case df::HandlerArg::Float:
      if (!arg.is_number()) throw ConsoleError(h.name + " takes a number \"arg\"");
      return arg.get<float>();
    case df::HandlerArg::String:
      if (!arg.is_string()) throw ConsoleError(h.name + " takes a string \"arg\"");
      return arg.get<std::string>();
  }
  return {};
}

// Calls the handler on one named component, or on each component of the object that has it.
// Components without it are passed over, and it is an error only when none has it.
void Call(ConsoleContext& ctx, const Json& req, Json& a) {
  df::GameObject& go = NeedObject(ctx, req);
  const std::string handler = NeedString(req, "handler");
  std::vector<df::Component*> targets;
  if (!Member(req, "component").is_null()) {
    targets.push_back(&NeedComponent(go, req));
  } else {
    for (const auto& c : go.components()) targets.push_back(c.get());
  }
  // Every target is checked before any is called, so a bad argument calls nothing.
  std::vector<std::pair<df::Ref<df::Component>, df::CallArg>> calls;
  // The calls are collected first with Ref handles, because a plain pointer could dangle once the
  // handlers start to run.
  for (df::Component* c : targets) {
    const int h = c->Type().FindHandler(handler);
    if (h >= 0) {
      calls.emplace_back(df::Ref<df::Component>(c),
                         HandlerArgument(c->Type().handlers[static_cast<size_t>(h)], Member(req, "arg")));
    }
  }
  if (calls.empty()) throw ConsoleError(ObjectPath(go) + " has no handler \"" + handler + "\"");
  Json called = Json::array();
  // One handler may destroy the next one's component; a stale handle is skipped.
  for (auto& [ref, arg] : calls) {
    df::Component* c = ref.Get();
    if (!c) continue;
    // Noted before the call, since the handler may destroy its own component. The list can
    // therefore be shorter than the calls prepared.
    called.push_back(c->Type().name);
    c->CallHandler(handler, arg);
  }
  a["called"] = called;
}

// Takes a list in "events" or a single "event"; when both are given the list wins. Everything is
// parsed before anything is scheduled, so one bad event queues none of them.
void InputVerb(ConsoleContext& ctx, const Json& req, Json& a) {
  std::vector<df::InputEvent> events;
  const Json& list = Member(req, "events");
  const Json& one = Member(req, "event");
  if (list.is_array()) {
    events.resize(list.size());
    size_t i = 0;
    for (const Json& e : list) {
      std::string error;
      if (!InputEventFromJson(e, events[i], error)) throw ConsoleError("event " + std::to_string(i) + ": " + error);
      ++i;
    }
  } else if (one.is_object()) {
    events.emplace_back();
    std::string error;
    if (!InputEventFromJson(one, events[0], error)) throw ConsoleError(error);
  } else {
    throw ConsoleError("input needs \"event\" (an object) or \"events\" (a list)");
  }
  // All are due on the same next frame, in list order; to spread input over frames, a client steps
  // between requests.
  for (const df::InputEvent& e : events) Schedule(ctx, 0, e);
  a["queued"] = events.size();
  // The number of the frame that will receive the events.
  a["frame"] = ctx.engine.time.frameCount + 1;
}

// Both numbers are checked before the pad is touched. A request with y = 1 sends -1 on LeftY, and
// the stick stays there until another request moves it.
void Stick(ConsoleContext& ctx, const Json& req, Json& a) {
  const float x = UnitNumber(req, "x");
  const float y = UnitNumber(req, "y");
  EnsurePad(ctx);
  Schedule(ctx, 0, df::InputEvent::PadMove(kConsolePad, df::PadAxis::LeftX, x));
  // Pads report +y down; the console speaks of +y up, as the joystick axes do.
  Schedule(ctx, 0, df::InputEvent::PadMove(kConsolePad, df::PadAxis::LeftY, -y));
  a["pad"] = kConsolePad;
}

// Moves one direction of the same left stick and leaves the other as it was. "Vertical" is negated
// as in Stick, so 0.5 goes out as -0.5.
void Axis(ConsoleContext& ctx, const Json& req, Json& a) {
  const std::string axis = NeedString(req, "axis");
  const float v = UnitNumber(req, "value");
  EnsurePad(ctx);
  if (axis == "Horizontal") Schedule(ctx, 0, df::InputEvent::PadMove(kConsolePad, df::PadAxis::LeftX, v));
  else if (axis == "Vertical") Schedule(ctx, 0, df::InputEvent::PadMove(kConsolePad, df::PadAxis::LeftY, -v));
  else throw ConsoleError("\"axis\" must be \"Horizontal\" or \"Vertical\"");
  a["pad"] = kConsolePad;
}

// With "down" given, it sends only that change, so a held button needs a second request to let go.
// Left out, it schedules both halves of a press.
void PadButton(ConsoleContext& ctx, const Json& req, Json& a) {
  const std::string name = NeedString(req, "button");
  df::PadButton b;
  if (!PadButtonFromName(name, b)) throw ConsoleError("unknown pad button \"" + name + "\"");
  const Json& down = Member(req, "down");
  EnsurePad(ctx);
  if (down.is_boolean()) {
    Schedule(ctx, 0, df::InputEvent::PadPress(kConsolePad, b, down.get<bool>()));
  } else if (down.is_null()) {  // a press: down now, up a frame later
    Schedule(ctx, 0, df::InputEvent::PadPress(kConsolePad, b, true));
    // Press and release fall on different frames: at frameCount 120 the button goes down on 121
    // and up on 122, so the game sees it held for a frame.
    Schedule(ctx, 1, df::InputEvent::PadPress(kConsolePad, b, false));
  } else {
    throw ConsoleError("\"down\" must be true or false (or left out for a press)");
  }
  a["pad"] = kConsolePad;
}

// Taps the centre of an interface element through the normal input path. The hidden and covered
// checks come first, so a refused click schedules nothing.
void Click(ConsoleContext& ctx, const Json& req, Json& a) {
  df::GameObject& go = NeedObject(ctx, req);
  const std::string path = ObjectPath(go);
  auto* rect = go.GetComponent<df::RectTransform>();
  if (!rect) throw ConsoleError(path + " is not an interface element");
  if (!go.activeInHierarchy()) throw ConsoleError(path + " is hidden");
  const df::Vec2 at = rect->ScreenRect().center();
  // The touch lands on whatever is drawn on top there; a click that would miss says so.
  df::GameObject* hit = ctx.runtime.ui.Raycast(at);
  bool onTarget = false;
  // Walks up from the object hit to its ancestors, so a touch on a label inside a button counts as
  // the button. With nothing hit the loop does not run and the click is refused.
  for (const df::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) onTarget |= &t->gameObject() == &go;
  if (!onTarget) {
    throw ConsoleError(path + " does not take the touch at its centre (" + (hit ? ObjectPath(*hit) : "nothing") +
                       " is there)");
  }
  constexpr std::int64_t kConsoleFinger = 7001;
  // Down and up share one finger id and one point, which makes them a single tap. The up comes a
  // frame later, so "frames" tells the client to run 2 frames before looking at the result.
  Schedule(ctx, 0, df::InputEvent::Pointer(df::InputEvent::Type::PointerDown, kConsoleFinger, at));
  Schedule(ctx, 1, df::InputEvent::Pointer(df::InputEvent::Type::PointerUp, kConsoleFinger, at));
  a["at"] = Json::array({at.x, at.y});
  a["frames"] = 2;
}

void Autoplay(ConsoleContext& ctx, const Json& req, Json& a) {
  const Json& on = Member(req, "on");
  if (!on.is_boolean()) throw ConsoleError("\"on\" must be true or false");
  // Turning it on twice keeps the bot already playing, along with whatever state it has.
  if (on.get<bool>() && !ctx.runtime.autoplay) ctx.runtime.autoplay = std::make_unique<AutoplayBot>(ctx.engine);
  if (!on.get<bool>()) ctx.runtime.autoplay.reset();
  a["autoplay"] = ctx.runtime.autoplay != nullptr;
}

// Only sets the count; the frames run after the session loop sees it. deferAnswer makes the
// session hold this answer back until they are done. A bad "frames" throws before either is
// changed.
void Step(ConsoleContext& ctx, const Json& req, Json& a) {
  ctx.frames.stepsLeft = WholeOr(req, "frames", 1, 1, kMaxStep);
  ctx.frames.deferAnswer = true;
}

void Run(ConsoleContext& ctx, const Json&, Json&) { ctx.frames.running = true; }
void Pause(ConsoleContext& ctx, const Json&, Json&) { ctx.frames.running = false; }
// The session sends this verb's answer before it looks at the flag, so the client still hears "ok"
// before the game stops.
void Quit(ConsoleContext& ctx, const Json&, Json&) { ctx.frames.quit = true; }

// The record is shown as JSON when it parses, and otherwise as its plain text, so the verb still
// answers for a record that is not valid JSON.
void SaveRecord(ConsoleContext& ctx, const Json&, Json& a) {
  const std::string text = CurrentSaveRecordText(ctx.engine);
  try {
    a["record"] = Json::parse(text);
  } catch (const nlohmann::json::exception&) {
    a["record"] = text;
  }
}

void Prefs(ConsoleContext& ctx, const Json&, Json& a) {
  Json prefs = Json::object();
  ctx.engine.prefs.ForEach([&](const std::string& key, const df::Preferences::Value& v) {
    // Each alternative of the variant is stored with its own type, so a number stays a number in
    // the answer and a string a string.
    std::visit([&](const auto& value) { prefs[key] = value; }, v);
  });
  a["prefs"] = prefs;
  a["file"] = ctx.engine.prefs.file().empty() ? Json(nullptr) : Json(ctx.engine.prefs.file().string());
}

void Screenshot(ConsoleContext& ctx, const Json& req, Json& a) {
  const std::string file = NeedString(req, "file");
  const df::ScreenshotResult shot = ctx.runtime.renderer->SaveScreenshot(file);
  // A failed save carries the renderer's own message to the client.
  if (!shot.ok) throw ConsoleError(shot.message);
  a["file"] = file;
}

// Answers with two views: the events held in memory for this session, and the entries read back
// from the file.
void Analytics(ConsoleContext& ctx, const Json&, Json& a) {
  // The file is written off the frame: wait for what is queued so the answer is whole.
  if (ctx.runtime.fileServices) ctx.runtime.fileServices->Flush();
  a["session"] = ctx.runtime.analytics.events;
  a["attributions"] = ctx.runtime.analytics.attributions;
  Json f = ServiceFile(ctx, kAnalyticsFile);
  a["file"] = f["file"];
  a["entries"] = f["entries"];
}

// The reminders scheduled now, soonest first: what `dayfall --notifications` prints.
void Notifications(ConsoleContext& ctx, const Json&, Json& a) {
  a["file"] = ctx.runtime.notifications && !ctx.runtime.notifications->file().empty()
                  ? Json(ctx.runtime.notifications->file().string())
                  : Json(nullptr);
  std::vector<df::ScheduledNotification> list;
  if (ctx.runtime.notifications) list = ctx.runtime.notifications->Scheduled();
  // The sort is stable, so reminders due at the same time keep the order the service gave them.
  std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
    return x.notification.fireTime.Compact() < y.notification.fireTime.Compact();
  });
  Json entries = Json::array();
  for (const df::ScheduledNotification& n : list) {
    entries.push_back({{"identifier", n.identifier},
                       {"id", n.notification.channelId},
                       {"title", n.notification.title},
                       {"text", n.notification.text},
                       {"due", df::FormatDueTime(n.notification.fireTime)}});
  }
  a["entries"] = std::move(entries);
}

// Built on the first call and kept for the life of the program. A new verb needs only its handler
// and an entry here; the lookup and the "verbs" listing both read this table.
const std::map<std::string, Verb>& Table() {
  static const std::map<std::string, Verb> table = {
      {"analytics", Analytics}, {"autoplay", Autoplay}, {"axis", Axis},     {"call", Call},       {"click", Click},
      {"find", Find},           {"get", Get},       {"input", InputVerb}, {"move", Move}, {"notifications", Notifications},
      {"object", ObjectDetail},       {"objects", Objects}, {"pad_button", PadButton}, {"pause", Pause},
      {"prefs", Prefs},         {"quit", Quit},     {"run", Run},         {"save_record", SaveRecord},
      {"scenes", Scenes},       {"screenshot", Screenshot}, {"set", Set}, {"status", Status},
      {"step", Step},           {"stick", Stick},   {"verbs", Verbs},
  };
  return table;
}

}  // namespace

// Returns false only for an unknown name, before anything has run. A handler's exceptions pass
// through to the caller.
bool RunConsoleVerb(ConsoleContext& ctx, const std::string& verb, const Json& request, Json& answer) {
  auto it = Table().find(verb);
  if (it == Table().end()) return false;
  it->second(ctx, request, answer);
  // These change the game outside its input, which is all a recording holds.
  static const char* const kUnrecorded[] = {"set", "call", "move", "autoplay"};
  // Reached only when the handler did not throw, so a refused "set" gives no warning. The change
  // has still been made; the warning is added to a successful answer.
  if (ctx.frames.recording && std::find(std::begin(kUnrecorded), std::end(kUnrecorded), verb) != std::end(kUnrecorded)) {
    answer["warning"] = "\"" + verb + "\" is not in the recording; its replay will end elsewhere";
    df::LogWarn("console: " + verb + " during --record; the replay will not match");
  }
  return true;
}

// The names come out in alphabetical order, because the map keeps its keys sorted.
std::vector<std::string> ConsoleVerbNames() {
  std::vector<std::string> names;
  for (const auto& [name, verb] : Table()) names.push_back(name);
  return names;
}
