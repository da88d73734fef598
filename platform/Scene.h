// The root of a screen, and the plain full-window layer.
#pragma once

#include "platform/Node.h"

namespace eng {

// A scene covers the window: content size = window size, positioned by its bottom-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace eng
