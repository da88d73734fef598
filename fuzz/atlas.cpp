// The atlas reader on any text, with the title character's skeleton: regions anywhere, of any
// size, over any picture the first line names.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SkeletonPlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    static const std::string skeleton = fuzz::packText("corlabiandan_renwu.json");
    fuzz::playSkeleton(skeleton, fuzz::text(data, size));
    fuzz::tidy();
    return 0;
}
