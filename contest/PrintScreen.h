// The photo screen, opened by the menu bar's photo button over any room that shows the menu: a
// picture of the room (without the menu bar) in a frame on a dimmed screen, with buttons to save
// it, mail it and close the screen. A share button is there but hidden. While it is open it takes
// every touch, so the room underneath feels none of them.
#pragma once

#include "framework/GameMediator.h"

namespace eng {
class Sprite;
}

class PrintScreen : public GameMediator {
public:
    static PrintScreen* create();
    bool init() override;
    // Hides the banner, builds the screen, then the base's entry (input wiring).
    void onEnter() override;
    // Shows the banner again.
    void onExit() override;

    // Takes every touch; a touch on a button acts at once.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    // Veil, frame, white area, the photo and the four buttons, in drawing order.
    void onRun();

    eng::Sprite* getCloseSprite() const { return closeSprite; }
    eng::Sprite* getShareSprite() const { return shareSprite; }
    eng::Sprite* getSaveSprite() const { return saveSprite; }
    eng::Sprite* getMailSprite() const { return mailSprite; }

    static constexpr const char* kVeilName = "noclick";
    static constexpr const char* kFramePicture = "print_bg.png";
    static constexpr const char* kWhitePicture = "print_white.png";
    static constexpr const char* kClosePicture = "print_close.png";
    static constexpr const char* kSharePicture = "print_facebook.png";
    static constexpr const char* kSavePicture = "print_photos.png";
    static constexpr const char* kMailPicture = "print_email.png";
    static constexpr uint8_t kVeilOpacity = 122;

private:
    eng::Sprite* closeSprite = nullptr;
    eng::Sprite* shareSprite = nullptr;
    eng::Sprite* saveSprite = nullptr;
    eng::Sprite* mailSprite = nullptr;
};
