/*
 * Plays the judging contest from room entry to the fireworks as a loop driven by votes. Run loads
 * the two layouts and starts round 1 through RandShiwuType, which counts the round and fills the
 * two panels. A touch on a heart reaches vote, which shows the shares through addBaiFenBi and, 2.5
 * seconds later, calls RandShiwuType again. The fifth call starts the ceremony instead, a timed
 * chain through podium to finale. The player's score is kept in GameData, while the likes and
 * boxes of round 4 stay in the room until podium reads them. Dishes are built in readerUINode,
 * which must be set before the room is entered.
 */
#include "contest/PingXuan.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/NodePath.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "workshops/WorkshopKit.h"

using namespace contest;

PingXuan* PingXuan::gamePingXuan = nullptr;

void PingXuan::resetStatics() {
    gamePingXuan = nullptr;
}

namespace {

constexpr const char* kLogTag = "contest";

// Fills one number into a picture name, so withNumber("biandang%d_pingxuan.png", 4) gives
// "biandang4_pingxuan.png". The pattern must hold exactly one int conversion, and a result longer
// than 95 characters is cut.
std::string withNumber(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Takes null, so a node the layout lacks can be passed straight from a lookup.
void setShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

PingXuan* PingXuan::create() { return eng::createAutoreleased<PingXuan>(); }

bool PingXuan::init() { return GameDropMediator::init(); }

void PingXuan::onEnter() {
    GameDropMediator::onEnter();
    Run();
}

void PingXuan::onExit() {
    GameDropMediator::onExit();
    GameData::getInstance()->setNIndexPingXuanJieGuo(0);
    // Cleared only when it still points here, so the exit of an old room can't unregister a newer
    // one that has already entered.
    if (gamePingXuan == this) gamePingXuan = nullptr;
}

eng::Node* PingXuan::panel(bool upper) const {
    return GameReaderManager::getNodeFromParent(stageRoot, upper ? "shang" : "xia");
}
// Both panels use the same inner names, so one path serves either panel and callers choose only
// the side.
eng::Node* PingXuan::panelNode(bool upper, const char* path) const { return WorkshopKit::childAt(panel(upper), path); }
eng::Node* PingXuan::ceremonyNode(const char* path) const { return WorkshopKit::childAt(ceremonyRoot, path); }

// Grows a node from nothing to scale 1, whatever scale the layout gave it. The scale is set to 0
// before the node is shown, so it doesn't flash at full size first.
void PingXuan::pop(eng::Node* node, float seconds) {
    if (!node) return;
    node->setScale(0.f);
    node->setVisible(true);
    node->runAction(eng::ScaleTo::create(seconds, 1.f));
}

void PingXuan::showMenuBar(bool shown) {
    if (MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->setVisible(shown);
}

// --- room start and rounds ----------------------------------------------------------------------

void PingXuan::Run() {
    stageRoot = GameReaderManager::getNodeReaderFile("pingxuan.csb", "center", 2);
    addChild(stageRoot);
    // The shares and both faces start hidden; addBaiFenBi pops them up after a vote.
    for (bool upper : {true, false}) {
        setShown(panelNode(upper, "baifenbi/baifenbi_pingxuan"), false);
        setShown(panelNode(upper, "kaixin"), false);
        setShown(panelNode(upper, "bukaixin"), false);
    }
    WorkshopKit::reportMissing(stageRoot,
                               {"shang/shiwu", "shang/biandang", "shang/dianzan1_pingxuan", "shang/dianzan2_pingxuan",
                                "shang/baifenbi/baifenbi_pingxuan/shuzi_zuo", "shang/baifenbi/baifenbi_pingxuan/shuzi_you",
                                "shang/kaixin", "shang/bukaixin", "xia/shiwu", "xia/biandang", "xia/dianzan1_pingxuan",
                                "xia/dianzan2_pingxuan", "xia/baifenbi/baifenbi_pingxuan/shuzi_zuo",
                                "xia/baifenbi/baifenbi_pingxuan/shuzi_you", "xia/kaixin", "xia/bukaixin"},
                               "the contest's panels");
    ceremonyRoot = GameReaderManager::getNodeReaderFile("pingxuan_chahua.csb", "center", 1);
    addChild(ceremonyRoot);
    ceremonyRoot->setVisible(false);
    // Registered before the first round is built, so the pointer is valid while RandShiwuType
    // runs.
    gamePingXuan = this;
    RandShiwuType(eng::rand(1, 5));
    ADManager::showBanner();
    showMenuBar(false);
    // The callback captures this; the hint is a member of the room, so the two share one lifetime.
    idleHint.attach(this, [this] { return nextHintStep(); });
}

// Between a vote and the next round there is nothing to tap, so no hint is given; the same holds
// once finale has run.
HintStep PingXuan::nextHintStep() const {
    if (!votingOpen || finished) return HintStep::none();
    return HintStep::tap(panelNode(true, "dianzan1_pingxuan"));
}

// Called once by Run and then once after each vote, so the fifth call comes after four votes. The
// type matters only in the dish rounds 1 to 3; rounds 4 and 5 ignore it, though the caller has
// already drawn it from the shared generator.
void PingXuan::RandShiwuType(int type) {
    votingOpen = true;
    for (bool upper : {true, false}) {
        // Undoes what the last vote left: the heart part it hid comes back, and the old digits and
        // shares go.
        setShown(panelNode(upper, "dianzan2_pingxuan"), true);
        for (const char* digits : {"baifenbi/baifenbi_pingxuan/shuzi_zuo", "baifenbi/baifenbi_pingxuan/shuzi_you"})
            if (eng::Node* holder = panelNode(upper, digits)) holder->removeAllChildren();
        setShown(panelNode(upper, "baifenbi/baifenbi_pingxuan"), false);
    }
    ++round;
    if (round == 5) {
        ceremony();
        return;
    }
    if (round == 4) {
        // Two lunch boxes of other contestants; equal draws show the next box above.
        for (bool upper : {true, false})
            if (eng::Node* holder = panelNode(upper, "shiwu")) holder->removeAllChildren();
        // With a and b both 4, box 5 stands above and box 4 below. The picture one past
        // kContestantBoxes must therefore exist too, for an equal draw of the highest number.
        const int a = eng::rand(1, kContestantBoxes);
        const int b = eng::rand(1, kContestantBoxes);
        // The members keep a reference to the two boxes, because podium later takes them out of
        // the panels and puts them on the steps.
        upperBox = eng::Sprite::create(withNumber("biandang%d_pingxuan.png", a == b ? a + 1 : a));  // asset-range: 1-10
        lowerBox = eng::Sprite::create(withNumber("biandang%d_pingxuan.png", b));  // asset-range: 1-10
        if (eng::Node* holder = panelNode(true, "biandang")) holder->addChild(upperBox.get());
        if (eng::Node* holder = panelNode(false, "biandang")) holder->addChild(lowerBox.get());
        // This round doesn't go through buildEntry, which slides the panels in for the dish
        // rounds, so it starts the slide itself.
        if (eng::Node* p = panel(true)) p->runAction(eng::MoveTo::create(0.5f, kUpperIn));
        if (eng::Node* p = panel(false)) p->runAction(eng::MoveTo::create(0.5f, kLowerIn));
        return;
    }
    // An unknown type is logged and replaced by the cake, so the round still gets its two entries.
    if (type < 1 || type > 5) {
        eng::logError(kLogTag, "no dish of type " + std::to_string(type));
        type = 2;
    }
    // The upper entry has to be built first: the lower one draws its variant against upperVariant.
    for (bool upper : {true, false}) {
        switch (type) {
        case 1: pizza(upper); break;
        case 2: dangao(upper); break;
        case 3: shousi(upper); break;
        case 4: sanmingzhi(upper); break;
        default: tiantianquan(upper); break;
        }
    }
}

// The five dishes differ only in their recipe; the steps are shared. A sixth would need a recipe,
// a case in RandShiwuType, a wider type check there, and a wider draw in both Run and vote.
void PingXuan::pizza(bool upper) { buildEntry(kPizza, upper); }
void PingXuan::dangao(bool upper) { buildEntry(kCake, upper); }
void PingXuan::shousi(bool upper) { buildEntry(kSushi, upper); }
void PingXuan::sanmingzhi(bool upper) { buildEntry(kSandwich, upper); }
void PingXuan::tiantianquan(bool upper) { buildEntry(kDonut, upper); }

// One entry: the dish assembled in its stage with fresh variants, captured, and shown upside
// down corrected in the panel's holder.
void PingXuan::buildEntry(const EntryRecipe& recipe, bool upper) {
    // The stages share one layout, so the dishes are all hidden before this one is prepared.
    for (const std::string& name : WorkshopKit::dishNames())
        setShown(GameReaderManager::getNodeFromParent(readerUINode, name), false);
    eng::Node* stage = GameReaderManager::getNodeFromParent(readerUINode, recipe.stage);
    // Hidden comes before shown, so a path in both lists ends up visible.
    for (const char* path : recipe.hidden) setShown(WorkshopKit::childAt(stage, path), false);
    for (const char* path : recipe.shown) setShown(WorkshopKit::childAt(stage, path), true);
    eng::Node* dish = WorkshopKit::childAt(stage, recipe.dishGroup);
    for (const PlacedPart& part : recipe.placed)
        if (eng::Node* n = WorkshopKit::childAt(dish, part.path)) {
            n->setVisible(true);
            n->setScale(part.scale);
            n->setPosition(part.position);
        }

    eng::Node* holder = panelNode(upper, "shiwu");
    // Counted even if the dish turns out to be missing, so the panels still slide in and the
    // contest goes on.
    ++entriesBuilt;
    setShown(dish, true);
    // The varied layer: the lower entry never repeats the upper's variant.
    if (upper) {
        // Redrawn until it differs: with 2 above, draws of 2, 2, 3 give 3 below. This needs at
        // least two variants to end, and the number of draws taken from the generator varies.
        upperVariant = eng::rand(1, 3);
    } else {
        do lowerVariant = eng::rand(1, 3);
        while (lowerVariant == upperVariant);
    }
    if (holder) holder->removeAllChildren();
    struct Pick {
        const EntryLayer* layer;
        int variant;
    };
    // The variants are all drawn before any node is looked up, so a missing layer doesn't change
    // the sequence of draws. Only the varied layer is kept different between the entries; the
    // others may match. The nodes of one layer share its variant.
    std::vector<Pick> picks = {{&recipe.varied, upper ? upperVariant : lowerVariant}};
    for (const EntryLayer& layer : recipe.others) picks.push_back({&layer, eng::rand(1, 3)});
    for (const Pick& pick : picks)
        for (const std::string& path : pick.layer->nodes) {
            eng::Node* layer = WorkshopKit::childAt(dish, path);
            if (!layer) continue;
            // The stage is reused for the lower entry and later rounds, so the previous piece has
            // to go before the new one is added.
            layer->removeAllChildren();
            eng::Sprite* piece = eng::Sprite::create(withNumber(pick.layer->picture, pick.variant));
            const eng::Size size = layer->getContentSize();
            piece->setPosition(size.width * 0.5f, size.height * 0.5f);
            layer->addChild(piece);
        }

    if (!dish) {
        eng::logError(kLogTag, std::string("no dish \"") + recipe.stage + "/" + recipe.dishGroup + "\" to show");
    } else {
        // A recipe without a width takes the dish's own content width, cut to whole pixels.
        const int width = recipe.width > 0 ? recipe.width : static_cast<int>(dish->getContentSize().width);
        eng::RenderTarget* target = eng::RenderTarget::create(width, recipe.height);
        target->setContentSize(recipe.contentIsPixels
                                   ? eng::Size(static_cast<float>(width), static_cast<float>(recipe.height))
                                   : eng::Size(dish->getContentSize().width, static_cast<float>(recipe.height)));
        target->beginWithClear(0.f, 0.f, 0.f, 0.f);
        // With its bottom left corner at the origin, the dish is drawn from the corner of the
        // capture, wherever the layout had placed it.
        dish->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        dish->setPosition(0.f, 0.f);
        target->visit(dish);
        // Hidden only after the visit has drawn it; the panel shows the captured texture, not the
        // dish node.
        dish->setVisible(false);
        target->end();
        eng::Texture* texture = target->getTexture();
        eng::Sprite* entry = eng::Sprite::createWithTexture(texture);
        // The drawn part of the capture sits in the middle of the card, at its own size or smaller
        // to fit the card's room for it.
        const float scale = GameOther::centreOnDrawnPart(entry, kEntryRoom, 1.f);
        // setScale sets both axes, so the negative vertical scale must follow it. The flip turns
        // the capture upright.
        entry->setScale(scale);
        entry->setScaleY(-scale);
        if (holder) holder->addChild(entry);
    }

    // The upper entry brings the count to 1 and the lower to 2, so neither panel moves before both
    // are filled. The reset prepares the next dish round.
    if (entriesBuilt == 2) {
        // Both entries exist: the two panels slide in together.
        entriesBuilt = 0;
        if (eng::Node* p = panel(false)) p->runAction(eng::MoveTo::create(0.5f, kLowerIn));
        if (eng::Node* p = panel(true)) p->runAction(eng::MoveTo::create(0.5f, kUpperIn));
    }
}

// --- voting ---------------------------------------------------------------------------------------

bool PingXuan::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchPoint = touch->getLocation();
    // The hearts are tested one after the other, so a single touch casts at most one vote. The
    // result of the vote doesn't affect the return value; only the menu bar can claim the touch.
    if (votingOpen && GameOther::getIsClickNode(panelNode(true, "dianzan1_pingxuan"), touchPoint))
        vote(true);
    else if (votingOpen && GameOther::getIsClickNode(panelNode(false, "dianzan1_pingxuan"), touchPoint))
        vote(false);
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    return menu && menu->menuButton1(touch, false, false, false);
}

void PingXuan::onTouchMoved(eng::Touch*, eng::Event*) {}
void PingXuan::onTouchEnded(eng::Touch*, eng::Event*) {}
void PingXuan::onTouchCancelled(eng::Touch*, eng::Event*) {}

void PingXuan::vote(bool upper) {
    // Closed first, so further taps can't cast a second vote or queue a second next round while
    // the result is showing.
    votingOpen = false;
    setShown(panelNode(upper, "dianzan2_pingxuan"), false);
    // The digits are drawn one a statement, so that every compiler draws them in the same order.
    const int units = eng::rand(0, 9);
    addBaiFenBi(upper, eng::rand(kTensMin, kTensMax), units);
    auto after = [](float seconds, eng::FiniteTimeAction* then) {
        return eng::Sequence::create(eng::DelayTime::create(seconds), then);
    };
    // The panels rest for 2 seconds, then leave to opposite sides in 0.5. The wait outlasts the
    // 0.5 second slide-in, so the relative move starts from the resting place even after a very
    // quick vote.
    if (eng::Node* p = panel(true)) p->runAction(after(2.f, eng::MoveBy::create(0.5f, {-kPanelOut, 0.f})));
    if (eng::Node* p = panel(false)) p->runAction(after(2.f, eng::MoveBy::create(0.5f, {kPanelOut, 0.f})));
    // Timed to 2.5 seconds, when the panels have gone. Only the liked panel's faces need hiding,
    // as only that panel got one.
    runAction(after(2.5f, eng::CallFunc::create([this, upper] {
        setShown(panelNode(upper, "kaixin"), false);
        setShown(panelNode(upper, "bukaixin"), false);
        RandShiwuType(eng::rand(1, 5));
    })));
}

void PingXuan::addBaiFenBi(bool upperVoted, int tens, int units) {
    int upperTens = tens, upperUnits = units;
    // The lower share is 100 minus the upper, worked out by digit: 63 leaves 9 - 6 = 3 and 10 - 3
    // = 7, so 37; 70 has no units to borrow for and leaves 30. Tens from 1 to 9 keep every digit
    // within the pictures 0 to 9.
    int lowerTens = units == 0 ? 10 - tens : 9 - tens;
    int lowerUnits = units == 0 ? 0 : 10 - units;
    // Equal tens can only mean 50 : 50, since with units above 0 the two tens add up to 9, an odd
    // number.
    if (upperTens == lowerTens) {  // 50 : 50 goes to the upper entry, 51 : 49
        upperTens = 5;
        upperUnits = 1;
        lowerTens = 4;
        lowerUnits = 9;
    }
    // The tens differ from here on, so comparing them alone decides the winner.
    const bool upperWins = upperTens > lowerTens;
    const bool won = upperVoted == upperWins;
    GameData* data = GameData::getInstance();
    if (won) {
        GameSoundManager::getInstance()->playEffect("succeed.mp3");
        // One point for each round won, so four rounds give at most 4, the score podium needs for
        // first place.
        data->setNIndexPingXuanJieGuo(data->getNIndexPingXuanJieGuo() + 1);
        if (round == 4) (upperVoted ? upperLikes : lowerLikes) += 1;
    } else {
        GameSoundManager::getInstance()->playEffect("fail.mp3");
    }
    pop(panelNode(upperVoted, won ? "kaixin" : "bukaixin"), 0.2f);

    // The first index is the panel, upper then lower; the second is the digit, tens in the left
    // holder and units in the right.
    const int digits[2][2] = {{upperTens, upperUnits}, {lowerTens, lowerUnits}};
    for (int p = 0; p < 2; ++p) {
        const bool upper = p == 0;
        const char* holders[] = {"baifenbi/baifenbi_pingxuan/shuzi_zuo", "baifenbi/baifenbi_pingxuan/shuzi_you"};
        for (int d = 0; d < 2; ++d)
            if (eng::Node* holder = panelNode(upper, holders[d])) {
                holder->removeAllChildren();
                holder->addChild(eng::Sprite::create(withNumber("%d_baifenbi.png", digits[p][d])));  // asset-range: 0-9
            }
        pop(panelNode(upper, "baifenbi/baifenbi_pingxuan"), 0.2f);
    }
}

// --- the ceremony ---------------------------------------------------------------------------------

void PingXuan::ceremony() {
    // Without the ceremony layout nothing is scheduled, so finale isn't reached.
    if (!ceremonyRoot) return;
    eng::Node* picture = ceremonyNode("chahua_pingxuan");
    // Placed at x 1000 before the root is shown, so the picture slides in rather than appearing at
    // its final place.
    if (picture) picture->setPositionX(1000.f);
    ceremonyRoot->setVisible(true);
    eng::Node* countdown = ceremonyNode("daojishi");
    setShown(countdown, false);
    setShown(ceremonyNode("banjiangtai"), false);
    if (picture) picture->runAction(eng::MoveTo::create(0.5f, {384.f, 512.f}));

    auto step = [this](std::function<void()> fn) { return eng::CallFunc::create(std::move(fn)); };
    // Builds one countdown beat: the previous digit is hidden and the next pops up. Counted from
    // the start, 3 comes at 1 second, 2 at 2, 1 at 3, the podium at 4 and finale at 4.5.
    auto digit = [this](const char* show, const char* hide) {
        return [this, show, hide] {
            setShown(ceremonyNode("daojishi"), true);
            if (hide) setShown(ceremonyNode(hide), false);
            pop(ceremonyNode(show), 0.5f);
        };
    };
    // Run on the room, so the countdown goes on even if the layout lacks its digits.
    runAction(eng::Sequence::createWithVector({
        eng::DelayTime::create(1.f), step(digit("daojishi/3_daojishi", nullptr)),
        eng::DelayTime::create(1.f), step(digit("daojishi/2_daojishi", "daojishi/3_daojishi")),
        eng::DelayTime::create(1.f), step(digit("daojishi/1_daojishi", "daojishi/2_daojishi")),
        eng::DelayTime::create(1.f), step([this] { podium(); }),
        eng::DelayTime::create(0.5f), step([this] { finale(); }),
    }));
}

void PingXuan::podium() {
    // Darkens the scene behind the podium with black at 104 of 255, about 41 percent opaque.
    if (eng::Node* veil = ceremonyNode("bantouming_heidi")) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        veil->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 104}, static_cast<float>(static_cast<int>(win.width)),
                                               static_cast<float>(static_cast<int>(win.height))));
    }
    setShown(ceremonyNode("daojishi/1_daojishi"), false);
    setShown(ceremonyNode("banjiangtai"), true);
    eng::Node* places[] = {ceremonyNode(kPodiumPlaces[0]), ceremonyNode(kPodiumPlaces[1]),
                           ceremonyNode(kPodiumPlaces[2])};
    const int score = GameData::getInstance()->getNIndexPingXuanJieGuo();
    // Index 0 is the best place. A score of 3 gives the player places[1], which leaves places[0]
    // and places[2] for the contestants, better one first.
    const int mine = score == 4 ? 0 : score == 3 ? 1 : 2;
    addBianDangHe(places[mine]);
    // The contestants take the two places left, the box with more likes the better one.
    eng::Node* left[2];
    for (int i = 0, k = 0; i < 3; ++i)
        if (i != mine) left[k++] = places[i];
    // Likes are counted only when round 4 was won, so after a loss both are 0 and the lower box
    // gets the better place.
    const bool upperFirst = upperLikes > lowerLikes;
    moveInto(upperFirst ? upperBox.get() : lowerBox.get(), left[0], raysOf(left[0]));
    moveInto(upperFirst ? lowerBox.get() : upperBox.get(), left[1], raysOf(left[1]));
}

