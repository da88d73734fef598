// A dish room over a broken shared interface in a test: built on a layout root with no dish stage
// in it, and touched where its parts would be.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/Node.h"
#include "platform/Touch.h"
#include "platform/Types.h"
#include "tests/support/GameHarness.h"

namespace test {

// The room built over an empty layout root, both added to the running scene.
template <class Room>
Room* roomOverEmptyUI(GameHarness& game) {
    eng::Node* emptyUI = eng::Node::create();
    game.scene()->addChild(emptyUI);
    Room* room = Room::create();
    room->setReaderUINode(emptyUI);
    game.scene()->addChild(room);
    return room;
}

// A touch at each point is refused, and its move and lift go through.
template <class Room>
void expectTouchesRefused(Room* room, std::initializer_list<eng::Vec2> points) {
    eng::Touch t;
    for (eng::Vec2 p : points) {
        t.setTouchInfo(3, p, true);
        EXPECT_FALSE(room->onTouchBegan(&t, nullptr));
        room->onTouchMoved(&t, nullptr);
        room->onTouchEnded(&t, nullptr);
    }
}

}  // namespace test
