// The menu bar on top of every room: a menu button that unfolds into home, sound, refresh and
// photo, and a top-right button that leads on (next / done) or back to the food choice (again).
// It has no listener: the rooms hand their touch-downs to menuButton1. Each bar owns its buttons;
// gameMenuLayer is the newest bar.
#pragma once

#include <functional>

#include "platform/Scene.h"
#include "platform/Touch.h"

namespace eng {
class Sprite;
}  // namespace eng

class MenuLayer : public eng::Layer {
public:
    // The bar's buttons; null until made. The five of the unfolded menu exist only while it is
    // unfolded (or folding back).
    struct Buttons {
        eng::Sprite* XMenuSprite = nullptr;      // menu button, folded look
        eng::Sprite* _XMenuSprite = nullptr;     // menu button, unfolded look
        eng::Sprite* homeMenuSprite = nullptr;   // back to the title
        eng::Sprite* soundMenuSprite = nullptr;  // sound on and off
        eng::Sprite* refreshMenuSprite = nullptr;
        eng::Sprite* photoMenuSprite = nullptr;
        eng::Sprite* starMenuSprite = nullptr;   // made hidden, never shown or hit
        eng::Sprite* backMenuSprite = nullptr;   // next or done, top right
        eng::Sprite* _backMenuSprite = nullptr;  // again, top right
    };

    static MenuLayer* create();
    bool init() override;

    // A touch-down for the bar (or none): builds the bar when it is not built yet, otherwise
    // answers the tap. Returns null when the touch was not for the bar, otherwise the hit button
    // or the bar itself.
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

    const Buttons& buttons() const { return buttons_; }
    // The buttons of the newest bar; all null when there is none.
    static Buttons newestButtons() { return gameMenuLayer ? gameMenuLayer->buttons_ : Buttons{}; }

    bool isBuilt() const { return buttons_.XMenuSprite != nullptr; }
    bool isUnfolded() const { return buttons_.homeMenuSprite != nullptr; }
    bool getDecorationPhase() const { return decorationPhase_; }
    void setDecorationPhase(bool v) { decorationPhase_ = v; }
    bool getFoodPhaseNext() const { return foodPhaseNext_; }
    void setFoodPhaseNext(bool v) { foodPhaseNext_ = v; }
    bool getNextPressed() const { return nextPressed_; }
    void setNextPressed(bool v) { nextPressed_ = v; }

    // The newest bar.
    static MenuLayer* gameMenuLayer;

    // The sound button's pictures.
    static constexpr const char* kSoundOnPicture = "button6.png";
    static constexpr const char* kSoundOffPicture = "button7.png";

    // The arrangement room provides the capture of the arranged lunch box.
    static std::function<void()> captureLunchBox;
    // The photo screen's place in the running scene, above the room host layer.
    static constexpr int kPhotoScreenZ = 1000;

    // A new game: no bar, no lunch box capture.
    static void resetStatics();

protected:
    ~MenuLayer() override;

private:
    // The first layout pass: the menu button and the top-right buttons the flags ask for.
    void build(bool withAgainButton, bool withNextButton);
    // Steps for a built bar; each returns null when the touch hit nothing it answers.
    eng::Node* answerUnfolded(const eng::Vec2& at);
    eng::Node* answerFolded(const eng::Vec2& at);
    void toggleSound();
    void unfold();
    void fold();
    void removeFoldedButtons();
    eng::Vec2 togglePlace() const;
    eng::Vec2 topRightPlace() const;
    eng::Sprite* makeButton(const char* picture, const char* name);

    eng::Size win_;
    Buttons buttons_;
    bool decorationPhase_ = false;
    bool foodPhaseNext_ = false;
    bool nextPressed_ = false;
};
