// The pack manifest's line reader on any text, one line at a time.
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/PackManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        eng::PackEntry entry;
        std::string error;
        eng::parseManifestLine(rest.substr(0, end), entry, error);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
