// The sushi room's names and numbers: the work table with the rice tub, the paddle, the mat and
// the rice; the filling holders and the rolling; the cutting board with its lines and the roll's
// parts; the four pieces; the painting tool and the six ingredient groups; where things go.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

namespace sushi {

inline constexpr const char* kDish = "shousi";
inline constexpr int kPageCount = 3;
inline constexpr BeltMotion kBeltMotion{.turnSeconds = 0.5f, .hideAsItLeaves = true};

// The work table "1".
inline constexpr const char* kTub = "mipen1_2_shousi_zhizuo";       // touching it enlarges the paddle
inline constexpr const char* kTubFront = "mipen1_1_shousi_zhizuo";  // never picked
inline constexpr const char* kPaddle = "shaozi1_shousi_zhizuo";     // the spoon, the room's painting tool
inline constexpr const char* kPaddleSpare = "shaozi2_shousi_zhizuo";
inline constexpr const char* kMat = "zhulian_shousi_zhizuo";
inline constexpr const char* kRice = "mi_shousi_zhizuo";
inline constexpr const char* kRiceCanvas = "mi_shousi_zhizuoTouMing.png";
inline constexpr const char* kRicePaint = "mi_shousi_zhizuo.png";
// The filling holders of "2" and the three pictures of the rolling.
inline constexpr std::array<const char*, 3> kFillingHolders{"shucai", "rou", "zalei"};
inline constexpr std::array<const char*, 3> kRolling{"juanqi1_shousi_zhizuo", "juanqi2_shousi_zhizuo",
                                                     "juanqi3_shousi_zhizuo"};
// The cutting board "3": the knife, the dotted lines in cutting order and the part each one frees,
// with how far that part moves right.
inline constexpr const char* kBoard = "3";
inline constexpr const char* kKnife = "dao1_shousi_zhizuo";
inline constexpr std::array<const char*, 3> kCutLines{"xuxian1_shousi_zhizuo", "xuxian2_shousi_zhizuo",
                                                      "xuxian3_shousi_zhizuo"};
inline constexpr std::array<const char*, 3> kCutParts{"qiekai_shousi_zhizuo_1", "qiekai_shousi_zhizuo_2",
                                                      "qiekai_shousi_zhizuo_3"};
inline constexpr std::array<float, 3> kCutApart{37.f, 27.f, 17.f};
// The piece group "4"; the last piece is the one captured.
inline constexpr const char* kPieces = "4";
inline constexpr const char* kCapturedPiece = "shousi_Copy_1";

inline constexpr const char* kPageTray = "panzi_gongjulan_zhizuo";
inline constexpr std::array<const char*, 3> kFillingPages{"shucaitiao", "rou", "zalei"};
inline constexpr std::array<const char*, 3> kToppingPages{"haixian", "jiang", "peiliao"};

// Every node the room uses, for the log line at start.
inline const std::vector<std::string> kRequiredNodes = {
    "1/mipen1_2_shousi_zhizuo", "1/mipen1_1_shousi_zhizuo", "1/shaozi1_shousi_zhizuo", "1/zhulian_shousi_zhizuo",
    "1/mi_shousi_zhizuo", "2/shucai", "2/rou", "2/zalei", "2/juanqi1_shousi_zhizuo", "2/juanqi2_shousi_zhizuo",
    "2/juanqi3_shousi_zhizuo", "3/dao1_shousi_zhizuo", "3/xuxian1_shousi_zhizuo", "3/xuxian2_shousi_zhizuo",
    "3/xuxian3_shousi_zhizuo", "3/qiekai_shousi_zhizuo_1", "3/qiekai_shousi_zhizuo_2", "3/qiekai_shousi_zhizuo_3",
    "4/shousi/haixian", "4/shousi/jiang", "4/shousi_Copy/haixian_Copy", "4/shousi_Copy/jiang_Copy",
    "4/shousi_Copy_0/haixian_Copy", "4/shousi_Copy_0/jiang_Copy", "4/shousi_Copy_1/haixian_Copy",
    "4/shousi_Copy_1/jiang_Copy", "4/peiliao"};

// Where things stand after the opening and go later (the dish stage's space).
inline constexpr eng::Vec2 kTubPlace{607.5f, 539.5f};
inline constexpr eng::Vec2 kPaddlePlace{637.22f, 627.58f};
inline constexpr eng::Vec2 kMatPlace{290.f, 540.f};
inline constexpr eng::Vec2 kMatRolling{377.5f, 537.f};  // mat and rice once the rice is spread
inline constexpr float kFromRight = 1000.f;
inline constexpr float kFromLeft = -1000.f;
inline constexpr eng::Vec2 kTubLeaves{1000.f, 0.f};
inline constexpr float kPaddleGrowth = 0.1f;  // while a finger holds the tub
// The paddle's arrow points at the rice; the knife's at the first line.
inline constexpr eng::Vec2 kPaddleArrowFrom{300.f, 600.f};
inline constexpr eng::Vec2 kPaddleArrowTo{300.f, 615.f};
inline constexpr eng::Vec2 kKnifeArrowFrom{466.f, 612.f};
inline constexpr eng::Vec2 kKnifeArrowTo{466.f, 627.f};
inline constexpr float kKnifeStartX = 1000.f;
inline constexpr eng::Vec2 kKnifeSlide{-443.98f, 0.f};
inline constexpr eng::Vec2 kKnifeLeaves{800.f, 0.f};
inline constexpr float kPiecesFromLeft = 100.f;

// The paddle spreads rice with its head, down and to the left of the finger.
inline const PaintingTool kPaintingTools[] = {
    {.name = kPaddle, .layer = kRice, .canvas = kRiceCanvas, .fullPicture = kRicePaint, .squeezed = nullptr,
     .nozzle = {0.806087f, 0.591797f}}};

// The ingredient groups, fillings first (on the rice) then toppings (on the pieces).
inline constexpr ToppingGroup kVegetables{"shucaitiao", "shucai", {372.f, 407.5f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kMeat{"rou", "rou", {373.5f, 438.f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kOthers{"zalei", "zalei", {377.f, 462.5f}, ToppingGroup::Place::HolderPicture};
inline constexpr ToppingGroup kSeafood{"haixian", "haixian", {379.5f, 507.5f},
                                       ToppingGroup::Place::HolderPictureKeepingChildren};
inline constexpr ToppingGroup kSauce{"jiang", "jiang", {379.5f, 507.5f},
                                     ToppingGroup::Place::HolderPictureKeepingChildren};
// Garnish pieces fly without waiting for each other and are their belt picture.
inline constexpr ToppingGroup kGarnish{"peiliao", "peiliao", {624.f, 393.f}, ToppingGroup::Place::HolderPicture,
                                       false, 0.84f, false};
inline constexpr ToppingGroup kToppings[] = {kVegetables, kMeat, kOthers, kSeafood, kSauce, kGarnish};

// Where each group (in the order above) lands, below the dish stage, and the share of the dragged
// item's width that makes the landing square.
struct GroupHolders {
    std::vector<std::string> paths;
    float dropShare = 1.f;
};
inline const GroupHolders kGroupHolders[] = {
    {{"2/shucai"}, 0.25f},
    {{"2/rou"}},
    {{"2/zalei"}},
    {{"4/shousi/haixian", "4/shousi_Copy/haixian_Copy", "4/shousi_Copy_0/haixian_Copy", "4/shousi_Copy_1/haixian_Copy"}},
    {{"4/shousi/jiang", "4/shousi_Copy/jiang_Copy", "4/shousi_Copy_0/jiang_Copy", "4/shousi_Copy_1/jiang_Copy"}},
    {{"4/peiliao"}},
};
static_assert(std::size(kGroupHolders) == std::size(kToppings));

// The cut pieces show what was rolled in: each filling holder's picture gives, with "kuai" before
// it, the filling's cross-section on every piece; a holder still empty shows none.
inline constexpr const char* kEmptyFillingHolder = "tianliaotouming_shousi_zhizuo.png";
struct PieceFilling {
    const char* holder;  // below the dish stage
    const char* square;  // below each piece
};
inline constexpr PieceFilling kPieceFillings[] = {{"2/shucai", "shucai_kuai"}, {"2/rou", "rou_kuai"}, {"2/zalei", "zalei_kuai"}};
inline constexpr const char* kPieceNames[] = {"shousi", "shousi_Copy", "shousi_Copy_0", "shousi_Copy_1"};

}  // namespace sushi
