/*
 * Builds a pooled audio source under its owner, from the template when the engine has one and by
 * hand otherwise. Either way the returned source has an AudioTag beside it.
 */
#include "game/audio/SourceFactory.h"

#include "engine/core/Engine.h"
#include "game/audio/AudioTag.h"

df::AudioSource* CreatePooledSource(df::Transform& parent) {
  df::Engine& e = df::Engine::Current();
  df::GameObject* go = nullptr;
  if (!e.resources.dataRoot().empty() && e.resources.HasTemplate("AudioSource"))
    go = e.resources.Instantiate("AudioSource", &parent);
  if (!go) {
    go = e.world.CreateGameObject("AudioSource", &parent);
    go->AddComponent<df::AudioSource>();
    go->AddComponent<AudioTag>();
  }
  go->transform().SetLocalPosition(df::Vec3(0.0f));
  df::AudioSource* src = go->GetComponent<df::AudioSource>();
  // Covers a template that lacks either component; callers use both without creating them.
  if (!src) src = go->AddComponent<df::AudioSource>();
  if (!go->GetComponent<AudioTag>()) go->AddComponent<AudioTag>();
  return src;
}
