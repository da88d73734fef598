// Real frames: plays the built-in demo road and every script under tests/scripts in simulated time,
// draws every frame at 768 x 1024 and at 1080 x 1920 with today's renderer (the baseline), with
// the current one in bands and with the current one on one thread, side by side in one run, and
// prints per room the median, the 99th percentile and the worst frame. Then the room switches: the
// worst frame of each (update work and drawing, from 0.25 s before the new scene shows to the
// frame after, so the loading picture's frames count), played once more without decoding ahead
// (today's) beside the play with it, and the pictures each switch decodes.
//
//   bench_frames [--reps N] [--threads N] [--decode-threads N] [--sizes WxH,WxH] [--reserve MB]
//                [--csv FILE] [--benchmark_filter REGEX]
//
// Each script is played N times (3 by default); a frame's time is its median over the plays.
// --threads sets the bands' threads (0: by the machine), --decode-threads the threads decoding
// ahead (0: slices of the game's frames, as on one core). The filter picks scripts by
// "frames/NAME". After a script, every room it visited is built once more, so that each room has a
// later visit. The scripts are written for the 768 x 1024 design window; at other sizes their
// points are carried to where the rooms place their nodes (fitScript).
#include <regex.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "hosts/common/DemoScript.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The clock is a steady one, so a change of the system time cannot distort a measurement.
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Script {
    std::string name;
    std::string text;
};

std::vector<Script> allScripts() {
    std::vector<Script> scripts{{"demo", host::kDemoScript}};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(BENTO_SOURCE_DIR) / "tests/scripts"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the order of plays and of the output
    // the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // The name is the file name without its extension, so cake.txt would be picked by
        // "frames/cake".
        scripts.push_back({file.stem().string(), text.str()});
    }
    return scripts;
}

// The script's window points carried from the 768 x 1024 design window to this one, as the rooms
// place their nodes: the work area centred, the tool belt on the bottom edge, the menu on the top
// edge, all at the small scale.
std::string fitScript(const std::string& text, eng::Size window) {
    // At the design size the formulas below would change nothing, so the text is passed on without
    // reformatting its numbers.
    if (window.width == 768 && window.height == 1024) return text;
    // The smaller ratio wins: for 1080 x 1920 these are 1.40625 and 1.875, so s is 1.40625.
    const float s = std::min(window.width / 768.f, window.height / 1024.f);
    // Distances from the design centre 384 are scaled and set around the new centre: at 1080 wide,
    // x = 384 becomes 540 and x = 100 becomes 140.625.
    auto fitX = [&](float x) { return (x - 384) * s + window.width / 2; };
    // y counts from the bottom. At 1080 x 1920, y = 100 is in the belt and becomes 140.625, y =
    // 512 is the middle and becomes 960, and y = 1000 is in the menu and becomes 1886.25. Exactly
    // 250 and 874 still belong to the middle band.
    auto fitY = [&](float y) {
        if (y < 250) return y * s;
        if (y > 874) return window.height - (1024 - y) * s;
        return (y - 512) * s + window.height / 2;
    };
    std::istringstream in(text);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd;
        words >> cmd;
        // The number of x, y pairs the command starts with; 0 marks a command without window
        // points, which is copied as it stands.
        const int points = cmd == "drag" ? 2 : (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") ? 1 : 0;
        std::vector<float> v;
        for (float x; words >> x;) v.push_back(x);
        // A line with too few numbers is also copied unchanged, so the runner gets to judge it in
        // its original form.
        if (points == 0 || v.size() < static_cast<std::size_t>(2 * points)) {
            out << line << "\n";
            continue;
        }
        out << cmd;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Even positions are x and odd ones y; numbers behind the points are not coordinates
            // and keep their value.
            float x = v[i];
            if (i < static_cast<std::size_t>(2 * points))
                x = i % 2 == 0 ? fitX(x) : fitY(x);
            out << " " << x;
        }
        out << "\n";
    }
    return out.str();
}

struct Frame {
    std::string room;
    double base = 0, now = 0, one = 0;  // milliseconds: today's renderer, the current one, on one thread
    double update = 0;                  // the step's update work
    long changed = 0;          // pixels the current renderer drew again
    std::string script;
    int index = 0;  // in its play
};

struct Switch {
    std::string room;
    double worst = 0;  // ms: the worst frame, update work and drawing by the current renderer
    std::size_t decoded = 0, released = 0, ahead = 0;
    bool later = false;  // the room was on screen before in this play
    bool atOnce = false;  // built by the script's room command, without the loading picture
};

