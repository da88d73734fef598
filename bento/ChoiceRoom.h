// What the two choice rooms (food choice, box choice) share: the strip that slides in and the
// touch-down on it, the tap test of their lifts, and their lockable items (the lockable list in
// the game state, the badges on it, the badged tap that unlocks an item and plays the video).
// The arrangement room uses the menu offer too.
#pragma once

#include <vector>

#include "app/GameData.h"
#include "framework/IdleHint.h"
#include "platform/Types.h"

namespace eng {
class Node;
class Touch;
}  // namespace eng

class ChoiceRoom {
public:
    // Places the strip one window width to the left and slides it to x = 0 in 3 s.
    static void slideIn(eng::Node* page);
    // Offers a touch-down to the scene's menu bar (with the scene's menu flags); true when taken.
    static bool offerToMenu(eng::Touch* touch);
    // The node under the point: the right arrow, the left arrow, then the strip's children from
    // the top one down; null for none.
    static eng::Node* hitStrip(eng::Node* layoutRoot, const char* rightArrow, const char* leftArrow,
                               eng::Node* page, const eng::Vec2& at);

    // The idle hint on a strip: of the wanted items that stand in the window, the one nearest its
    // middle (an arrow beside one at the edge would cover the strip's arrow), else the arrow that
    // scrolls towards the nearest one; nothing when none is wanted.
    static HintStep stripHint(eng::Node* layoutRoot, const std::vector<eng::Node*>& wanted, const char* rightArrow,
                              const char* leftArrow);

    // Empties the badge list and makes these items the lockable list (position i = flag bit i).
    static void setLockableItems(const std::vector<eng::Node*>& items);
    // Badges every lockable item whose flag is false (the badge maker adds nothing while no video
    // is cached, nor a second badge).
    static void addBadges(const GameData::FlagList& flags);
    // The badged item was tapped: records it in the flags, removes its badge (every badge when the
    // host has fewer than 2 rewards) and asks the host for the video.
    static void takeReward(eng::Node* item, GameData::FlagList& flags);
    // Drops the lockable items and badges that belong to a room leaving the stage (a newer room
    // may already have put its own in the lists).
    static void forgetRoom(const eng::Node* room);
};
