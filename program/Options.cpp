/*
 * Turns the program's arguments into an Options, or into an error message at the first argument it
 * can't accept. The parser walks the list once; an option with a value takes the next argument and
 * moves the loop past it. Numbers are range-checked in a wide type before they are narrowed into
 * the result. An option given twice keeps its last value, and one not given keeps the default from
 * the struct. Help is only flagged here, so parsing goes on after it and a later bad argument
 * still fails.
 */
#include "program/Options.h"

#include "engine/driver/Script.h"
#include "game/foundation/GameClock.h"

namespace sw {

// Kept by hand beside the parser: an option added to one has to be added to the other. The text
// ends with a newline because main prints it with fputs, which adds none.
std::string UsageText() {
  return "usage: sprigwells [options]\n"
         "  --headless          run without a window (draws only when asked)\n"
         "  --draw              headless: draw and present every frame, as a window does\n"
         "  --size WxH          screen size in pixels (default 1080x1920)\n"
         "  --dpi N             screen density (default: the display's, or 160)\n"
         "  --data-dir DIR      persistent data folder (default: the XDG data folder)\n"
         "  --package-dir DIR   installed game data and the starter pack\n"
         "  --fixed-dt S        advance every frame by S seconds (default 1/60 headless)\n"
         "  --platform P        ios or android (the desktop acts as ios by default)\n"
         "  --lang CODE         device language, e.g. en or es\n"
         "  --script FILE       play a driver script and exit with its status\n"
         "  --log FILE          log file (default: logs/sprigwells.log in the data folder)\n"
         "  --config FILE       outside addresses and settings (default: the package's config)\n"
         "  --scene NAME        start in this scene instead of the start scene\n"
         "  --now TIME          the game clock starts at TIME (ISO 8601 with an offset,\n"
         "                      e.g. 2027-03-01T09:30:00+01:00) and runs with game time\n"
         "  --help              show this text\n";
}

Result<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures `i` by reference, so a successful call also consumes the value. The next argument
    // is taken whatever it looks like: `--lang --draw` stores "--draw" as the language and leaves
    // drawing off.
    auto value = [&](const char* what) -> Result<std::string> {
      if (i + 1 >= args.size()) return MakeError(a + " needs " + what);
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--draw") {
      o.draw = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--size") {
      auto v = value("a size such as 1080x1920");
      if (!v) return MakeError(v.error());
      size_t x = v->find('x');
      long long w = 0, h = 0;
      // "1080x1920" splits at index 4 into 1080 and 1920. The npos test has to come first, since
      // npos + 1 wraps to 0. Sides of exactly 16 and 16384 pass.
      if (x == std::string::npos || !ParseInteger(v->substr(0, x), &w) ||
          !ParseInteger(v->substr(x + 1), &h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
        return MakeError("--size wants WxH with sides from 16 to 16384, not '" + *v + "'");
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--dpi") {
      auto v = value("a number");
      double d = 0;
      // Zero is refused because in Options it stands for "not given".
      if (!v || !ParseNumber(*v, &d) || d <= 0) return MakeError("--dpi wants a positive number");
      o.dpi = static_cast<float>(d);
    } else if (a == "--fixed-dt") {
      auto v = value("seconds");
      double d = 0;
      // Exactly 1 is accepted; 0 is not, as it means "no fixed step chosen" in Options.
      if (!v || !ParseNumber(*v, &d) || d <= 0 || d > 1)
        return MakeError("--fixed-dt wants seconds between 0 and 1");
      o.fixedDt = d;
    } else if (a == "--platform") {
      auto v = value("ios or android");
      if (!v || (*v != "ios" && *v != "android")) return MakeError("--platform wants ios or android");
      o.platform = *v;
    } else if (a == "--now") {
      auto v = value("a time such as 2027-03-01T09:30:00+01:00");
      if (!v) return MakeError(v.error());
      // The parsed time is used only as a check; the text itself is what Options carries.
      if (!sprig::GameClock::ParseIso8601(*v))
        return MakeError(
            "--now wants an ISO 8601 time with an offset, such as 2027-03-01T09:30:00+01:00, not '" + *v +
            "'");
      o.now = *v;
    } else if (a == "--data-dir" || a == "--package-dir" || a == "--lang" || a == "--script" ||
               a == "--log" || a == "--config" || a == "--scene") {
      auto v = value("a value");
      if (!v) return MakeError(v.error());
      // The last branch stands for --scene without naming it. A name added to the condition above
      // needs a branch of its own here, or its value ends up in startScene.
      if (a == "--data-dir")
        o.dataDir = *v;
      else if (a == "--package-dir")
        o.packageDir = *v;
      else if (a == "--lang")
        o.lang = *v;
      else if (a == "--script")
        o.script = *v;
      else if (a == "--log")
        o.logFile = *v;
      else if (a == "--config")
        o.config = *v;
      else
        o.startScene = *v;
    } else {
      // Plain words and empty arguments end here too: the program takes no positional arguments.
      return MakeError("unknown option '" + a + "' (see --help)");
    }
  }
  return o;
}

}  // namespace sw
