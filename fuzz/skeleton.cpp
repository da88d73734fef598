// The skeleton reader on any text, with the title character's atlas: what loads plays each of its
// animations, looped and queued, and draws.

#include "fuzz/FuzzSupport.h"
#include "fuzz/SkeletonPlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    static const std::string atlas = fuzz::packText("corlabiandan_renwu.atlas");
    fuzz::playSkeleton(fuzz::text(data, size), atlas);
    fuzz::tidy();
    return 0;
}
