// The logo shown for 1.5 s at start-up. It takes no input.
#pragma once

#include "framework/GameMediator.h"

class LogoMediator : public GameMediator {
public:
    static constexpr float kLogoSeconds = 1.5f;
    static eng::Scene* createScene();
    static LogoMediator* create();
    bool init() override;
    void onEnter() override;
};
