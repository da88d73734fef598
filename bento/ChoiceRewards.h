// What the two choice rooms (food choice, box choice) share about their lockable items: the
// lockable list in the game state, the badges on it, the badged tap that unlocks an item and plays
// the rewarded video, and the tap test of their lifts.
#pragma once

#include <vector>

#include "app/GameData.h"
#include "platform/Types.h"

namespace eng {
class Node;
}

class ChoiceRewards {
public:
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

    // A lift counts as a tap when it is less than 20 units from the touch-down in x and in y.
    static bool isTap(const eng::Vec2& down, const eng::Vec2& up);
    static constexpr float kTapSlop = 20.f;
};
