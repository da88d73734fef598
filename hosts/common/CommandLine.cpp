/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, stopping at the
 * first word it refuses. An option's value is stored as soon as it passes its check, so after a
 * refusal the options before it are already set. No result means every word was accepted; 0
 * follows the help text, and 2 a refused word, with the complaint or the usage written to err.
 * Whether options make sense together, such as --room without --monkey, is not checked here.
 */
#include "hosts/common/CommandLine.h"

#include <charconv>

#include "app/GameScene.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/NumberText.h"

namespace host {

namespace {

// Matches the exact names that logLevelName gives; level is written only on a match.
bool parseLogLevel(const std::string& text, eng::LogLevel& level) {
    for (eng::LogLevel l : {eng::LogLevel::Debug, eng::LogLevel::Info, eng::LogLevel::Warning, eng::LogLevel::Error})
        if (text == eng::logLevelName(l)) {
            level = l;
            return true;
        }
    return false;
}

}  // namespace

void printUsage(std::ostream& out) {
    out << "usage: bento [--headless] [--window WxH] [--seed N] [--assets DIR] [--script FILE] [--out DIR]\n"
           "             [--record FILE] [--log-level debug|info|warning|error]\n"
           "       bento --headless --monkey SECONDS [--room N|all] [--script FILE [--script-lines N]] [--seed N]\n"
           "             [--window WxH] [--out DIR]\n";
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& options, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next word, whatever it looks like, and moves i past it. As the last word an
        // option has none: its && test fails, no later branch matches, and the final else prints
        // the usage and returns 2.
        auto value = [&](std::string& to) {
            if (i + 1 >= argc) return false;
            to = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--window" && value(v)) {
            if (!parseWindowSize(v, options.window)) {
                err << "bento: bad window size '" << v << "' (WxH)\n";
                return 2;
            }
        } else if (arg == "--seed" && value(v)) {
            unsigned seed = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            // The number must fill the whole word: "12x" parses as 12 but stops before the x, so
            // it is refused, as are "-1" and an empty word.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                err << "bento: bad seed '" << v << "'\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--assets" && value(v)) {
            options.assets = v;
        } else if (arg == "--script" && value(v)) {
            options.script = v;
        } else if (arg == "--out" && value(v)) {
            options.out = v;
        } else if (arg == "--record" && value(v)) {
            options.record = v;
        } else if (arg == "--log-level" && value(v)) {
            eng::LogLevel level;
            if (!parseLogLevel(v, level)) {
                err << "bento: bad log level '" << v << "' (debug, info, warning or error)\n";
                return 2;
            }
            options.logLevel = level;
        } else if (arg == "--monkey" && value(v)) {
            double seconds = 0;
            auto r = eng::numberFromChars(v.data(), v.data() + v.size(), seconds);
            // Written as !(seconds > 0) so that NaN, for which every comparison is false, is
            // refused too.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(seconds > 0) || seconds > 1e7) {
                err << "bento: bad monkey time '" << v << "' (simulated seconds)\n";
                return 2;
            }
            options.monkeySeconds = seconds;
        } else if (arg == "--script-lines" && value(v)) {
            auto r = std::from_chars(v.data(), v.data() + v.size(), options.scriptLines);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || options.scriptLines < 0) {
                err << "bento: bad line count '" << v << "'\n";
                return 2;
            }
        } else if (arg == "--room" && value(v)) {
            int room = -1;
            auto r = std::from_chars(v.data(), v.data() + v.size(), room);
            // Tested before r is looked at, because "all" also fails as a number.
            if (v == "all") {
                options.monkeyAllRooms = true;
            } else if (r.ec != std::errc() || r.ptr != v.data() + v.size() || room < 0 || room > kRoomContest) {
                err << "bento: bad room '" << v << "' (0.." << kRoomContest << " or all)\n";
                return 2;
            } else {
                options.monkeyRoom = room;
            }
        } else if (arg == "--help" || arg == "-h") {
            printUsage(err);
            return 0;
        } else {
            printUsage(err);
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace host
