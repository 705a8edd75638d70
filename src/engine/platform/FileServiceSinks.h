#pragma once
// The desktop mappings of the analytics, attribution and social services, as one set: their
// files in the save folder (analytics.jsonl, attribution.jsonl, social.jsonl, each capped
// with one rotation), registered as the engine's services. At the end of each frame it looks
// whether a file failed and says so once, for all three; the game goes on without the events.
#include <cstdint>
#include <filesystem>

#include "engine/core/EngineSystem.h"
#include "engine/platform/FileAnalytics.h"
#include "engine/platform/FileAttribution.h"
#include "engine/platform/LocalSocial.h"
#include "engine/platform/ServiceLog.h"

namespace df {

class Engine;

class FileServiceSinks : public EngineSystem {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 1u << 20;

  FileServiceSinks(Engine& engine, const std::filesystem::path& saveDir, ServiceLog log,
                   std::uintmax_t maxBytesPerFile = kDefaultMaxBytes);
  ~FileServiceSinks() override;  // writes what is queued and reports a last failure

  void EndFrame() override { ReportFailures(); }
  void ReportFailures();
  // Waits until every queued line is on disk or has failed (tests, benchmarks).
  void Flush();

  FileAnalytics analytics;
  FileAttribution attribution;
  LocalSocial social;

 private:
  void Report(JsonLinesFile& file, const char* what);

  Engine& _engine;
  ServiceLog _log;
  bool _reported = false;
};

}  // namespace df