// Finds the rays by the place's position in kPodiumPlaces, so that table and kPodiumRays must keep
// the same order. The null test stops a missing place from matching a missing node.
eng::Node* PingXuan::raysOf(const eng::Node* place) const {
    for (int i = 0; i < 3; ++i)
        if (place && place == ceremonyNode(kPodiumPlaces[i])) return ceremonyNode(kPodiumRays[i]);
    return nullptr;
}

// A contestant's box stands where the player's box would stand on that step: in the middle of its
// rays.
void PingXuan::moveInto(eng::Sprite* box, eng::Node* place, const eng::Node* rays) {
    if (!place) return;
    // The place is emptied even when there is no box to put there.
    place->removeAllChildren();
    if (!box) return;
    // Holds the box while it has no parent, as leaving the panel drops the parent's reference.
    eng::RefPtr<eng::Sprite> keep(box);
    box->removeFromParent();
    // The rays and the place may have different parents, so the centre goes through world
    // coordinates into the place's own space. Without rays the box stands at the place's origin.
    box->setPosition(rays ? place->convertToNodeSpace(eng::worldCentreOf(rays)) : eng::Vec2());
    place->addChild(box);
}

// Besides adding the box, this moves the place and picks placeholder and rays by the score, not by
// the node passed in. The place must therefore be the one podium chose for the same score.
void PingXuan::addBianDangHe(eng::Node* place) {
    if (!place) return;
    auto& pictures = GameData::getInstance()->bentoPictures;
    bool placed = false;
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        if (!*it) continue;
        (*it)->setVisible(true);
        eng::Sprite* box = eng::Sprite::createWithTexture((*it)->getTexture());
        place->removeAllChildren();
        box->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        // The capture holds the box in a corner at a little over half its size: the box itself is
        // centred on the place and drawn a little larger than a contestant's.
        const float scale = GameOther::centreOnDrawnPart(box, kHeroRoom, std::numeric_limits<float>::max());
        box->setScale(scale);
        box->setScaleY(-scale);
        place->addChild(box);
        placed = true;
    }
    // Without a lunch box the place keeps its placeholder.
    if (!placed) return;
    // First place is shifted relative to its layout position, by 60 right and 18 down, while the
    // other two get a fixed x of 240 or 639. The vertical shift is relative in all three cases, so
    // a second call would lower the place again.
    const int score = GameData::getInstance()->getNIndexPingXuanJieGuo();
    const char* placeholder = "banjiangtai/3_1_banjiangtai_pingxuan";
    const char* rays = kPodiumRays[2];
    if (score == 4) {
        place->setPosition(place->getPositionX() + 60.f, place->getPositionY() - 18.f);
        placeholder = "banjiangtai/1_1_banjiangtai_pingxuan";
        rays = kPodiumRays[0];
    } else if (score == 3) {
        place->setPosition(240.f, place->getPositionY() - 18.f);
        placeholder = "banjiangtai/2_1_banjiangtai_pingxuan";
        rays = kPodiumRays[1];
    } else {
        place->setPosition(639.f, place->getPositionY() - 20.f);
    }
    setShown(ceremonyNode(placeholder), false);
    // Only the player's rays turn, one full turn every 1.5 seconds without end.
    if (eng::Node* r = ceremonyNode(rays)) r->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.5f, 360.f)));
}

// Last step of the ceremony: it gives back the menu bar that Run hid, and setting finished ends
// the idle hints.
void PingXuan::finale() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    yanhuaParticleEffect(this, {win.width * 0.5f, win.height * 0.5f});
    ADManager::showAmobInterstial();
    showMenuBar(true);
    finished = true;
}