struct Play {
    std::vector<Frame> frames;
    std::vector<Switch> switches;
    std::size_t differing = 0;  // frames the two renderers drew differently
    // Stays empty unless the script runner returns a non-zero code.
    std::string error;
};

struct Options {
    int reps = 3;
    std::vector<eng::Size> sizes{{768, 1024}, {1080, 1920}};
    eng::RenderOptions render;
    std::string filter = ".";
    std::string csv;  // every frame's times, for a closer look
    int decodeThreads = -1;
};

// One play of the script. Without decoding ahead (today's switches) only the current renderer
// draws, for the switches' frames.
Play playOnce(const Script& script, eng::Size window, const Options& options, bool decodeAhead = true) {
    Play play;
    const fs::path out = fs::temp_directory_path() / "bento-bench-frames";
    host::SessionOptions session;
    session.window = window;
    session.assetDir = BENTO_ASSET_DIR;
    session.picturesDir = out.string();
    host::GameSession game(session);
    game.launch();

    eng::Director* director = eng::Director::getInstance();
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    cache->setDecodingAhead(decodeAhead);
    cache->setDecodeThreads(options.decodeThreads);
    eng::Renderer base, now, one;
    base.setOptions(eng::RenderOptions::baseline());
    now.setOptions(options.render);
    eng::RenderOptions oneThread = options.render;
    oneThread.threads = 1;
    one.setOptions(oneThread);
    const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);

    eng::Scene* shown = director->getRunningScene();
    std::vector<std::string> seen;
    // Pictures decoded, released and decoded ahead since a count.
    struct Counts {
        std::size_t decoded = 0, released = 0, ahead = 0;
    };
    auto counts = [&] { return Counts{cache->decodedCount(), cache->releasedCount(), cache->decodedAheadCount()}; };
    // The frames of the last 0.25 s (update work and drawing), and the switch the next frame
    // belongs to.
    std::deque<double> recent;
    constexpr std::size_t kRecent = 15;
    int openSwitch = -1;
    auto noteSwitch = [&](double ms, Counts since, bool atOnce) {
        shown = director->getRunningScene();
        const std::string room = game.currentRoom();
        const bool later = std::find(seen.begin(), seen.end(), room) != seen.end();
        if (!later) seen.push_back(room);
        const Counts c = counts();
        double worst = ms;
        for (double f : recent) worst = std::max(worst, f);
        play.switches.push_back(
            {room, worst, c.decoded - since.decoded, c.released - since.released, c.ahead - since.ahead, later, atOnce});
        openSwitch = static_cast<int>(play.switches.size()) - 1;
    };

    Clock::time_point stepStart;
    Counts atStart, beforeLast;
    bool baseFirst = true;
    director->setStepHooks(
        [&] {
            stepStart = Clock::now();
            atStart = counts();
        },
        [&] {
            const double stepMs = msSince(stepStart);
            eng::Scene* scene = director->getRunningScene();
            Frame frame;
            frame.update = stepMs;
            frame.room = game.currentRoom();
            frame.script = script.name;
            frame.index = static_cast<int>(play.frames.size());
            auto draw = [&](eng::Renderer& r, double& ms) {
                const Clock::time_point t0 = Clock::now();
                if (scene) r.render(scene, w, h);
                ms = msSince(t0);
            };
            // Alternating who goes first shares out what the first one warms for the others.
            if (!decodeAhead) {
                draw(now, frame.now);
            } else if (baseFirst) {
                draw(base, frame.base);
                draw(now, frame.now);
                draw(one, frame.one);
            } else {
                draw(one, frame.one);
                draw(now, frame.now);
                draw(base, frame.base);
            }
            baseFirst = !baseFirst;
            const double total = stepMs + frame.now;
            // A scene that appeared in this step was built in the one before (both are in recent).
            if (director->getRunningScene() != shown) {
                noteSwitch(total, beforeLast, false);
            } else if (openSwitch >= 0) {
                play.switches[static_cast<std::size_t>(openSwitch)].worst =
                    std::max(play.switches[static_cast<std::size_t>(openSwitch)].worst, total);
                openSwitch = -1;
            }
            recent.push_back(total);
            if (recent.size() > kRecent) recent.pop_front();
            // While pictures are decoded ahead on threads (the loading picture shows), frames take
            // the wall time the window gives them, 1/60 s, so that the threads get it too.
            if (decodeAhead && cache->decodeThreads() > 0 && cache->prefetchPending() > 0)
                std::this_thread::sleep_until(stepStart + std::chrono::microseconds(16667));
            beforeLast = atStart;
            if (!scene) return;
            for (const eng::PixelRect& r : now.changedRects()) frame.changed += r.area();
            if (decodeAhead &&
                (std::memcmp(base.framebuffer(), now.framebuffer(), static_cast<std::size_t>(w) * h * 4) != 0 ||
                 std::memcmp(base.framebuffer(), one.framebuffer(), static_cast<std::size_t>(w) * h * 4) != 0))
                ++play.differing;
            play.frames.push_back(std::move(frame));
        });

    host::RunnerHooks hooks = game.hooks();
    const auto build = hooks.buildRoom;
    hooks.buildRoom = [&](int room) {
        const Counts before = counts();
        const Clock::time_point t0 = Clock::now();
        build(room);
        director->applyPendingScene();
        recent.clear();  // built at once, without the loading picture
        noteSwitch(msSince(t0), before, true);
    };
    std::ostringstream sink, errors;
    host::ScriptRunner runner(hooks, out.string(), sink, errors);
    if (runner.run(fitScript(script.text, window), script.name) != 0) play.error = errors.str();

    // Every room the script visited, once more.
    std::vector<int> rooms;
    for (const std::string& room : seen)
        if (!room.empty() && (std::isdigit(static_cast<unsigned char>(room[0])) || room[0] == '-'))
            rooms.push_back(std::stoi(room));
    for (int room : rooms) {
        hooks.buildRoom(room);
        host::ScriptRunner::frames(1);
    }
    director->setStepHooks(nullptr, nullptr);
    cache->setDecodingAhead(true);
    return play;
}

