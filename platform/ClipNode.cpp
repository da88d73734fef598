/*
 * Creates autoreleased clip nodes; the sized form sets the content box that drawing is cut to.
 */
#include "platform/ClipNode.h"

namespace eng {

ClipNode* ClipNode::create() {
    return createAutoreleased<ClipNode>();
}

ClipNode* ClipNode::create(const Size& size) {
    return createAutoreleased<ClipNode>(size);
}

bool ClipNode::init(const Size& size) {
    setContentSize(size);
    return true;
}

}  // namespace eng
