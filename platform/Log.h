// The engine log: levelled, tagged lines. Lines go to stderr unless a sink is installed
// (the headless runner prints them, tests capture them).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

void log(LogLevel level, const std::string& tag, const std::string& text);
// printf-style convenience at Info level, tag "game".
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const std::string& tag, const std::string& text);
void logError(const std::string& tag, const std::string& text);

// Installs a sink and returns the previous one (an empty sink writes to stderr).
LogSink setLogSink(LogSink sink);
const char* logLevelName(LogLevel level);

// Collects every line while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    std::size_t count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

}  // namespace eng