// Takes a copy because sorting must not reorder the caller's values. An even count averages the
// middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The nearest rank, rounded up and counted from 1. At p = 0.99, 150 values give 148.5, so rank
    // 149, the second largest; with 50 values it is rank 50, the worst one. The clamp keeps the
    // index valid for a p of 0 as well.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// Plays merged into one: each frame's time is its median over the plays.
Play mergePlays(const std::vector<Play>& plays) {
    Play merged = plays.front();
    for (const Play& p : plays)
        if (p.frames.size() != merged.frames.size()) return merged;  // not the same road: keep the first
    for (std::size_t i = 0; i < merged.frames.size(); ++i) {
        std::vector<double> base, now, one;
        for (const Play& p : plays) {
            base.push_back(p.frames[i].base);
            now.push_back(p.frames[i].now);
            one.push_back(p.frames[i].one);
        }
        merged.frames[i].base = median(base);
        merged.frames[i].now = median(now);
        merged.frames[i].one = median(one);
    }
    if (std::all_of(plays.begin(), plays.end(), [&](const Play& p) { return p.switches.size() == merged.switches.size(); }))
        for (std::size_t i = 0; i < merged.switches.size(); ++i) {
            std::vector<double> ms;
            for (const Play& p : plays) ms.push_back(p.switches[i].worst);
            merged.switches[i].worst = median(ms);
        }
    for (const Play& p : plays) merged.differing = std::max(merged.differing, p.differing);
    return merged;
}

std::string roomLabel(const std::string& room) {
    static const char* names[] = {"hamburger", "pizza",       "cake",      "sushi",     "sandwich",   "donut",
                                  "food choice", "box choice", "arrangement", "interlude", "contest"};
    // A name without an index is its own label. "7" becomes "7 box choice" and "-1" becomes "-1
    // (no room)". The cast is needed because isdigit is undefined for negative char values.
    if (room.empty() || !(std::isdigit(static_cast<unsigned char>(room[0])) || room[0] == '-')) return room;
    const int i = std::stoi(room);
    // 10 is the last entry of names; the bound has to move together with the table.
    if (i >= 0 && i <= 10) return room + " " + names[i];
    return room + " (no room)";
}

// logo, title, then the rooms by index.
bool roomBefore(const std::string& a, const std::string& b) {
    auto rank = [](const std::string& r) {
        if (r == "logo") return -3000;
        if (r == "title") return -2000;
        if (!r.empty() && (std::isdigit(static_cast<unsigned char>(r[0])) || r[0] == '-')) return std::stoi(r);
        // Unknown names go last. Names of equal rank count as neither before the other, as
        // std::sort requires.
        return 3000;
    };
    return rank(a) < rank(b);
}

