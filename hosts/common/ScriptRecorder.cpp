#include "hosts/common/ScriptRecorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/NumberText.h"

namespace host {

namespace {

// The shortest text that reads back as the same float.
std::string exact(float v) {
    char buffer[32];
    auto [end, ec] = eng::numberToChars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::vector<std::string> waitLines(long frames) {
    // The runner turns seconds back into frames by rounding; four decimals are exact for any
    // count up to the chunk.
    constexpr long kChunk = 600 * 60;
    std::vector<std::string> out;
    while (frames > 0) {
        const long n = std::min(frames, kChunk);
        frames -= n;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.4f", n / 60.0);
        std::string s = buffer;
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        out.push_back("wait " + s);
    }
    return out;
}

ScriptRecorder::ScriptRecorder(unsigned seed, eng::Size window) {
    lines_.push_back("# Bento Workshop session; replay with: bento --headless --script FILE");
    lines_.push_back("seed " + std::to_string(seed));
    lines_.push_back("window " + std::to_string(static_cast<int>(window.width)) + "x" +
                     std::to_string(static_cast<int>(window.height)));
}

void ScriptRecorder::write(const std::string& line) {
    lines_.push_back(line);
    if (file_.is_open()) file_ << line << '\n';
}

void ScriptRecorder::flushFrames() {
    for (const std::string& line : waitLines(framesSinceLine_)) write(line);
    framesSinceLine_ = 0;
}

void ScriptRecorder::command(const std::string& line) {
    flushFrames();
    write(line);
    // Written through at once, so a process that is killed still leaves what happened.
    if (file_.is_open()) file_.flush();
}

void ScriptRecorder::touch(const char* verb, eng::Vec2 point) {
    command(std::string(verb) + " " + exact(point.x) + " " + exact(point.y));
}

bool ScriptRecorder::startFile(const std::string& path, std::string& error) {
    if (file_.is_open()) return true;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        error = "cannot write " + path;
        file_ = std::ofstream();
        return false;
    }
    path_ = path;
    for (const std::string& line : lines_) file_ << line << '\n';
    file_.flush();
    return static_cast<bool>(file_);
}

void ScriptRecorder::stopFile(const std::string& stateJson) {
    if (!file_.is_open()) return;
    // The checks stay in the session too: a later file replays through them as this one does.
    flushFrames();
    const nlohmann::ordered_json state = nlohmann::ordered_json::parse(stateJson, nullptr, false);
    if (state.is_object())
        for (const auto& [key, value] : state.items()) write("expect " + key + " " + value.dump());
    file_ << "dump\n";
    file_.close();
}

std::string ScriptRecorder::text() const {
    std::string out;
    for (const std::string& line : lines_) out += line + '\n';
    for (const std::string& line : waitLines(framesSinceLine_)) out += line + '\n';
    return out;
}

}  // namespace host
