/*
 * Queues app activations on a JsonLinesFile, whether or not Init has run.
 */
#include "engine/platform/LocalSocial.h"

#include "engine/platform/SessionId.h"

namespace df {

LocalSocial::LocalSocial(const std::filesystem::path& file, std::uintmax_t maxBytes)
    : _writer(JsonLinesOptions{file, maxBytes}), _session(std::make_shared<std::string>(NewSessionId())) {}

void LocalSocial::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
  // Set first, since the callback runs inside Init and may ask IsInitialized.
  _initialized = true;
  if (onInitComplete) onInitComplete();
}

void LocalSocial::ActivateApp() {
  _writer.Append({std::chrono::system_clock::now(), _session, nullptr, std::string(kSocialActivateApp), {}});
}

}  // namespace df
