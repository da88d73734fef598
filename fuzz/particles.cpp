// The particle reader on any text; what parses is emitted, stepped (short and long frames) and
// drawn.
#include "fuzz/FuzzSupport.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    eng::ParticleConfig config;
    std::string error;
    if (eng::ParticleSystem::parse(fuzz::text(data, size), config, error)) {
        eng::RefPtr<eng::ParticleSystem> system(eng::ParticleSystem::createWithConfig(config));
        system->setPosition(32, 32);
        static eng::Renderer renderer;
        for (float dt : {1.f / 60.f, 1.f / 60.f, 0.5f, 1.f / 60.f, 3.f}) {
            system->update(dt);
            renderer.renderFrame(system.get(), 64, 64);
        }
    }
    fuzz::tidy();
    return 0;
}
