// The asset generator's description reader on any text, as one description file: it makes its
// pictures, sounds and layouts in memory, or stops with a description error; it never crashes.
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "tools/assetgen/assetgen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> warnings;
    try {
        // Sounds of up to a second: the score and layer readers see every input, and a long track
        // does not take the fuzzer's time.
        assetgen::makePack({{"fuzz.json", fuzz::text(data, size)}}, BENTO_SOURCE_DIR "/tools/assets", warnings, 1.0);
    } catch (const std::exception&) {
        // A description mistake (or a copy that cannot be read): the generator reports and stops.
    }
    return 0;
}
