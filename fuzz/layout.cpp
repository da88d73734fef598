// The layout reader on any text: whatever the file says, a node tree (or the empty root) comes out,
// and it draws.
#include "framework/GameReaderManager.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Node.h"
#include "platform/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    {
        eng::RefPtr<eng::Node> root(GameReaderManager::parseLayout(fuzz::text(data, size), "fuzz.csb", "fuzz"));
        static eng::Renderer renderer;
        renderer.renderFrame(root.get(), 96, 128);
    }
    fuzz::tidy();
    return 0;
}
