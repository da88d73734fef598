// bento: the game in a desktop window, or headless in simulated time (--headless).
#include <SDL.h>

#include <filesystem>
#include <iostream>

#include "hosts/common/CommandLine.h"
#include "hosts/common/HeadlessRun.h"
#include "hosts/common/HostSetup.h"
#include "hosts/desktop/DesktopHost.h"

namespace {

// The asset pack sits beside the executable unless --assets says otherwise.
std::string defaultAssets(const char* argv0) {
    if (char* base = SDL_GetBasePath()) {
        const std::string dir = (std::filesystem::path(base) / "assets").string();
        SDL_free(base);
        return dir;
    }
    return host::assetsBesideProgram(argv0);
}

}  // namespace

int main(int argc, char** argv) {
    host::CommandLine options;
    if (auto status = host::parseCommandLine(argc, argv, options, std::cerr)) return *status;
    if (options.assets.empty()) options.assets = defaultAssets(argv[0]);
    if (options.headless) return host::runHeadless(options);
    return host::runDesktop(options);
}
