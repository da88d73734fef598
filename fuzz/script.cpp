// The headless runner's script parser on any text, run against a fresh game: every command checks
// its words, and whatever it asks for (rooms, touches, waits, shots) runs or is refused.
#include <filesystem>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    static const std::string out = (std::filesystem::temp_directory_path() / "bento-fuzz-script").string();
    {
        host::SessionOptions options;
        options.assetDir = BENTO_ASSET_DIR;
        options.picturesDir = out;
        options.window = {96, 128};  // small frames: shots and draws stay cheap
        host::GameSession game(options);
        std::ostringstream stdoutText, stderrText;
        host::ScriptRunner runner(game.hooks(), out, stdoutText, stderrText);
        runner.run(fuzz::text(data, size), "fuzz.txt");
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    fuzz::tidy();
    return 0;
}
