// A node whose children (and the node itself) are drawn only inside its content box, taken in
// window space as the axis-aligned bounds of the box (for scrolling lists).
#pragma once

#include "platform/Node.h"

namespace eng {

class ClipNode : public Node {
public:
    static ClipNode* create();
    static ClipNode* create(const Size& size);
    using Node::init;
    bool init(const Size& size);

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

private:
    bool clipping_ = true;
};

}  // namespace eng
