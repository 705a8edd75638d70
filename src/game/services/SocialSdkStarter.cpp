/*
 * Starts the social service from Awake: one already initialized is only told of the activation,
 * otherwise Init gets two callbacks, one for the activation and one that stops or resumes game
 * time.
 */
#include "game/services/SocialSdkStarter.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/SocialService.h"

DF_COMPONENT_IMPL(SocialSdkStarter)

namespace {
df::SocialService* Service() { return df::Engine::Current().GetService<df::SocialService>(); }
}  // namespace

void SocialSdkStarter::Awake() {
  df::SocialService* service = Service();
  if (!service) return;
  if (service->IsInitialized()) {
    service->ActivateApp();
    return;
  }
  // The callbacks hold a Ref and test it, as they may arrive after this component is gone.
  df::Ref<SocialSdkStarter> self(this);
  service->Init(
      [self] {
        if (SocialSdkStarter* starter = self.Get()) starter->InitCallback();
      },
      [self](bool isGameShown) {
        if (SocialSdkStarter* starter = self.Get()) starter->OnHideGame(isGameShown);
      });
}

void SocialSdkStarter::InitCallback() {
  df::SocialService* service = Service();
  if (service && service->IsInitialized()) service->ActivateApp();
}

void SocialSdkStarter::OnHideGame(bool isGameShown) { df::GameTime().timeScale = isGameShown ? 1.0f : 0.0f; }
