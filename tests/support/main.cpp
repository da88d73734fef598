#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

// Undefined-behaviour reports in the sanitizer build come with a stack trace.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv) {
    // Temporary files go under the build folder, so test runs of two checkouts never share them.
    const std::filesystem::path tmp = std::filesystem::path(BENTO_BINARY_DIR) / "tmp";
    std::error_code ec;
    std::filesystem::create_directories(tmp, ec);
    if (!ec) setenv("TMPDIR", tmp.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
