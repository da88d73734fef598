// bento-headless: the game without a window, in simulated time (a script, the demo or the
// monkey). It takes the window program's command line; --headless may be left out.
#include <cstdlib>
#include <iostream>

#include "hosts/common/CommandLine.h"
#include "hosts/common/HeadlessRun.h"
#include "hosts/common/HostSetup.h"

int main(int argc, char** argv) {
    host::CommandLine options;
    if (auto status = host::parseCommandLine(argc, argv, options, std::cerr)) return *status;
    if (options.assets.empty()) options.assets = host::assetsBesideProgram(argv[0]);
    const int status = host::runHeadless(options);
#if defined(__EMSCRIPTEN_PTHREADS__)
    // Under node the render bands' worker threads would keep the program alive after main
    // returns; exit ends them with it.
    std::exit(status);
#endif
    return status;
}
