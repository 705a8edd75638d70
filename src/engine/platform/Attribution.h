#pragma once
// The attribution service: opaque event tokens tracked against the app's account.
#include <string>
#include <string_view>

namespace df {

struct AttributionConfig {
  std::string appToken;
  int environment = 1;  // 0 sandbox, 1 production
  bool allowSuppressLogLevel = false;
  int logLevel = 1;  // 1 verbose .. 6 assert, 7 suppress
  bool sendInBackground = false;
  bool eventBuffering = false;
  bool launchDeferredDeeplink = true;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void OnPause() = 0;
  virtual void OnResume() = 0;
  // Cheap on the calling thread: no disk access, no waiting.
  virtual void TrackEvent(std::string_view token) = 0;
};

}  // namespace df
