// The title screen: background, floating title, the animated character, twinkling stars,
// clouds and the play button that leads to the food choice.
#pragma once

#include <vector>

#include "framework/IdleHint.h"
#include "platform/Scene.h"
#include "platform/Touch.h"

namespace eng {
class SkeletonAnimation;
class Sprite;
}  // namespace eng

class StartScene : public eng::Layer {
public:
    static eng::Scene* createScene(bool noStart);
    static StartScene* create();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode key, eng::Event* event);

    // The title's own loading switch: like GameOther::setLoading, with the picture at z 3 and the
    // food choice music started again after the switch.
    static void setLoading(eng::Node* node, int toolType);

    void createFlower();
    void onTitleRepAction(eng::Node* title);

    bool isPressed() const { return pressed_; }
    // What a child should do next: press play.
    HintStep nextHintStep() const;
    eng::SkeletonAnimation* getCharacter() const { return character_; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getStars() const { return stars_; }

    static bool _isNoStart;
    static bool isSound;
    // A new game: the statics above as at start.
    static void resetStatics();

private:
    void startTitleAnimation();
    bool pressed_ = false;
    eng::Node* background_ = nullptr;
    eng::Node* buttons_ = nullptr;
    eng::Node* title_ = nullptr;
    eng::Node* clouds_ = nullptr;
    eng::SkeletonAnimation* character_ = nullptr;
    std::vector<eng::RefPtr<eng::Sprite>> stars_;
    IdleHint idleHint_;
};
