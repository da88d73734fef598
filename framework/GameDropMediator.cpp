#include "framework/GameDropMediator.h"

bool GameDropMediator::init() { return GameMediator::init(); }

void GameDropMediator::onVirtualDropEnd(eng::Touch*) {}
