// Creates the room object of a room index, handing it the shared UI node; null for an index
// whose room does not exist or whose creation failed.
#pragma once

namespace eng {
class Node;
}

eng::Node* createRoomForIndex(int toolIndex, eng::Node* uiNode);
