/*
 * Runs the game in an SDL window and returns the process exit status. The asset pack, the
 * recording file and the display are checked before a window is opened, so each failure ends early
 * with a message. After that the session gets its sound output, is launched and is handed to a
 * HostLoop, which decides how long to sleep and when to draw. Each turn waits for events, forwards
 * them, ticks the loop, then draws or presents.
 */
#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "hosts/common/GameSession.h"
#include "hosts/common/HostLoop.h"
#include "hosts/common/HostSetup.h"
#include "hosts/common/PictureFolder.h"
#include "hosts/desktop/DesktopWindow.h"
#include "hosts/desktop/SdlEvents.h"
#include "platform/AudioEngine.h"
#include "platform/Log.h"
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/SdlAudioBackend.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The picture the window shows as its icon: a lunch box.
constexpr const char* kIconPicture = "biandanghe1_xuanze.png";

// SDL falls back to drivers that show nothing when there is no display; those count only when
// asked for by name (SDL_VIDEODRIVER), as tests do.
bool haveDisplay(bool quietDrivers) {
    {
        // The inner block limits the quieting to SDL_Init, so later messages are not affected by
        // it.
        eng::QuietStderr quiet(quietDrivers);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (driver && std::strcmp(driver, blind) == 0) return false;
    return true;
}

// A relative name, so the file lands in the working directory. The stamp is local time to the
// second; two calls within one second give the same name.
std::string newRecordingPath() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("bento-session-") + stamp + ".txt";
}

// SDL's high-resolution counter, in seconds.
double performanceSeconds() {
    // The frequency is fixed while the system runs, so it is asked for once. The counter has no
    // meaningful zero: only differences between readings count.
    static const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond;
}

void say(const std::string& line) { std::cerr << "bento: " << line << std::endl; }

}  // namespace

int runDesktop(const CommandLine& options) {
    const eng::LogLevel level = options.logLevel.value_or(eng::LogLevel::Warning);
    printLogFrom(level);
    std::string why;
    if (!isAssetPack(options.assets, why)) {
        say(why);
        return 1;
    }
    reportPackDamage(options.assets);
    const bool quietDrivers = level > eng::LogLevel::Debug;
    // Append mode tries the path without emptying a file that is already there; a missing one is
    // created.
    if (!options.record.empty() && !std::ofstream(options.record, std::ios::app)) {
        say("cannot write the recording " + options.record);
        return 1;
    }
    if (!haveDisplay(quietDrivers)) {
        say("no display: run with --headless");
        // Needed here too, since haveDisplay may have started SDL before it turned the driver
        // down.
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        // This block makes the loop, the game and the window go, in that order, before SDL_Quit
        // runs below.
        DesktopWindow window;
        std::string error;
        if (!window.open(options.window, (fs::path(options.assets) / kIconPicture).string(), error)) {
            say("cannot open a window: " + error);
            status = 1;
        } else {
            SessionOptions session;
            session.window = options.window;
            session.assetDir = options.assets;
            session.picturesDir = desktopPicturesFolder();
            session.seed = options.seed ? *options.seed : std::random_device{}();
            session.recordAudio = false;
            GameSession game(session);
            // Set before launch, so sounds started during the launch already have an output.
            eng::AudioEngine::getInstance()->setBackend(
                std::make_unique<eng::SdlAudioBackend>(quietDrivers));
            game.launch();

            WindowCalls calls;
            // These callbacks hold the window by reference, so it has to be declared before the
            // loop that uses them.
            calls.toggleFullscreen = [&window] { window.toggleFullscreen(); };
            calls.confirmQuit = [&window] { return window.confirmQuit(); };
            calls.inform = [&window](const std::string& text) { window.inform(text); };
            calls.tell = say;
            calls.recordingChanged = [&window](bool on) { window.setRecording(on); };
            calls.newRecordingPath = newRecordingPath;
            HostLoop loop(game, window.width(), window.height(), calls, performanceSeconds);
            // On failure the loop below is skipped, but finish and the shutdown steps still run.
            if (!options.record.empty() && !loop.startRecording(options.record)) status = 1;

            while (status == 0 && !loop.quitting()) {
                // Sleep until an event comes or the game has a frame or a timer due.
                const double sleep = loop.sleepSeconds();
                SDL_Event event;
                bool got;
                // An infinite sleep means nothing is due, so only an event wakes the loop. Timed
                // waits round up to whole milliseconds: 0.0004 s becomes 1 ms, where rounding down
                // would give 0 and spin.
                if (std::isinf(sleep)) got = SDL_WaitEvent(&event) == 1;
                else if (sleep <= 0) got = SDL_PollEvent(&event) == 1;
                else got = SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(sleep * 1000))) == 1;
                // The queue is emptied before the tick, so a burst of input is handled together
                // and not spread over several turns.
                if (got) {
                    forwardEvent(event, loop);
                    while (SDL_PollEvent(&event)) forwardEvent(event, loop);
                }
                loop.tick();
                if (loop.needsRender()) {
                    window.show(loop.drawFrame());
                } else if (loop.needsPresent()) {
                    window.present();
                    loop.presented();
                }
            }
            loop.finish();
            // The sound goes before SDL does.
            eng::AudioEngine::getInstance()->setBackend(nullptr);
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace host