std::string fixed(double v, int digits = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string pair(double base, double now) { return fixed(base) + " → " + fixed(now); }
std::string triple(double base, double now, double one) { return pair(base, now) + " / " + fixed(one); }

std::string sizeName(eng::Size s) {
    return std::to_string(static_cast<int>(s.width)) + " x " + std::to_string(static_cast<int>(s.height));
}

void printFrames(eng::Size size, const std::vector<Frame>& frames) {
    std::map<std::string, std::vector<const Frame*>> byRoom;
    for (const Frame& f : frames) byRoom[f.room].push_back(&f);
    std::vector<std::string> rooms;
    for (const auto& [room, list] : byRoom) rooms.push_back(room);
    std::sort(rooms.begin(), rooms.end(), roomBefore);

    std::cout << "\n" << sizeName(size) << ", ms a frame, today's renderer → now in bands / on one thread:\n\n";
    std::cout << "| room | frames | median | 99th percentile | worst |\n|---|---|---|---|---|\n";
    auto row = [](const std::string& label, const std::vector<const Frame*>& list) {
        std::vector<double> base, now, one;
        for (const Frame* f : list) {
            base.push_back(f->base);
            now.push_back(f->now);
            one.push_back(f->one);
        }
        auto most = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        std::cout << "| " << label << " | " << list.size() << " | " << triple(median(base), median(now), median(one))
                  << " | " << triple(percentile(base, 0.99), percentile(now, 0.99), percentile(one, 0.99)) << " | "
                  << triple(most(base), most(now), most(one)) << " |\n";
    };
    std::vector<const Frame*> all;
    for (const std::string& room : rooms) {
        row(roomLabel(room), byRoom[room]);
        all.insert(all.end(), byRoom[room].begin(), byRoom[room].end());
    }
    row("all rooms", all);
}

// Switches of today's play (no decoding ahead) and of the current one, per size.
struct SwitchRuns {
    std::vector<Switch> today, now;
};

void printSwitches(const std::vector<eng::Size>& sizes, const std::vector<SwitchRuns>& runs) {
    // Rows: the rooms as the game enters them, then as the scripts' room command builds them.
    std::vector<std::pair<bool, std::string>> rooms;
    for (const SwitchRuns& run : runs)
        for (const Switch& s : run.now)
            if (std::find(rooms.begin(), rooms.end(), std::make_pair(s.atOnce, s.room)) == rooms.end())
                rooms.emplace_back(s.atOnce, s.room);
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? !a.first : roomBefore(a.second, b.second);
    });
    std::cout << "\nRoom switches: the worst frame in ms (update work and drawing, from 0.25 s before the new "
                 "scene to the frame after), first visit / worst later visit, without decoding ahead (today) → "
                 "with it; pictures decoded (first / later) and of them decoded ahead (first visit). First the "
                 "switches of play (the loading switch, the logo to the title), then the scripts' room command, "
                 "which builds a room at once:\n\n| room |";
    for (eng::Size s : sizes) std::cout << " " << sizeName(s) << " |";
    std::cout << " decoded, first / later | ahead |\n|---|";
    for (std::size_t i = 0; i < sizes.size(); ++i) std::cout << "---|";
    std::cout << "---|---|\n";
    // The worst of the room's first visits and of its later ones.
    auto worstOf = [](const std::vector<Switch>& list, bool atOnce, const std::string& room, bool later) {
        double w = -1;
        for (const Switch& s : list)
            if (s.atOnce == atOnce && s.room == room && s.later == later) w = std::max(w, s.worst);
        return w;
    };
    auto cell = [](double v) { return v < 0 ? std::string("-") : fixed(v, 1); };
    double all[2][2][2] = {};  // [at once][size][today, now]
    for (const auto& [atOnce, room] : rooms) {
        std::cout << "| " << roomLabel(room) << (atOnce ? " (room command)" : "") << " |";
        std::size_t firstDecoded = 0, laterDecoded = 0, ahead = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const SwitchRuns& run = runs[i];
            for (const Switch& s : run.now) {
                if (s.room != room || s.atOnce != atOnce) continue;
                if (s.later) {
                    laterDecoded = std::max(laterDecoded, s.decoded);
                } else {
                    firstDecoded = std::max(firstDecoded, s.decoded);
                    ahead = std::max(ahead, s.ahead);
                }
            }
            const double tf = worstOf(run.today, atOnce, room, false), tl = worstOf(run.today, atOnce, room, true);
            const double nf = worstOf(run.now, atOnce, room, false), nl = worstOf(run.now, atOnce, room, true);
            if (i < 2) {
                all[atOnce][i][0] = std::max({all[atOnce][i][0], tf, tl});
                all[atOnce][i][1] = std::max({all[atOnce][i][1], nf, nl});
            }
            std::cout << " " << cell(tf) << " / " << cell(tl) << " → " << cell(nf) << " / " << cell(nl) << " |";
        }
        std::cout << " " << firstDecoded << " / " << laterDecoded << " | " << ahead << " |\n";
    }
    for (int atOnce : {0, 1}) {
        std::cout << (atOnce ? "| every room command |" : "| every switch of play |");
        for (std::size_t i = 0; i < runs.size() && i < 2; ++i)
            std::cout << " " << pair(all[atOnce][i][0], all[atOnce][i][1]) << " |";
        std::cout << " | |\n";
    }
}

