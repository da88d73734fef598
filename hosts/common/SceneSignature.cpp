/*
 * Reduces a node tree to one 64-bit number, so a caller can compare two moments without comparing
 * pixels. sceneSignature starts a hash and addNode feeds it depth first, parents before children,
 * in child order. Node and texture addresses go in too, so values can be compared only within one
 * run of the process.
 */
#include "hosts/common/SceneSignature.h"

#include <cstring>

#include "platform/LayerColor.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace host {

namespace {

// FNV-1a over the raw bytes of each value.
class Hash {
public:
    template <typename T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        // Bytes are hashed, not values: 0.f and -0.f compare equal yet hash differently. Pass
        // plain scalars one by one, since padding inside a struct would add unspecified bytes.
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 0x100000001b3ull;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void addNode(Hash& hash, const eng::Node* node) {
    hash.add(node);
    hash.add(node->isVisible());
    if (!node->isVisible()) return;  // what a hidden subtree does cannot be seen
    hash.add(node->getPosition().x);
    hash.add(node->getPosition().y);
    hash.add(node->getAnchorPoint().x);
    hash.add(node->getAnchorPoint().y);
    hash.add(node->getContentSize().width);
    hash.add(node->getContentSize().height);
    hash.add(node->getScaleX());
    hash.add(node->getScaleY());
    hash.add(node->getRotation());
    hash.add(node->getOpacity());
    hash.add(node->getColor().r);
    hash.add(node->getColor().g);
    hash.add(node->getColor().b);
    hash.add(node->getLocalZOrder());
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        const eng::Texture* texture = sprite->getTexture();
        hash.add(texture);
        // The address stays the same when a texture's pixels change in place; the version tells
        // those apart.
        hash.add(texture ? texture->getVersion() : 0u);
        hash.add(sprite->isFlippedX());
        hash.add(sprite->isFlippedY());
    }
    if (auto* layer = dynamic_cast<const eng::LayerColor*>(node)) {
        const eng::Color4B& fill = layer->getColor4B();
        hash.add(fill.r);
        hash.add(fill.g);
        hash.add(fill.b);
        hash.add(fill.a);
    }
    // The count marks where a list of siblings ends, so the same nodes nested differently feed
    // different bytes.
    hash.add(node->getChildrenCount());
    for (const eng::Node* child : node->getChildren()) addNode(hash, child);
}

}  // namespace

std::uint64_t sceneSignature(const eng::Node* root) {
    Hash hash;
    if (root) addNode(hash, root);
    return hash.value();
}

}  // namespace host
