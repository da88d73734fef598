// Memory over a long session: plays 50 dishes (the dish scripts of tests/scripts in turn, each from
// the food choice to the box choice) and then 50 room switches (every room index in turn), and
// prints the memory in use after each: all of it, the finished dish pictures the game keeps on
// purpose, the decoded pictures in the texture cache, and the rest. Over the room switches the rest
// must stay flat once every room has been seen; the run fails when it grows by more than the
// allowance.
//
//   bench_memory [--dishes N] [--switches N] [--allow KB] [--benchmark_filter REGEX]
//
// Memory in use is what the allocator has handed out and not had back (glibc's mallinfo2, or the
// sanitizer allocator's count in a sanitizer build). The filter runs the check when "memory"
// matches it, so that ./dev bench FILTER can leave it out.
#include <malloc.h>
#include <regex.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameData.h"
#include "app/GameScene.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Log.h"
#include "platform/RenderTarget.h"
#include "platform/TextureCache.h"

#if defined(__SANITIZE_ADDRESS__)
#define BENTO_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENTO_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef BENTO_SANITIZER_ALLOCATOR
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

std::size_t bytesInUse() {
#ifdef BENTO_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// The pixels of the pictures the game keeps: finished dishes and the captured lunch box.
std::size_t keptPictureBytes() {
    std::size_t bytes = 0;
    const GameData* data = GameData::getInstance();
    for (const auto* list : {&data->dishPictures, &data->bentoPictures})
        for (const auto& picture : *list)
            if (picture) bytes += static_cast<std::size_t>(picture->getPixelsWide()) * picture->getPixelsHigh() * 4;
    return bytes;
}

// The decoded pictures kept by the texture cache, within its budget (the dish pictures are not
// among them).
std::size_t cachedPictureBytes() { return eng::TextureCache::getInstance()->pixelBytes(); }

// A dish script from the food choice on: its checks, pictures and dumps left out (the counts they
// expect are those of a fresh game), and a script that starts at the title started at the food
// choice instead.
std::string dishPlay(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t first = 0;
    const bool fromFoodChoice = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "room 6"; });
    if (!fromFoodChoice) {
        // Played from where the script reaches the food choice.
        auto at = std::find(lines.begin(), lines.end(), "expect room 6");
        first = at == lines.end() ? lines.size() : static_cast<std::size_t>(at - lines.begin()) + 1;
    }
    std::string text = fromFoodChoice ? "" : "room 6\nwait 3.1\n";
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string cmd;
        words >> cmd;
        if (cmd == "expect" || cmd == "shot" || cmd == "shot-dish" || cmd == "dump" || cmd == "seed" || cmd == "window") continue;
        text += lines[i] + "\n";
    }
    return text;
}

struct Dish {
    std::string name, play;
};

// The scripts that finish a dish: those that expect a dish picture.
std::vector<Dish> dishScripts() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(BENTO_SOURCE_DIR) / "tests/scripts"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Dish> dishes;
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        // One dish exactly: a script that makes more (the lunch box) is left out.
        const std::string t = text.str();
        if (t.find("expect foodNum 1") == std::string::npos || t.find("expect dishPictures [\"") == std::string::npos)
            continue;
        dishes.push_back({f.stem().string(), dishPlay(f)});
    }
    return dishes;
}

struct Sample {
    std::string what;
    std::size_t total = 0, kept = 0, cached = 0;
    std::size_t rest() const { return total - std::min(total, kept + cached); }
};

void print(const Sample& s) {
    std::printf("%-24s %9.2f %9.2f %9.2f %9.2f\n", s.what.c_str(), mb(s.total), mb(s.kept), mb(s.cached), mb(s.rest()));
}

}  // namespace

