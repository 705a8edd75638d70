/*
 * Turns the command line into an AppOptions, or into one error message. The words are walked from
 * left to right, and the first bad one ends the walk with its message in the result. Rules between
 * options are checked only after the walk, so the order in which they were typed does not matter.
 * The caller must look at the error before using the options, since those read before the mistake
 * stay filled in.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace {

// Succeeds only if the whole text is a number that fits T: "12x" stops at the x and fails, as do
// an empty text, a leading space or plus sign, and a value too large. Out may be changed even on
// failure ("12x" leaves 12 in it), so callers must go by the return value.
template <class T> bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// Kept by hand: nothing ties this text to the option chain in ParseArguments, so a new option or a
// changed limit has to be entered in both.
std::string UsageText() {
  return "usage: dayfall [options]\n"
         "  --headless          run without a window or sound (tests, bots, benchmarks)\n"
         "  --level N           start level N (within the level order) through the weapons menu's default choice\n"
         "  --seed S            seed of the game's random generator (default 1)\n"
         "  --fixed-dt          advance exactly 1/60 s per frame, whatever the clock says\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time (S > 0)\n"
         "  --screenshot FILE   write a PNG of the last frame (with --frames)\n"
         "  --autoplay          a bot plays the level through the player's controls\n"
         "  --days N            with --autoplay: play N days in a row, then quit; prints one\n"
         "                      line per day and exits 3 at the first day lost (or not won\n"
         "                      within 300 game seconds)\n"
         "  --debug-draw        draw colliders, triggers, rays and the navigation mesh\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --scene NAME        start in another scene than the splash (content checks)\n"
         "  --press NAME        press the interface button of that name once it is shown,\n"
         "                      each a second after the last\n"
         "                      (repeatable; pictures of panels)\n"
         "  --data DIR          content folder (default: ../share/dayfall beside the program,\n"
         "                      else the data folder of the source tree it was built from)\n"
         "  --save-dir DIR      where the save record lives (default $XDG_DATA_HOME/dayfall)\n"
         "  --console           serve JSON-line requests on stdin/stdout (docs/CONSOLE.md);\n"
         "                      the game waits for \"step\" or \"run\"\n"
         "  --console-socket P  serve the same requests on a Unix socket at P (owner only)\n"
         "  --record FILE       write the run's input, seed and starting save record to FILE\n"
         "                      (implies --fixed-dt)\n"
         "  --replay FILE       play a recording back and compare its end state\n"
         "  --log-level L       debug, info (default), warn, error or off\n"
         "  --no-analytics      write no analytics, attribution or social events (also\n"
         "                      \"analytics\": false in settings.json in the save folder)\n"
         "  --notifications     print the scheduled reminders and stop\n"
         "  --help, --version\n";
}

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/x the folder is
// /x/dayfall; with only HOME=/home/u it is /home/u/.local/share/dayfall; with neither, it is
// "save" under the working directory. The path is only put together here, not created.
std::filesystem::path DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "dayfall";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "dayfall";
  }
  return std::filesystem::current_path() / "save";
}

// Expects the words without the program's own name: every entry is taken as an option, so a
// leading path would be refused as unknown.
ParseResult ParseArguments(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the value and moves i past it, so the loop does not read it as an
    // option. The word is taken as it stands, even with leading dashes: "--level --headless" hands
    // "--headless" to the number check, which refuses it.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // The plain switches only set a flag and the walk goes on, --help and --version included, so
    // an unknown word after --help still gives an error.
    if (a == "--headless") o.headless = true;
    else if (a == "--fixed-dt") o.fixedDt = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--debug-draw") o.debugDraw = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--no-analytics") o.noAnalytics = true;
    else if (a == "--notifications") o.notifications = true;
    else if (a == "--level") {
      int n = 0;
      // The break leaves the whole option loop, not just this branch; value() has already set the
      // error.
      if (!value(v)) break;
      if (!ParseNumber(v, n) || n < 1 || n > 366) { r.error = "--level takes a day number 1..366"; break; }
      o.level = n;
    } else if (a == "--days") {
      if (!value(v)) break;
      int n = 0;
      if (!ParseNumber(v, n) || n < 1 || n > 366) { r.error = "--days takes a number of days 1..366"; break; }
      o.autoplayDays = n;
    } else if (a == "--frames") {
      std::int64_t n = 0;
      if (!value(v)) break;
      if (!ParseNumber(v, n) || n < 1) { r.error = "--frames takes a whole number of frames, 1 or more"; break; }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(v)) break;
      char* end = nullptr;
      // strtod stops at the first character it cannot use, and end shows where: "2.5s" leaves it
      // on the s and is refused, while "2.5" leaves it on the closing zero. An empty text skips
      // the call and is caught by the test below.
      const double s = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
      // nan, inf and 1e999 (which reads as infinity) would never stop the game.
      if (v.empty() || !end || *end || !std::isfinite(s) || !(s > 0)) {
        r.error = "--seconds takes a positive number of seconds";
        break;
      }
      o.seconds = s;
    } else if (a == "--seed") {
      if (!value(v)) break;
      // Parsed straight into the option, so the type of o.seed sets the range that is accepted.
      if (!ParseNumber(v, o.seed)) { r.error = "--seed takes a whole number"; break; }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) break;
      if (o.screenshot.empty()) { r.error = "--screenshot needs a file name"; break; }
    } else if (a == "--size") {
      if (!value(v)) break;
      // Splits at the first x: "1280x720" gives "1280" and "720". "800x600x2" leaves "600x2" for
      // the height and "x720" leaves an empty width, and ParseNumber refuses both.
      const size_t x = v.find('x');
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) || !ParseNumber(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384) {
        r.error = "--size takes WIDTHxHEIGHT, each 64..16384";
        break;
      }
    } else if (a == "--scene") {
      if (!value(o.scene)) break;
      if (o.scene.empty()) { r.error = "--scene needs a scene name"; break; }
    } else if (a == "--press") {
      if (!value(v)) break;
      // Added to a list, where most other options keep only the last value given.
      o.presses.push_back(v);
    } else if (a == "--data") {
      if (!value(v)) break;
      if (v.empty()) { r.error = "--data needs a folder"; break; }
      o.dataDir = v;
    } else if (a == "--save-dir") {
      // An empty folder would quietly mean the real save folder.
      if (!value(v)) break;
      if (v.empty()) { r.error = "--save-dir needs a folder"; break; }
      o.saveDir = v;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--console-socket") {
      if (!value(v)) break;
      if (v.empty()) { r.error = "--console-socket needs a file name"; break; }
      o.consoleSocket = v;
    } else if (a == "--record") {
      if (!value(v)) break;
      if (v.empty()) { r.error = "--record needs a file name"; break; }
      o.record = v;
    } else if (a == "--replay") {
      if (!value(v)) break;
      if (v.empty()) { r.error = "--replay needs a file name"; break; }
      o.replay = v;
    } else if (a == "--log-level") {
      if (!value(o.logLevel)) break;
      // Only tests the name: the parsed level is dropped and the option keeps the text.
      df::LogLevel level;
      if (!df::ParseLogLevel(o.logLevel, level)) { r.error = "--log-level takes debug, info, warn, error or off"; break; }
    } else {
      r.error = "unknown option " + a + " (see --help)";
      break;
    }
  }
  // Each check in this group first makes sure no error is set, so the message from the walk, or
  // from an earlier check, is the one kept. Checking here lets "--screenshot a.png --frames 1" and
  // the reverse order both pass.
  if (r.error.empty() && !o.screenshot.empty() && !o.frames) r.error = "--screenshot needs --frames N";
  if (r.error.empty() && !o.record.empty() && !o.replay.empty()) r.error = "--record and --replay do not go together";
  if (r.error.empty() && !o.replay.empty() && o.autoplay) {
    r.error = "--replay plays the recorded steering back; leave out --autoplay";
  }
  // No option turns fixedDt off, so --record settles it wherever it stands on the command line.
  if (!o.record.empty()) o.fixedDt = true;
  if (r.error.empty() && o.autoplayDays && !o.autoplay) r.error = "--days needs --autoplay";
  return r;
}
