/*
 * Builds the three file-backed services, registers them with the engine and joins its systems, so
 * that failures are polled from the frame. The writers fail on their own threads; the message is
 * fetched here through TakeFirstFailure and logged from the calling thread. Teardown leaves the
 * engine first, then flushes, then reports.
 */
#include "engine/platform/FileServiceSinks.h"

#include "engine/core/Engine.h"

namespace df {

FileServiceSinks::FileServiceSinks(Engine& engine, const std::filesystem::path& saveDir, ServiceLog log,
                                   std::uintmax_t maxBytes)
    : analytics(saveDir / "analytics.jsonl", maxBytes),
      attribution(saveDir / "attribution.jsonl", maxBytes),
      social(saveDir / "social.jsonl", maxBytes),
      _engine(engine),
      _log(log ? std::move(log) : ServiceLog(Log)) {
  _engine.SetService<AnalyticsService>(&analytics);
  _engine.SetService<AttributionService>(&attribution);
  _engine.SetService<SocialService>(&social);
  _engine.AddSystem(*this);
}

FileServiceSinks::~FileServiceSinks() {
  _engine.RemoveSystem(*this);
  // Each service is cleared only if it is still this one, so a replacement registered later stays.
  if (_engine.GetService<AnalyticsService>() == &analytics) _engine.SetService<AnalyticsService>(nullptr);
  if (_engine.GetService<AttributionService>() == &attribution) _engine.SetService<AttributionService>(nullptr);
  if (_engine.GetService<SocialService>() == &social) _engine.SetService<SocialService>(nullptr);
  // The flush comes first because a failure in the last lines is known only once the writer has
  // tried them.
  Flush();
  ReportFailures();
}

void FileServiceSinks::Flush() {
  analytics.Flush();
  attribution.writer().Flush();
  social.writer().Flush();
}

void FileServiceSinks::Report(JsonLinesFile& file, const char* what) {
  if (_reported) return;
  if (auto why = file.TakeFirstFailure()) {
    // One line for the whole set: a full disk fails every file at once.
    _reported = true;
    _log(LogLevel::Warn, std::string(what) + " could not be written to " + file.file().string() + " (" + *why +
         "); the game goes on without them");
  }
}

void FileServiceSinks::ReportFailures() {
  Report(analytics.writer(), "analytics events");
  Report(attribution.writer(), "attribution events");
  Report(social.writer(), "social-service events");
}

}  // namespace df