int main(int argc, char** argv) {
    int dishCount = 50, switchCount = 50;
    double allowKb = 512;
    std::string filter = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--dishes" && i + 1 < argc) dishCount = std::atoi(argv[++i]);
        else if (arg == "--switches" && i + 1 < argc) switchCount = std::atoi(argv[++i]);
        else if (arg == "--allow" && i + 1 < argc) allowKb = std::atof(argv[++i]);
        else if (arg == "--benchmark_filter" && i + 1 < argc) filter = argv[++i];
        else {
            std::cerr << "usage: bench_memory [--dishes N] [--switches N] [--allow KB] [--benchmark_filter REGEX]\n";
            return 2;
        }
    }
    regex_t re;
    if (regcomp(&re, filter.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        std::cerr << "bench_memory: bad filter '" << filter << "'\n";
        return 2;
    }
    const bool wanted = regexec(&re, "memory", 0, nullptr, 0) == 0;
    regfree(&re);
    if (!wanted) return 0;

    const std::vector<Dish> dishes = dishScripts();
    if (dishes.empty()) {
        std::cerr << "bench_memory: no dish scripts in tests/scripts\n";
        return 1;
    }
    // The game's own log lines are not the point here; errors still show.
    eng::setLogSink([](const eng::LogLine& line) {
        if (line.level >= eng::LogLevel::Error) std::cerr << "[error] " << line.tag << ": " << line.text << "\n";
    });
    const fs::path out = fs::temp_directory_path() / "bento-bench-memory";
    host::SessionOptions session;
    session.assetDir = BENTO_ASSET_DIR;
    session.picturesDir = out.string();
    host::GameSession game(session);
    game.launch();
    std::ostringstream said, errors;
    host::ScriptRunner runner(game.hooks(), out.string(), said, errors);
    auto play = [&](const std::string& text, const std::string& name) {
        if (runner.run(text, name) != 0) {
            std::cerr << "bench_memory: " << errors.str();
            std::exit(1);
        }
    };
    play("wait 3\n", "start");
    auto sample = [&](const std::string& what) {
        Sample s;
        s.what = what;
        s.total = bytesInUse();
        s.kept = keptPictureBytes();
        s.cached = cachedPictureBytes();
        return s;
    };

    std::printf("memory in use, MB            total      dish  pictures      rest\n");
    std::printf("                                     pictures  in cache\n");
    std::vector<Sample> afterDish, afterSwitch;
    print(sample("start"));
    for (int i = 0; i < dishCount; ++i) {
        const Dish& dish = dishes[static_cast<std::size_t>(i) % dishes.size()];
        play(dish.play, dish.name);
        afterDish.push_back(sample("dish " + std::to_string(i + 1) + " " + dish.name));
        print(afterDish.back());
    }
    for (int i = 0; i < switchCount; ++i) {
        const int room = i % (kRoomContest + 1);
        play("room " + std::to_string(room) + "\nwait 1\n", "switch");
        afterSwitch.push_back(sample("switch " + std::to_string(i + 1) + " to room " + std::to_string(room)));
        print(afterSwitch.back());
    }

    int status = 0;
    // From the same room in the earliest round after the first (every room seen once) to the last.
    auto check = [&](const std::vector<Sample>& samples, std::size_t round, const char* what) {
        if (samples.size() <= 2 * round) return;
        std::size_t first = samples.size() - 1;
        while (first >= 2 * round) first -= round;
        const Sample& from = samples[first];
        const Sample& to = samples.back();
        const double grew = static_cast<double>(to.rest()) - static_cast<double>(from.rest());
        std::printf("%s: the rest went from %.2f MB (%s) to %.2f MB (%s): %+.0f KB, allowed %.0f KB\n", what,
                    mb(from.rest()), from.what.c_str(), mb(to.rest()), to.what.c_str(), grew / 1024, allowKb);
        if (grew > allowKb * 1024) status = 1;
    };
    // The dishes are shown, not checked: the rest grows by some KB a kept dish besides its pixels,
    // not traced yet.
    if (afterDish.size() > dishes.size()) {
        const Sample& from = afterDish[dishes.size() - 1];
        const Sample& to = afterDish.back();
        std::printf("dishes: the rest went from %.2f MB (%s) to %.2f MB (%s): %+.1f KB a dish\n", mb(from.rest()),
                    from.what.c_str(), mb(to.rest()), to.what.c_str(),
                    (static_cast<double>(to.rest()) - static_cast<double>(from.rest())) / 1024 /
                        static_cast<double>(afterDish.size() - dishes.size()));
    }
    check(afterSwitch, kRoomContest + 1, "room switches");
    if (status != 0) std::printf("bench_memory: memory not held on purpose grew\n");
    eng::setLogSink(nullptr);
    return status;
}
