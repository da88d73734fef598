/*
 * Sends log lines to one replaceable sink, or to stderr while that sink is empty. The helpers all
 * end in log(), and LogCapture works by swapping the sink for its own and putting the old one
 * back.
 */
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
LogSink& sink() {
    // Built on first use, so logging also works from static initialisers in other files.
    static LogSink s;
    return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void log(LogLevel level, const std::string& tag, const std::string& text) {
    LogLine line{level, tag, text};
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), tag.c_str(), text.c_str());
    }
}

void logf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off; vsnprintf always ends the buffer with a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log(LogLevel::Info, "game", buffer);
}

void logWarning(const std::string& tag, const std::string& text) { log(LogLevel::Warning, tag, text); }
void logError(const std::string& tag, const std::string& text) { log(LogLevel::Error, tag, text); }

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, and the earlier sink receives nothing meanwhile.
    // Overlapping captures must end in reverse order, or a dead one is reinstalled.
    previous_ = setLogSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(const std::string& fragment) const {
    std::size_t n = 0;
    // Counts matching lines, not occurrences: a fragment found twice in one line adds one.
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
