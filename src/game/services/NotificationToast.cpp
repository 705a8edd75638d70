/*
 * Shows the notifications the service reports as missed, one at a time for showSeconds each. Show
 * queues a text and starts it only if nothing is up; Update times it, and Next brings up the
 * following one or takes the toast down.
 */
#include "game/services/NotificationToast.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/LocalNotifications.h"

DF_COMPONENT_IMPL(NotificationToast)

void NotificationToast::Start() {
  TakeDown();
  df::LocalNotifications* service = df::Engine::Current().GetService<df::LocalNotifications>();
  if (!service) return;
  for (const df::ScheduledNotification& n : service->TakeMissed()) {
    Show(n.notification.title + "\n" + n.notification.text);
  }
}

void NotificationToast::Show(const std::string& text) {
  _waiting.push_back(text);
  if (!showing()) Next();
}

void NotificationToast::Next() {
  if (_waiting.empty()) {
    _shownFor = -1.0f;
    TakeDown();
    return;
  }
  PutUp(_waiting.front());
  // Erased only after PutUp, since front() refers to the string inside the queue.
  _waiting.erase(_waiting.begin());
  _shownFor = 0.0f;
}

void NotificationToast::Update() {
  if (!showing()) return;
  // Unscaled time keeps toasts moving on while game time is slowed or stopped.
  _shownFor += df::GameTime().unscaledDeltaTime;
  if (_shownFor >= showSeconds) Next();
}
