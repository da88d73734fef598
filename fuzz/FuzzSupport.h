// What every fuzz target sets up once: the generated asset pack as the asset folder (names in an
// input can reach real pictures), and a log that keeps quiet (malformed input is the point, and
// writing each complaint would slow the fuzzer down).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/TextureCache.h"

namespace fuzz {

inline void setUp() {
    static const bool done = [] {
        eng::TextureCache::setAssetRoot(BENTO_ASSET_DIR);
        eng::setLogSink([](const eng::LogLine&) {});
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Frees what the input made, and now and then the pictures and failed names the cache keeps.
inline void tidy() {
    eng::AutoreleasePool::instance().drain();
    static unsigned runs = 0;
    if (++runs % 256 == 0) eng::TextureCache::getInstance()->removeAll();
}

}  // namespace fuzz
