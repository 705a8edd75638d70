/*
 * Parses the command line and does the first thing that applies: report an error, print help,
 * version or notifications, or run the game.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
  const ParseResult parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  // Comes before the options are looked at, so a bad flag next to a help flag still ends with code
  // 2.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "dayfall: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("dayfall %s (revision %s)\n", df::Application::version().c_str(),
                df::Application::revision().c_str());
    return 0;
  }
  if (parsed.options.notifications) return PrintNotifications(parsed.options);
  return RunGame(parsed.options);
}
