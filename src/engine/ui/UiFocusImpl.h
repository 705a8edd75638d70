/*
 * Moves a button focus by key over the candidates gathered at the last layout. Navigate checks
 * that the focused button can still be pressed, falls back to PickFirst, and otherwise clicks it
 * or lets Step choose a neighbour. Candidate pointers stay valid only while the list is unchanged.
 */
#pragma once
// UiFocus's templates (included from UiFocus.h only).
#include <cmath>
#include <limits>
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace df {

inline Button* UiFocus::focused() const { return _focus.Get(); }

inline UiRect UiFocus::focusRect() const {
  // A focused button absent from the last layout gives an empty rectangle.
  const Candidate* c = Find(_focus.Get());
  return c ? c->screenRect : UiRect{};
}

inline const UiFocus::Candidate* UiFocus::Find(const Button* b) const {
  if (!b) return nullptr;
  for (const Candidate& c : _candidates)
    if (c.button.Get() == b) return &c;
  return nullptr;
}

inline bool UiFocus::Live(const Candidate& c, const auto& reachable) const {
  Button* b = c.button.Get();
  return b && b->isActiveAndEnabled() && b->IsInteractable() && reachable(*b, c.screenRect.center());
}

// The most wanted button first (focusPriority), then the one nearest the top left.
inline const UiFocus::Candidate* UiFocus::PickFirst(const auto& reachable) const {
  const Candidate* best = nullptr;
  for (const Candidate& c : _candidates) {
    if (!Live(c, reachable)) continue;
    if (!best) {
      best = &c;
      continue;
    }
    const int pc = c.button->focusPriority, pb = best->button->focusPriority;
    const glm::vec2 a = c.screenRect.center(), b = best->screenRect.center();
    // With y up, a larger y is higher. Centres within 1 pixel vertically count as one row, where
    // the smaller x wins: at equal priority, (100, 500) beats (300, 500.5).
    if (pc > pb || (pc == pb && (a.y > b.y + 1.0f || (std::abs(a.y - b.y) <= 1.0f && a.x < b.x)))) best = &c;
  }
  return best;
}

// The nearest button ahead in the direction, favouring those straight ahead over those aside.
inline const UiFocus::Candidate* UiFocus::Step(const Candidate& from, glm::vec2 dir, const auto& reachable) const {
  const glm::vec2 origin = from.screenRect.center();
  const Candidate* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (const Candidate& c : _candidates) {
    if (&c == &from || !Live(c, reachable)) continue;
    const glm::vec2 d = c.screenRect.center() - origin;
    const float along = glm::dot(d, dir);
    // Skips buttons behind the origin or level with it.
    if (along <= 1.0f) continue;
    const float aside = std::abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance counts double. Going right, an offset of (100, 30) costs 100 + 60 = 160
    // and loses to (150, 0), which costs 150.
    const float cost = along + 2.0f * aside;
    if (cost < bestCost) {
      bestCost = cost;
      best = &c;
    }
  }
  return best;
}

template <class Reach> void UiFocus::Navigate(Input& in, const Reach& reachable) {
  // A touch hides the ring but keeps _focus, so the next key can show it on the same button.
  for (int i = 0; i < in.touchCount(); ++i)
    if (in.GetTouch(i).phase == TouchPhase::Began) _shown = false;

  glm::vec2 dir(0.0f);
  if (in.GetKeyDown(Key::UpArrow)) dir = {0.0f, 1.0f};
  else if (in.GetKeyDown(Key::DownArrow)) dir = {0.0f, -1.0f};
  else if (in.GetKeyDown(Key::LeftArrow)) dir = {-1.0f, 0.0f};
  else if (in.GetKeyDown(Key::RightArrow)) dir = {1.0f, 0.0f};
  const bool press = in.GetKeyDown(Key::Return);
  if (dir == glm::vec2(0.0f) && !press) return;

  const Candidate* current = Find(_focus.Get());
  if (current && !Live(*current, reachable)) current = nullptr;
  if (!current || !_shown) {
    // The first key only shows where the focus is; a press needs to see it first.
    if (!current) current = PickFirst(reachable);
    _focus = current ? current->button : Ref<Button>();
    _shown = current != nullptr;
    return;
  }
  // Press is tested before direction, so Return wins when an arrow goes down in the same frame.
  if (press) {
    current->button->Click();
    return;
  }
  if (const Candidate* next = Step(*current, dir, reachable)) _focus = next->button;
}

}  // namespace df
