// A fingerprint of what a scene shows: every visible node's place, size, turn, scale, opacity,
// colour and order, and the picture (and its pixel version) a sprite draws. Two equal
// fingerprints mean the same picture on the screen, as far as timers can change it (particles,
// skeletons and actions are told apart by the director before this is asked).
#pragma once

#include <cstdint>

namespace eng {
class Node;
}

namespace host {

std::uint64_t sceneSignature(const eng::Node* root);

}  // namespace host
