#pragma once
// The social-network service: initialised once, told of every activation of the app. It may
// cover the game with its own interface and says so through the hide handler. Both handlers
// are called on the main loop.
#include <functional>

namespace df {

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace df
