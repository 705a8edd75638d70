#pragma once
// Desktop stand-in for the social-network service: it initialises at once and records each
// app activation as a line in social.jsonl in the save folder. It has no interface of its own,
// so it never hides the game.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/JsonLinesFile.h"
#include "engine/platform/SocialService.h"

namespace df {

inline constexpr std::string_view kSocialActivateApp = "activate_app";

class LocalSocial : public SocialService {
 public:
  explicit LocalSocial(const std::filesystem::path& file, std::uintmax_t maxBytes = 1u << 20);

  bool IsInitialized() const override { return _initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
  void ActivateApp() override;

  JsonLinesFile& writer() { return _writer; }

 private:
  JsonLinesFile _writer;
  std::shared_ptr<const std::string> _session;
  bool _initialized = false;
};

}  // namespace df
