// One entry of an icon strip: a picture with an optional badge. It takes no input of its own; the
// strip hands it taps and pull-out drags.
#pragma once

#include <string>

#include "framework/GameMediator.h"
#include "platform/Sprite.h"

class ListIconMediator : public GameMediator {
public:
    static constexpr int kIconTag = 111;
    static constexpr int kBadgeTag = 121;
    static constexpr int kRewardBadgeTag = 1221;

    ListIconMediator();
    static ListIconMediator* create();

    virtual void onBeginTouch(eng::Touch* touch);
    virtual void onMoveTouch(eng::Touch* touch);
    virtual void onEndTouch(eng::Touch* touch);
    virtual void onClick();
    virtual std::string getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& name) { fileName_ = name; }

    // Lays the entry out around a flattened copy of the source (the icon, centred on the entry's
    // position) with an optional badge, top and bottom picture (empty names for none).
    void addFileName(eng::Sprite* source, const std::string& badge, const std::string& top,
                     const std::string& bottom);
    eng::Sprite* getIcon() const;

private:
    std::string fileName_;
};
