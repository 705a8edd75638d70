/*
 * Tests the controller logic without an engine or scene. A Rig owns the skeleton, clips and
 * controller; a test adds clips, loads a controller and drives a ControllerInstance through Step.
 * Step turns the notifications into plain strings, which a test can compare in order or tally with
 * Count.
 */
#pragma once
// Small fixtures: a three-bone skeleton and clips/controllers written inline as JSON.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ControllerInstance.h"

namespace animtest {

// Named Humanoid to match the skeleton name that Rig::AddClips writes into its clip data. A failed
// parse is reported, but the skeleton is returned all the same.
inline df::Skeleton TinySkeleton() {
  df::Skeleton s;
  df::AnimError err;
  bool ok = df::Skeleton::FromJson(df::Json::parse(R"({"name": "Humanoid", "bones": [
      {"name": "Hips", "position": [0, 1, 0]},
      {"name": "Spine", "parent": "Hips", "position": [0, 0.2, 0]},
      {"name": "RightUpperArm", "parent": "Spine", "position": [0.2, 0.3, 0]}]})"),
                                   "tiny.json", s, err);
  EXPECT_TRUE(ok) << err.Describe();
  return s;
}

// A clip of `length` seconds keyed on the spine, with optional events and root velocity.
inline df::Json ClipJson(const std::string& name, float length, bool loop,
                         const df::Json& events = df::Json::array(), float rootSpeed = 0.0f) {
  // The spine turns from 0 to 10 about the first axis over the whole clip, so a pose shows how far
  // the clip has played.
  df::Json c = {{"name", name}, {"length", length}, {"loop", loop},
                {"tracks", df::Json::array({{{"bone", "Spine"},
                                             {"rotations", df::Json::array({{{"t", 0}, {"euler", {0, 0, 0}}},
                                                                            {{"t", length}, {"euler", {10, 0, 0}}}})}}})},
                {"events", events}};
  // The speed becomes a distance at the last key: speed 2 over 1.5 seconds ends at z = 3. At speed
  // 0 the clip has no root track at all.
  if (rootSpeed != 0.0f)
    c["root"] = df::Json::array({{{"t", 0}, {"position", {0, 0, 0}}},
                                 {{"t", length}, {"position", {0, 0, rootSpeed * length}}}});
  return c;
}

// The member order matters: clips is given the skeleton's address, so the skeleton must be built
// first.
struct Rig {
  df::Skeleton skeleton = TinySkeleton();
  df::ClipLibrary clips{&skeleton};
  df::AnimatorController controller;

  void AddClips(const df::Json& list) {
    df::AnimError err;
    df::Json lib = {{"format", "dayfall-clips"}, {"version", 1}, {"skeleton", "Humanoid"}, {"clips", list}};
    ASSERT_TRUE(clips.AddJson(lib, "clips.json", err)) << err.Describe();
  }
  // The text is read against clips, so call AddClips first for the clips it names.
  void Load(const std::string& text) {
    df::AnimError err;
    ASSERT_TRUE(df::AnimatorController::FromJson(df::Json::parse(text), "test.controller.json",
                                                 clips, controller, err))
        << err.Describe();
  }
};

// Collects names of what happened, in order: "enter:A", "exit:A", "event:Name".
inline std::vector<std::string> Step(df::ControllerInstance& ci, float dt, df::RootSample* root = nullptr) {
  std::vector<df::AnimNotification> out;
  df::RootSample r;
  ci.Update(dt, out, r);
  // The root motion of this step alone, handed out only if the caller asks for it.
  if (root) *root = r;
  std::vector<std::string> names;
  for (const auto& n : out) {
    // The notification holds indexes, so the names come from the controller. The layer is not part
    // of the text, and states with the same name in two layers look alike.
    const auto& st = ci.controller()->layers[n.layer].states;
    switch (n.kind) {
      case df::AnimNotification::Kind::StateEnter: names.push_back("enter:" + st[n.state].name); break;
      case df::AnimNotification::Kind::StateExit: names.push_back("exit:" + st[n.state].name); break;
      case df::AnimNotification::Kind::Event: names.push_back("event:" + n.event->name); break;
    }
  }
  return names;
}

inline int Count(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  // Each exact match adds 1, so "enter:A" does not count "enter:AB".
  for (const auto& x : v) n += x == s;
  return n;
}

}  // namespace animtest
