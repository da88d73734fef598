/*
 * Copies a script line by line, moving only the touch points; the design window itself gets its
 * text back untouched. A line with too few numbers also passes through unchanged.
 */
#include "hosts/common/ScriptFit.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace host {

std::string fitScript(const std::string& text, eng::Size window) {
    if (window.width == 768 && window.height == 1024) return text;
    const float s = std::min(window.width / 768.f, window.height / 1024.f);
    auto fitX = [&](float x) { return (x - 384) * s + window.width / 2; };
    // In a 600 x 1024 window s is 0.78125: y 100 becomes 78.125, 900 becomes 1024 - 124 * 0.78125
    // = 927.125, and 512 stays 512.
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
        const int points = cmd == "drag" ? 2 : (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") ? 1 : 0;
        std::vector<float> v;
        for (float x; words >> x;) v.push_back(x);
        if (points == 0 || v.size() < static_cast<std::size_t>(2 * points)) {
            out << line << "\n";
            continue;
        }
        out << cmd;
        for (std::size_t i = 0; i < v.size(); ++i) {
            float x = v[i];
            // Numbers after the points, such as the seconds of a drag, are not scaled.
            if (i < static_cast<std::size_t>(2 * points)) x = i % 2 == 0 ? fitX(x) : fitY(x);
            out << " " << x;
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace host
