// Shared by the skeleton and atlas fuzzers: loads a skeleton from texts, plays every animation it
// has and draws it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Renderer.h"
#include "platform/SkeletonAnimation.h"
#include "platform/TextureCache.h"

namespace fuzz {

inline std::string packText(const std::string& name) {
    std::ifstream in(eng::assetPath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void playSkeleton(const std::string& skeleton, const std::string& atlas) {
    eng::RefPtr<eng::SkeletonAnimation> s(eng::SkeletonAnimation::createWithData(
        skeleton, atlas, "fuzz.json", "corlabiandan_renwu.atlas", 0.5f));
    s->setPosition(48, 16);
    static eng::Renderer renderer;
    int track = 0;
    for (const std::string& name : s->getAnimationNames()) {
        s->setAnimation(track % 2, name, track % 3 == 0);
        s->addAnimation(track % 2, name, false, 0.1f);
        for (float dt : {1.f / 60.f, 0.25f, 2.f}) s->update(dt);
        ++track;
    }
    renderer.renderFrame(s.get(), 96, 128);
}

}  // namespace fuzz
