/*
 * Turns the command-line words into an AppOptions and supplies the usage text. One left-to-right
 * pass takes each word as a bare switch, as a switch whose value is the next word, or as an error.
 * The first error ends the pass with nullopt and a reason in *error. Options that are not given
 * keep the defaults set in AppOptions.
 */
#include "app/app_options.h"

#include "engine/base/text.h"

namespace app {

const char* UsageText() {
    return "usage: parksim [--headless] [--scene NAME] [--frames N] [--screenshot FILE.png]\n"
           "               [--width W] [--height H] [--data-dir DIR] [--set key=value]...\n"
           "               [--input-script FILE]   (windowed: SDL key and gamepad events to inject by frame)\n"
#ifdef PARKSIM_DEVELOPER
           "               [--dev]   (the developer inspector over the frame)\n"
#endif
        ;
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    // Advances the caller's i onto the value, so the loop's own ++i then steps past it. The value
    // is taken as it stands, even with leading dashes: "--scene --headless" names a scene
    // "--headless".
    auto need = [&](size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            *error = flag + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
#ifdef PARKSIM_DEVELOPER
        else if (a == "--dev") o.developer = true;
#endif
        else if (a == "--scene" || a == "--screenshot" || a == "--data-dir" || a == "--set" ||
                 a == "--input-script") {
            auto v = need(i, a);
            if (!v) return std::nullopt;
            if (a == "--scene") o.scene = *v;
            else if (a == "--screenshot") o.screenshot = *v;
            else if (a == "--data-dir") o.dataDir = *v;
            else if (a == "--input-script") o.inputScript = *v;
            else o.sets.push_back(*v);
        } else if (a == "--frames" || a == "--width" || a == "--height") {
            auto v = need(i, a);
            if (!v) return std::nullopt;
            auto n = engine::text::ParseInt(*v);
            // --frames accepts 0 and up, the sizes 16 to 8192. An explicit "--width 0" is refused,
            // so a 0 in AppOptions still means "from settings".
            if (!n || *n < 0 || (a != "--frames" && (*n < 16 || *n > 8192))) {
                *error = a + " needs a number in range, got \"" + *v + "\"";
                return std::nullopt;
            }
            if (a == "--frames") o.frames = *n;
            else if (a == "--width") o.width = *n;
            else o.height = *n;
        } else {
            *error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
