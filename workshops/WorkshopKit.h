// Small stateless helpers of the dish rooms: lookups one name at a time, the six dish names, the
// slide-in of a work-table part and the log line naming what a layout misses. What the rooms do
// alike with state of its own lives in the components beside this file (ToolBelt, HintArrow,
// PaintingTools, Toppings, Oven, DishFinish, TouchTracker, WorkshopStage).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class WorkshopKit {
public:
    // The six dish stages of the shared UI layout (and the six belt strips).
    static const std::vector<std::string>& dishNames();

    template <std::size_t N>
    static bool isOneOf(const std::string& name, const char* const (&names)[N]) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    }
    static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

    // Follows names one level at a time; null when a step is missing.
    static eng::Node* child(eng::Node* from, std::initializer_list<const char*> names);
    static eng::Sprite* childSprite(eng::Node* from, std::initializer_list<const char*> names);
    // Follows a path of names joined by '/' ("1/dangao2/dangao1_1_zhizuo") one level at a time.
    static eng::Node* childAt(eng::Node* from, const std::string& path);
    // Shows the parent's child of that name, hides the other dish-named children; returns it.
    static eng::Node* showOnlyDish(eng::Node* parent, const std::string& dishName);

    // One log line naming every path that is missing below root.
    static void reportMissing(eng::Node* root, const std::vector<std::string>& paths, const std::string& who);

    // Puts the node at x = fromX and moves it to its place in `seconds`, starting after `delay`
    // (the opening slide-in).
    static void slideIn(eng::Node* node, float fromX, const eng::Vec2& place, float seconds = 0.5f, float delay = 0.f);
    // Scales and moves the node in `seconds`, both together; then `then` runs, when given.
    static void moveAndScale(eng::Node* node, float scale, const eng::Vec2& place, float seconds = 0.5f,
                             std::function<void()> then = {});
    // Shows the node at scale 0 and grows it to `scale` in `seconds` (a belt item back in its
    // page); then `then` runs, when given.
    static void popBack(eng::Node* item, float scale = 1.f, float seconds = 0.2f, std::function<void()> then = {});
    // Steam ("zhenglianqi", 1.5 times its size) on the parent at the point, removed after
    // `seconds`; `gone` runs just before. Null when the effect cannot be loaded.
    static eng::Node* steam(eng::Node* parent, const eng::Vec2& at, float seconds,
                            std::function<void(eng::Node*)> gone = {});
    // Sets a sprite's picture; nothing for a node that is not a sprite.
    static void setPicture(eng::Node* node, const std::string& picture);

    static void playEffect(const char* file);
};
