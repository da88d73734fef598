// The pizza room's names and numbers: the pizza on its work table, the oven group and its two
// landing places, the belt's motion, the tapped-tool paths, the brushes and bottles and the
// topping groups.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

namespace pizza {

inline constexpr const char* kDish = "pizza";
inline constexpr int kPageCount = 7;

// The work table "1": the board and the pizza made on it, which is the dish.
inline constexpr const char* kPlate = "panzi_zhizuo";
inline constexpr const char* kPizza = "pizza";
inline constexpr const char* kRawPizza = "pizza1_1_zhizuo";
inline constexpr const char* kBakedPizza = "pizza1_2_zhizuo";
// The oven group "2", shown when the oven comes in: the oven set, the oven slot where the raw
// pizza is dropped and the take-out spot on the board where the baked one is.
inline constexpr const char* kOvenGroup = "2";
inline constexpr const char* kOvenSlot = "pizza";
inline constexpr const char* kTakeOutSpot = "1de wei zhi";

// Every node the room uses, for the log line at start.
inline const std::vector<std::string> kRequiredNodes = {
    "1/panzi_zhizuo", "1/pizza/pizza1_1_zhizuo", "1/pizza/pizza1_2_zhizuo", "1/pizza/jiangliao",
    "1/pizza/shalajiang", "1/pizza/zhishi", "1/pizza/yanrou", "1/pizza/peigen", "1/pizza/shucaipian",
    "1/pizza/shucaiding", "2/kaoxiang1_1_pizza_zhizuo", "2/kaoxiang1_2_pizza_zhizuo", "2/kaiguan_pizza_zhizuo",
    "2/close_pizza_zhizuo", "2/open_pizza_zhizuo", "2/pizza", "2/1de wei zhi"};

// Belt items that are never picked: the bar, the page trays and the bowl of sauce by the brushes.
inline constexpr std::initializer_list<const char*> kNeverPicked = {"gongjulan_zhizuo", "panzi_gongjulan_zhizuo",
                                                                  "_jiangliao1_pizza_zhizuo"};
// Picked nodes that never start a drag.
inline constexpr const char* kNeverDragged[] = {"kaoxiang1_2_pizza_zhizuo", "close_pizza_zhizuo",
                                                "kaiguan_pizza_zhizuo", "panzi_zhizuo"};

// Half-second page turns; the first page bounces out in 0.5 s and back in 1 s, busy meanwhile;
// the belt is hidden as soon as it starts to leave.
inline constexpr BeltMotion kBeltMotion{.turnSeconds = 0.5f, .bounceLegSeconds = 0.5f, .bounceBackSeconds = 1.f,
                                        .lenientEnds = true, .hideAsItLeaves = true};

// Where things go.
inline constexpr eng::Vec2 kOvenPlace{249.5f, 686.f};
inline constexpr eng::Vec2 kDoorPlace{204.f, 527.5f};
inline constexpr eng::Vec2 kSwitchPlace{439.f, 555.5f};
inline constexpr float kOvenDelay = 0.5f;          // the oven follows the shrinking pizza after this long
inline constexpr eng::Vec2 kByTheOven{578.f, 304.5f};  // plate and pizza, shrunk, beside the oven
inline constexpr float kPlateByTheOven = 0.3f;
inline constexpr float kPizzaByTheOven = 0.35f;
inline constexpr eng::Vec2 kPizzaBack{379.5f, 521.f};  // back in the middle once baked
inline constexpr eng::Vec2 kPlateBack{379.5f, 507.5f};

// The zig-zags of a tapped brush and a tapped bottle over the pizza.
inline const std::vector<eng::Vec2> kBrushPath = {{222.32f, 866.88f}, {415.92f, 836.24f}, {166.6f, 815.82f},
                                                  {486.13f, 761.36f}, {183.61f, 657.95f}, {526.56f, 520.51f}};
inline const std::vector<eng::Vec2> kBottlePath = {{522.32f, 866.88f}, {355.92f, 836.24f}, {626.6f, 815.82f},
                                                   {356.13f, 761.36f}, {653.61f, 657.95f}, {356.56f, 520.51f},
                                                   {656.56f, 520.51f}};

// Brushes paint the tomato sauce layer, bottles the dressing layer; both fade a tapped picture in
// over 4 s. A brush flies upright and leaves without turning, back on the belt at half size; a
// bottle flies squeezed and turned, and turns over before it leaves. The bottles are carried as
// the hamburger's sauce bottles of the same number.
constexpr PaintingTool brush(const char* name, const char* paint) {
    return {.name = name, .layer = "jiangliao", .canvas = "PizzaJiangLiangTouoMing.png", .fullPicture = paint,
            .squeezed = nullptr, .path = &kBrushPath, .pathPoints = 6, .flightTurn = 0.f, .fadeSeconds = 4.f,
            .turnsAway = false, .popScale = 0.5f};
}
constexpr PaintingTool bottle(const char* name, const char* paint, const char* held, const char* squeezed) {
    return {.name = name, .layer = "shalajiang", .canvas = "shalajiangtouming.png", .fullPicture = paint,
            .squeezed = squeezed, .path = &kBottlePath, .pathPoints = 7, .flightTurn = 45.f, .fadeSeconds = 4.f,
            .turnsAway = true, .popScale = 1.f, .held = held};
}
inline const PaintingTool kPaintingTools[] = {
    brush("shua_jiangliao1_pizza", "jiangliao1_pizza_zhizuo.png"),
    brush("shua_jiangliao2_pizza", "jiangliao2_pizza_zhizuo.png"),
    brush("shua_jiangliao3_pizza", "jiangliao3_pizza_zhizuo.png"),
    bottle("jiangpingzi1_pizza_zhizuo", "shalajiang1_pizza_zhizuo.png", "_jiangpingzi1_hanbao_zhizuo.png",
           "_jiangpingzi1_2_hanbao_zhizuo.png"),
    bottle("jiangpingzi2_pizza_zhizuo", "shalajiang2_pizza_zhizuo.png", "_jiangpingzi2_hanbao_zhizuo.png",
           "_jiangpingzi2_2_hanbao_zhizuo.png"),
    bottle("jiangpingzi3_pizza_zhizuo", "shalajiang3_pizza_zhizuo.png", "_jiangpingzi3_hanbao_zhizuo.png",
           "_jiangpingzi3_2_hanbao_zhizuo.png"),
};
// Bottle 1 ends its stroke when its flight is over, the other two as they take off.
inline constexpr const char* kLateEndingBottle = "jiangpingzi1_pizza_zhizuo";

// Each topping flies to the middle of the pizza and its slot shows its picture.
inline constexpr ToppingGroup kCheese{"zhishi", "zhishi", {379.5f, 521.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kHam{"yanrou", "yanrou", {379.5f, 521.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kBacon{"pengen", "peigen", {379.5f, 521.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kSlices{"shucaipian", "shucaipian", {379.5f, 521.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kDiced{"shucaiding", "shucaiding", {379.f, 521.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kToppings[] = {kCheese, kHam, kBacon, kSlices, kDiced};

}  // namespace pizza
