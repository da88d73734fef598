// The hamburger room's names and numbers: the toaster and its places, the plate, the dish group
// and its slots, where things move, the sauce bottles and the topping groups.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

namespace hamburger {

inline constexpr const char* kDish = "hanbao";
inline constexpr int kPageCount = 5;
// The belt turns a page in 1 s and bounces at the first page in 1 s out and 1 s back.
inline constexpr BeltMotion kBeltMotion{.turnSeconds = 1.f, .bounceLegSeconds = 1.f, .lenientEnds = true};

// The work table "1" and the toaster on it.
inline constexpr const char* kToaster = "kaohanbaoji";
inline constexpr const char* kToasterBody = "hanbaoji_hanbao_zhizuo";
inline constexpr const char* kSwitch = "kaiguan_hanbaoji_hanbao_zhizuo";
inline constexpr const char* kPlate = "panzi_zhizuo";
// The bun halves: 1 the bottom, 2 the top; _1 raw, _2 half toasted, _3 toasted.
inline constexpr const char* kRawBottom = "hanbao1_1_zhizuo";
inline constexpr const char* kRawTop = "hanbao2_1_zhizuo";
inline constexpr const char* kHalfToastedBottom = "hanbao1_2_zhizuo";
inline constexpr const char* kHalfToastedTop = "hanbao2_2_zhizuo";
inline constexpr const char* kToastedBottom = "hanbao1_3_zhizuo";
inline constexpr const char* kToastedTop = "hanbao2_3_zhizuo";
// Landing zones: inside the toaster for the raw halves, over the plate for the toasted ones.
inline constexpr std::array<const char*, 2> kToasterZones{"hanbao1_1_touming", "hanbao2_1_touming"};
inline constexpr std::array<const char*, 2> kPlateZones{"hanbao1_3_touming", "hanbao2_3_touming"};
// The dish group's sauce layer.
inline constexpr const char* kSauceLayer = "jiang";
inline constexpr const char* kSauceCanvas = "jiangtouming.png";

// Every node the room uses, for the log line at start.
inline const std::vector<std::string> kRequiredNodes = {
    "1/kaohanbaoji/hanbaoji_hanbao_zhizuo", "1/kaohanbaoji/kaiguan_hanbaoji_hanbao_zhizuo",
    "1/kaohanbaoji/hanbao1_1_zhizuo", "1/kaohanbaoji/hanbao2_1_zhizuo", "1/kaohanbaoji/hanbao1_2_zhizuo",
    "1/kaohanbaoji/hanbao2_2_zhizuo", "1/kaohanbaoji/hanbao1_3_zhizuo", "1/kaohanbaoji/hanbao2_3_zhizuo",
    "1/kaohanbaoji/hanbao1_1_touming", "1/kaohanbaoji/hanbao2_1_touming", "1/hanbao1_1_zhizuo",
    "1/hanbao2_1_zhizuo", "1/hanbao1_3_touming", "1/hanbao2_3_touming", "1/panzi_zhizuo",
    "2/hanbao/hanbao1_3_zhizuo", "2/hanbao/hanbao2_3_zhizuo", "2/hanbao/zharoubing", "2/hanbao/nailaopian",
    "2/hanbao/peigen", "2/hanbao/shucai", "2/hanbao/jiang"};

// The opening: the toaster comes from the left, the plate with the raw halves from the right.
inline constexpr eng::Vec2 kToasterBodyFrom{-210.f, 515.f};
inline constexpr eng::Vec2 kToasterBodyPlace{210.f, 515.f};
inline constexpr eng::Vec2 kSwitchFrom{-210.5f, 424.5f};
inline constexpr eng::Vec2 kSwitchPlace{97.5f, 424.5f};
inline constexpr float kFromRight = 1000.f;
inline constexpr eng::Vec2 kPlatePlace{583.f, 466.f};
inline constexpr eng::Vec2 kRawBottomSlide{-457.5f, 0.f};
inline constexpr eng::Vec2 kRawTopSlide{-350.5f, 0.f};

// The toaster: the switch goes down when pressed and comes back up as the toast is done.
inline constexpr float kSwitchPress = 30.f;
inline constexpr float kSwitchBackSeconds = 2.f;
inline constexpr eng::Vec2 kSwitchHintFrom{100.f, 500.f};
inline constexpr eng::Vec2 kSwitchHintTo{120.f, 515.f};
inline constexpr float kSteamRise = 50.f;  // above the middle of the toaster
inline constexpr float kSteamSeconds = 2.f;

// Plating: the toaster leaves, the plate and the halves settle for the toppings.
inline constexpr eng::Vec2 kToasterLeaves{-500.f, 0.f};
inline constexpr eng::Vec2 kPlateTopping{383.f, 510.5f};
inline constexpr eng::Vec2 kBottomTopping{219.f, 172.f};
inline constexpr eng::Vec2 kTopTopping{644.5f, 292.f};
// Closing: the top half onto the stack, then the whole burger to the middle of the plate. The top
// half comes down to here over a full stack and rests lower, sunk in this much, on a lower one.
inline constexpr eng::Vec2 kTopOnStack{218.5f, 340.5f};
inline constexpr float kTopSinksIn = 8.f;
// The sauce reaches a little below the bottom half's cut face and above the top filling, and is
// never thinner than this.
inline constexpr float kSauceBelowFace = 6.f;
inline constexpr float kSauceAboveTop = 6.f;
inline constexpr float kSauceLeast = 24.f;
inline constexpr eng::Vec2 kBurgerToMiddle{104.f, 0.f};
inline constexpr int kCaptureWidth = 460;
inline constexpr int kCaptureHeight = 522;

// The belt: its whole height below the window while it is away.
inline constexpr eng::Vec2 kBeltAway{0.f, -500.f};

// A tapped sauce bottle's zig-zag over the burger.
inline const std::vector<eng::Vec2> kSaucePath = {{222.32f, 866.88f}, {415.92f, 836.24f}, {166.6f, 815.82f},
                                                  {486.13f, 761.36f}, {183.61f, 657.95f}, {526.56f, 520.51f}};

// A tapped bottle flies with its squeezed picture and grows back onto the belt in 0.5 s.
inline const PaintingTool kSauceBottles[] = {
    {"jiangpingzi1_hanbao_zhizuo", kSauceLayer, kSauceCanvas, "jiang1_hanbao_zhizuo.png",
     "_jiangpingzi1_2_hanbao_zhizuo.png", &kSaucePath, 6, 45.f, 3.f, true, 1.f, 0.5f},
    {"jiangpingzi2_hanbao_zhizuo", kSauceLayer, kSauceCanvas, "jiang2_hanbao_zhizuo.png",
     "_jiangpingzi2_2_hanbao_zhizuo.png", &kSaucePath, 6, 45.f, 3.f, true, 1.f, 0.5f},
    {"jiangpingzi3_hanbao_zhizuo", kSauceLayer, kSauceCanvas, "jiang3_hanbao_zhizuo.png",
     "_jiangpingzi3_2_hanbao_zhizuo.png", &kSaucePath, 6, 45.f, 3.f, true, 1.f, 0.5f},
};

// A tapped topping flies to its slot (this point only when the slot is missing); its picture is its
// own name. Patties and cheese fly above the rest.
inline constexpr eng::Vec2 kToppingPoint{264.f, 577.5f};
inline constexpr ToppingGroup kPatties{"zharoubing", "zharoubing", kToppingPoint, ToppingGroup::Place::ChildSprite,
                                       true, 1.f, false, 2};
inline constexpr ToppingGroup kCheese{"nailao", "nailaopian", kToppingPoint, ToppingGroup::Place::ChildSprite,
                                      true, 1.f, false, 2};
inline constexpr ToppingGroup kBacon{"pengen", "peigen", kToppingPoint, ToppingGroup::Place::ChildSprite,
                                     true, 1.f, false, 0};
inline constexpr ToppingGroup kVegetables{"shucai", "shucai", kToppingPoint, ToppingGroup::Place::ChildSprite,
                                          true, 1.f, false, 0};
inline constexpr ToppingGroup kToppings[] = {kPatties, kCheese, kBacon, kVegetables};

}  // namespace hamburger
