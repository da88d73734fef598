// bento: the game in a desktop window, or headless in simulated time (--headless).
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/HeadlessMain.h"

namespace {

void usage() {
    std::cerr << "usage: bento [--headless] [--window WxH] [--seed N] [--assets DIR] [--script FILE] [--out DIR]\n";
}

// Reads "800x600" as 800 by 600. On failure size is left untouched, so the caller's default
// survives.
bool parseSize(const std::string& text, eng::Size& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Each number must use up its whole part: in "800x600x2" the second one stops at the second x,
    // short of the end, and the text is refused.
    if (a.ec != std::errc() || b.ec != std::errc() || a.ptr != text.data() + x || b.ptr != text.data() + text.size())
        return false;
    // The lower bound also refuses zero and negative sizes, since from_chars accepts a minus sign
    // for an int.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The asset pack sits beside the executable unless --assets says otherwise.
std::string defaultAssets() {
    // With an error code the lookup reports failure instead of throwing, and the fallback is then
    // relative to the working directory.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

}  // namespace

int main(int argc, char** argv) {
    host::CommandLine options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it. The && in the chain below calls it only
        // once the option's name has matched; with no argument left it returns false, the
        // remaining tests fail as well, and the last branch prints the usage and returns 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--window" && value(v)) {
            if (!parseSize(v, options.window)) {
                std::cerr << "bento: bad window size '" << v << "' (WxH)\n";
                return 2;
            }
        } else if (arg == "--seed" && value(v)) {
            unsigned seed = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            // Refuses trailing text such as "12a", a minus sign, and numbers too large for
            // unsigned.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                std::cerr << "bento: bad seed '" << v << "'\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--assets" && value(v)) {
            options.assets = v;
        } else if (arg == "--script" && value(v)) {
            options.script = v;
        } else if (arg == "--out" && value(v)) {
            options.out = v;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (options.assets.empty()) options.assets = defaultAssets();
    if (options.headless) return host::runHeadless(options);
    return host::runDesktop(options);
}
