/*
 * Keeps one process-wide record of the player's progress and gives it the same starting state at
 * construction and at each new game. Dishes are recognised by the names of their pictures alone.
 */
#include "app/GameData.h"

#include "platform/RenderTarget.h"
#include "platform/Sprite.h"

GameData* GameData::getInstance() {
    static GameData* instance = new GameData();  // lives until the process ends
    return instance;
}

GameData::GameData() { resetForNewGame(); }

GameData::~GameData() = default;

void GameData::resetForNewGame() {
    dishPictures.clear();
    bentoPictures.clear();
    listIconSprites.clear();
    // This list and rewardItems hold plain pointers, so clearing them frees nothing, while the
    // RefPtr lists give up their references.
    rewardLockSprites.clear();
    rewardItems.clear();
    listRewardLockSprites.clear();
    decorationCells.clear();
    foodNum_ = 0;
    bianDangHeIndex_ = 0;
    nIndexPingXuanJieGuo_ = 0;
    scaX_ = scaY_ = 0.f;
    isScale_ = false;
    // The flags are refilled, not emptied, so that indexes 0 to 49 exist from the start.
    const FlagList cleared(kFlagCount, false);
    huazhuangADVector_ = cleared;
    huazhuang1ADVector_ = cleared;
    decorationRewardFlags = cleared;
}

bool GameData::hasFinishedDish(const std::string& dishName) const {
    const std::string pictureName = dishName + "_bc";
    for (const auto& picture : dishPictures)
        if (picture && picture->getName() == pictureName) return true;
    return false;
}
