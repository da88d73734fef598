// What the player has done, carried from room to room: finished dish pictures, the bento
// picture, counters, the chosen box and the reward unlock flags. In memory only.
#pragma once

#include <string>
#include <vector>

#include "platform/Ref.h"

namespace eng {
class Node;
class RenderTarget;
class Sprite;
}  // namespace eng

class GameData {
public:
    static constexpr int kFlagCount = 50;
    using FlagList = std::vector<bool>;

    static GameData* getInstance();
    virtual ~GameData();

    // Finished dishes in the order they were finished; a dish made twice is listed twice.
    std::vector<eng::RefPtr<eng::RenderTarget>> dishPictures;
    // The captured lunch box (one entry after a capture).
    std::vector<eng::RefPtr<eng::RenderTarget>> bentoPictures;
    // Icon sprites made by the icon list cells, in creation order.
    std::vector<eng::RefPtr<eng::Sprite>> listIconSprites;

    virtual int getFoodNum() const { return foodNum_; }
    virtual void setFoodNum(int n) { foodNum_ = n; }
    virtual int getBianDangHeIndex() const { return bianDangHeIndex_; }
    virtual void setBianDangHeIndex(int i) { bianDangHeIndex_ = i; }
    virtual int getNIndexPingXuanJieGuo() const { return nIndexPingXuanJieGuo_; }
    virtual void setNIndexPingXuanJieGuo(int n) { nIndexPingXuanJieGuo_ = n; }
    virtual float getScaX() const { return scaX_; }
    virtual void setScaX(float s) { scaX_ = s; }
    virtual float getScaY() const { return scaY_; }
    virtual void setScaY(float s) { scaY_ = s; }
    virtual bool getisScale() const { return isScale_; }
    virtual void setisScale(bool s) { isScale_ = s; }

    // Badges on lockable items of the choice rooms (not owned: they live in the scene).
    std::vector<eng::Sprite*> rewardLockSprites;
    // The current choice room's lockable items; position i is bit i of its unlock flags.
    std::vector<eng::Node*> rewardItems;
    // Badges on decoration icons of the arrangement room's list.
    std::vector<eng::RefPtr<eng::Sprite>> listRewardLockSprites;
    // The arrangement room's decoration cells, so badges can be put back on them.
    std::vector<eng::RefPtr<eng::Node>> decorationCells;

    // Unlock flags, copied out and in whole.
    virtual FlagList gethuazhuangADVector() const { return huazhuangADVector_; }
    virtual void sethuazhuangADVector(const FlagList& flags) { huazhuangADVector_ = flags; }
    virtual FlagList gethuazhuang1ADVector() const { return huazhuang1ADVector_; }
    virtual void sethuazhuang1ADVector(const FlagList& flags) { huazhuang1ADVector_ = flags; }
    // Indexed by decoration number.
    FlagList decorationRewardFlags;

    // Whether a dish of that name ("dangao", ...) was finished in this game: its picture,
    // named after it with "_bc", is among the dish pictures.
    bool hasFinishedDish(const std::string& dishName) const;

    // Back to a fresh start (tests and the runners build several games in one process).
    void resetForNewGame();

private:
    GameData();
    int foodNum_ = 0;
    int bianDangHeIndex_ = 0;
    int nIndexPingXuanJieGuo_ = 0;
    float scaX_ = 0.f;
    float scaY_ = 0.f;
    bool isScale_ = false;
    FlagList huazhuangADVector_;
    FlagList huazhuang1ADVector_;
};
