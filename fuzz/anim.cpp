// Animation content: the bytes as a clip library and as a controller over the shipped clips.
// What loads is then played, at ordinary and at runaway speeds, sampled and stepped through
// its events: loading must refuse what playing cannot survive.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ControllerInstance.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/JsonText.h"

namespace {

struct Shipped {
  df::Skeleton skeleton;
  std::unique_ptr<df::ClipLibrary> clips;
};

// Built on the first call and shared by every later input, so the shipped files are parsed once
// per process.
const Shipped& Library() {
  static const Shipped lib = [] {
    Shipped s;
    df::AnimError err;
    const std::string root = (fuzz::ShippedData() / "anim").string();
    // Shipped content that fails to load aborts the run: the input is not to blame, and nothing
    // could be tested without it.
    if (!df::Skeleton::LoadFile(root + "/skeleton.json", s.skeleton, err)) fuzz::Broken(err.Describe());
    s.clips = std::make_unique<df::ClipLibrary>(&s.skeleton);
    if (!s.clips->LoadFile(root + "/clips/humanoid.json", err)) fuzz::Broken(err.Describe());
    return s;
  }();
  return lib;
}

// Times for both ends of a playing span: zero, ordinary, negative, huge, close to the largest
// float, and the two kinds that are not finite numbers.
const float kTimes[] = {0.0f, 0.3f, -1.0f, 1e6f, 3e38f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()};

// Tries every ordered pair of kTimes, 7 x 7 = 49 spans, so spans that run backwards (0.3 to -1)
// and empty ones (0 to 0) are covered too.
void Play(const df::AnimationClip& clip) {
  const df::Skeleton& sk = Library().skeleton;
  df::PoseAccumulator acc;
  acc.Reset(sk.BoneCount());
  int events = 0;
  for (float a : kTimes) {
    for (float b : kTimes) {
      clip.Sample(a, sk, nullptr, 1.0f, acc);
      clip.RootDelta(a, b);
      clip.ForEachEvent(a, b, true, [&](const df::ClipEvent&) { ++events; });
    }
  }
}

// One instance lives through all four speeds, 8 steps each, so whatever state the 1e30 steps leave
// behind is carried into the NaN steps.
void Drive(const df::AnimatorController& controller) {
  df::ControllerInstance ci(&controller);
  df::Pose pose(Library().skeleton.BoneCount());
  std::vector<df::AnimNotification> out;
  for (float speed : {1.0f, 40.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    ci.speed = speed;
    for (int step = 0; step < 8; ++step) {
      out.clear();
      df::RootSample root;
      ci.Update(0.02f, out, root);
      ci.EvaluatePose(pose);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Shipped& lib = Library();
  df::Json j;
  std::string error;
  if (!df::ParseJsonText(fuzz::Text(data, size), j, error)) return 0;
  df::AnimError err;
  // A new library for each input, bound to the shipped skeleton, so clips accepted from one input
  // cannot affect the next.
  df::ClipLibrary clips(&lib.skeleton);
  if (clips.AddJson(j, "fuzzed.json", err)) {
    for (size_t i = 0; i < clips.size(); ++i) Play(clips.at(i));
  }
  df::AnimatorController controller;
  // Tried whether or not the bytes loaded as clips. The controller is resolved against the shipped
  // clips, not the fuzzed library above.
  if (df::AnimatorController::FromJson(j, "fuzzed.json", *lib.clips, controller, err)) Drive(controller);
  return 0;
}
