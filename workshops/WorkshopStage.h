// A dish room's place in the shared UI layout: its dish stage (the child named after the dish,
// with the work table "1" and the dish group "2"), the other five stages hidden, and the prompt
// panel "zhizuo_UI2.csb". The hidden stages stay hittable by the hit tests' rules, so a room only
// ever tests nodes below its own stage.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {
class Node;
class Sprite;
class Touch;
}  // namespace eng

class GameDropMediator;

class WorkshopStage {
public:
    // The room start the dish rooms share: the dish stage (one log line when it is missing, and
    // one naming the listed paths below it that are missing), the prompt panel loaded hidden on
    // the room at z-order 2, the banner, and the interstitial 0.5 s later.
    void start(GameDropMediator* room, eng::Node* uiNode, const std::string& dishName,
               const std::vector<std::string>& requiredPaths);

    eng::Node* stage() const { return stage_; }
    eng::Node* uiNode() const { return uiNode_; }
    const std::string& dishName() const { return dishName_; }
    eng::Node* workTable() const;
    // "2" / the dish's name: the node that is the finished dish.
    eng::Node* dishGroup() const;
    // A node below the stage by a path of names joined by '/' ("1/dangao2").
    eng::Node* at(const std::string& path) const;
    eng::Sprite* spriteAt(const std::string& path) const;

    eng::Node* promptPanel() const { return promptPanel_; }
    // The prompt panel's "tishikuang2_zhizuo", which the menu bar is handed when it leaves.
    eng::Node* promptBack() const;
    // The prompt panel's two buttons at a touch-down (they need the panel shown): its back button
    // leaves for the food choice and the touch goes on; its close button hides the panel and the
    // touch is refused. Nothing when neither is hit.
    std::optional<bool> promptTouchDown(GameDropMediator* room, eng::Touch* touch) const;

private:
    eng::Node* uiNode_ = nullptr;
    eng::Node* stage_ = nullptr;
    eng::Node* promptPanel_ = nullptr;  // a child of the room
    std::string dishName_;
};