bool parseSize(const std::string& text, eng::Size& size) {
    int w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    // Written only after the checks, so a rejected text leaves the caller's size as it was.
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (i + 1 < argc && arg.rfind("--", 0) == 0) {
            value = argv[++i];
        }
        if (arg == "--reps") {
            options.reps = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--threads") {
            options.render.threads = std::max(0, std::atoi(value.c_str()));
        } else if (arg == "--decode-threads") {
            options.decodeThreads = std::max(0, std::atoi(value.c_str()));
        } else if (arg == "--sizes") {
            options.sizes.clear();
            std::istringstream list(value);
            for (std::string s; std::getline(list, s, ',');) {
                eng::Size size;
                if (!parseSize(s, size)) {
                    std::cerr << "bench_frames: bad size '" << s << "' (WxH)\n";
                    return 2;
                }
                options.sizes.push_back(size);
            }
        } else if (arg == "--reserve") {
            eng::TextureCache::getInstance()->setUnusedBudget(static_cast<std::size_t>(std::max(0, std::atoi(value.c_str())))
                                                              << 20);
        } else if (arg == "--csv") {
            options.csv = value;
        } else if (arg == "--benchmark_filter") {
            options.filter = value;
        } else {
            std::cerr << "usage: bench_frames [--reps N] [--threads N] [--decode-threads N] [--sizes WxH,WxH] "
                         "[--reserve MB] [--csv FILE] [--benchmark_filter REGEX]\n";
            return 2;
        }
    }
    regex_t filter;
    if (regcomp(&filter, options.filter.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        std::cerr << "bench_frames: bad filter '" << options.filter << "'\n";
        return 2;
    }
    std::vector<Script> scripts;
    for (Script& s : allScripts())
        if (regexec(&filter, ("frames/" + s.name).c_str(), 0, nullptr, 0) == 0) scripts.push_back(std::move(s));
    regfree(&filter);
    if (scripts.empty()) return 0;

    eng::setLogSink([](const eng::LogLine&) {});  // the rooms' log lines would drown the table
    std::vector<SwitchRuns> switches;
    std::vector<std::vector<Frame>> frames;
    std::size_t differing = 0, total = 0;
    std::vector<std::string> problems;
    for (eng::Size size : options.sizes) {
        frames.emplace_back();
        switches.emplace_back();
        for (const Script& script : scripts) {
            std::vector<Play> plays, todays;
            for (int r = 0; r < options.reps; ++r) {
                // Today's switches first: the play after it starts from the same state.
                todays.push_back(playOnce(script, size, options, false));
                plays.push_back(playOnce(script, size, options));
            }
            Play play = mergePlays(plays);
            const Play today = mergePlays(todays);
            switches.back().today.insert(switches.back().today.end(), today.switches.begin(), today.switches.end());
            if (!play.error.empty()) problems.push_back(sizeName(size) + ": " + play.error);
            differing += play.differing;
            total += play.frames.size();
            frames.back().insert(frames.back().end(), play.frames.begin(), play.frames.end());
            switches.back().now.insert(switches.back().now.end(), play.switches.begin(), play.switches.end());
        }
    }
    eng::setLogSink(nullptr);

    std::cout << "Real frames (bench_frames): scripts";
    for (const Script& s : scripts) std::cout << " " << s.name;
    std::cout << "; medians of " << options.reps << " plays.\nFrames the current renderer (in bands or on one thread) drew differently from today's: "
              << differing << " of " << total << ".\n";
    for (std::size_t i = 0; i < options.sizes.size(); ++i) printFrames(options.sizes[i], frames[i]);
    printSwitches(options.sizes, switches);
    for (const std::string& p : problems) std::cout << "\nscript stopped: " << p;
    if (!options.csv.empty()) {
        std::ofstream csv(options.csv);
        csv << "size,script,frame,room,update_ms,today_ms,now_ms,one_thread_ms,changed_pixels\n";
        for (std::size_t i = 0; i < options.sizes.size(); ++i)
            for (const Frame& f : frames[i])
                csv << static_cast<int>(options.sizes[i].width) << "x" << static_cast<int>(options.sizes[i].height)
                    << "," << f.script << "," << f.index << "," << f.room << "," << f.update << "," << f.base << ","
                    << f.now << "," << f.one << "," << f.changed << "\n";
    }
    return 0;
}
