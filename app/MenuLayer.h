// The menu bar on top of every room: a menu button that unfolds into home, sound, refresh and
// photo, and a top-right button that leads on (next / done) or back to the food choice (again).
// It has no listener: the rooms hand their touch-downs to menuButton1.
#pragma once

#include <functional>

#include "platform/Scene.h"
#include "platform/Touch.h"

namespace eng {
class Sprite;
}  // namespace eng

class MenuLayer : public eng::Layer {
public:
    static MenuLayer* create();
    bool init() override;

    // Builds the bar on its first call and answers taps afterwards. Returns null when the touch
    // was not for the bar, otherwise the hit button or the bar itself.
    eng::Node* menuButton1(eng::Touch* touch, bool closeIfOpen, bool withAgainButton, bool withNextButton);
    // Shows the done button (a dish is complete).
    void Next(eng::Node* unused);
    void closeMenu();
    // Whether a touch-down there would hit one of the bar's buttons now shown (asks, does nothing).
    bool hasButtonAt(const eng::Vec2& at) const;
    // To the box choice.
    void backMenuFunc(eng::Node* node);
    // To the food choice.
    void _backMenuFunc(eng::Node* node);
    // The bar takes no touch itself.
    bool onTouchBegan(eng::Touch*, eng::Event*) { return false; }

    bool isUnfolded() const { return homeMenuSprite != nullptr; }
    bool getDecorationPhase() const { return decorationPhase_; }
    void setDecorationPhase(bool v) { decorationPhase_ = v; }
    bool getFoodPhaseNext() const { return foodPhaseNext_; }
    void setFoodPhaseNext(bool v) { foodPhaseNext_ = v; }
    bool getNextPressed() const { return nextPressed_; }
    void setNextPressed(bool v) { nextPressed_ = v; }

    static eng::Sprite* XMenuSprite;
    static eng::Sprite* _XMenuSprite;
    static eng::Sprite* homeMenuSprite;
    static eng::Sprite* soundMenuSprite;
    static eng::Sprite* refreshMenuSprite;
    static eng::Sprite* photoMenuSprite;
    static eng::Sprite* starMenuSprite;
    static eng::Sprite* backMenuSprite;
    static eng::Sprite* _backMenuSprite;
    static MenuLayer* gameMenuLayer;

    // The sound button's pictures.
    static constexpr const char* kSoundOnPicture = "button6.png";
    static constexpr const char* kSoundOffPicture = "button7.png";

    // The arrangement room provides the capture of the arranged lunch box.
    static std::function<void()> captureLunchBox;
    // The photo screen's place in the running scene, above the room host layer.
    static constexpr int kPhotoScreenZ = 1000;

protected:
    // Clears the statics that still point at this object, so they never dangle.
    ~MenuLayer() override;

private:
    void unfold();
    void fold();
    void removeFoldedButtons();
    eng::Vec2 togglePlace() const;
    eng::Vec2 topRightPlace() const;
    eng::Sprite* makeButton(const char* picture, const char* name);

    eng::Size win_;
    bool decorationPhase_ = false;
    bool foodPhaseNext_ = false;
    bool nextPressed_ = false;
};
