// Sends what is written to stderr to /dev/null while it lives. SDL's video and sound drivers
// print their own complaints there (no sound card, no Wayland socket); the host says what matters
// in one line of its own. Only for start-up, while nothing else runs on other threads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace eng {

class QuietStderr {
public:
    explicit QuietStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace eng
