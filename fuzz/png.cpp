// The picture loader on any bytes: a decoded picture of a sane size or a refusal, and a texture
// made of what decodes.
#include "fuzz/FuzzSupport.h"
#include "platform/Image.h"
#include "platform/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUp();
    eng::Image image;
    if (image.initWithPngData(data, size, "fuzz.png")) {
        eng::RefPtr<eng::Texture> texture(eng::Texture::create(image));
    }
    fuzz::tidy();
    return 0;
}
