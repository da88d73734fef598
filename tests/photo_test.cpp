// The photo screen over a room, opened with the menu bar's photo button and played with real
// touches: the photo without the menu bar, the screen's layout, save / mail / close and the host
// calls, the touches the room underneath never gets, and where the photo files go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "app/PrintScreenManager.h"
#include "contest/PrintScreen.h"
#include "hosts/common/PictureFolder.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Image.h"
#include "platform/LayerColor.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;
namespace fs = std::filesystem;

namespace {

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // 256 is one more than two bytes can differ by, so pictures of unequal size exceed every
    // allowed difference.
    if (a.size() != b.size()) return 256;
    int most = 0;
    // The bytes are promoted to int before the subtraction, so 3 - 250 is -247 and counts as 247
    // instead of wrapping round.
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Finds the photos directly in the folder, without going into subfolders. A folder that is missing
// or cannot be opened gives an empty list, because the error code overload then yields an end
// iterator instead of throwing.
std::vector<fs::path> photosIn(const std::string& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().starts_with("bento-photo-")) out.push_back(entry.path());
    // A directory is listed in no set order, so the paths are sorted to make the result
    // repeatable. The order is that of text: a photo 10 would come before a photo 2.
    std::sort(out.begin(), out.end());
    return out;
}

class PhotoTest : public ::testing::Test {
protected:
    // The window size has to be known when the harness is built, so a fixture for another window
    // passes it up through this constructor.
    explicit PhotoTest(eng::Size window = test::kTablet) : game(window) {}
    GameHarness game;

    // Null when the scene has no photo screen, so the tests use it both to reach the screen and to
    // tell whether it is open.
    PrintScreen* screen() const {
        return dynamic_cast<PrintScreen*>(game.scene()->getChildByName("PrintScreen"));
    }
    // Aims at the node's centre without asking whether it is visible; the test of the hidden share
    // button depends on that.
    void tapAt(const eng::Node* node) { game.tap(eng::worldCentreOf(node)); }
    // A room with its menu unfolded, ready for the photo button.
    void unfoldIn(int room) {
        game.room(room);
        game.wait(1.f);
        game.tapNode("XMenuSprite");
        game.wait(1.2f);
        // A failed ASSERT leaves only this helper, not the test that called it. The newest buttons
        // include the photo button only once the menu has unfolded, hence the waits before this
        // check.
        ASSERT_NE(MenuLayer::newestButtons().photoMenuSprite, nullptr);
    }
    // The screen is expected as soon as the tap returns, with no wait, but its own fades and
    // delayed calls have still to run.
    void openPhoto(int room) {
        unfoldIn(room);
        game.tapNode("photoMenuSprite");
        ASSERT_NE(screen(), nullptr);
    }
    std::vector<fs::path> photos() const { return photosIn(game.outDir()); }
};

TEST_F(PhotoTest, PhotoOfTheCakeRoomIsTheRoomWithoutTheMenuBar) {
    unfoldIn(kRoomCake);
    // The two reference pictures differ by the menu alone: it is hidden for the first and shown
    // for the second, with no wait between them. It must be showing again before the tap, since
    // the end of the test checks that taking the photo leaves it visible.
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    menu->setVisible(false);
    const std::vector<uint8_t> withoutMenu = game.render();
    menu->setVisible(true);
    const std::vector<uint8_t> withMenu = game.render();

    game.tapNode("photoMenuSprite");  // the photo is taken as the screen opens, in this frame
    ASSERT_NE(screen(), nullptr);
    const eng::RenderTarget* photo = PrintScreenManager::getInstance()->getRenderTarget();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getPixelsWide(), 768);
    EXPECT_EQ(photo->getPixelsHigh(), 1024);
    // The photo is drawn bottom row first, so edges between pixels may round a little otherwise.
    const std::vector<uint8_t> pixels = photo->readPixels();
    // The result is a maximum over all channels of all pixels, so a single channel off by 17 fails
    // here. The next check needs just one channel more than 100 away from the picture with the
    // menu.
    EXPECT_LE(largestDifference(pixels, withoutMenu), 16);
    EXPECT_GT(largestDifference(pixels, withMenu), 100) << "the menu's buttons are not in it";
    EXPECT_TRUE(menu->isVisible()) << "the bar is back on screen";
}

class PhotoOnPhoneTest : public PhotoTest {
protected:
    PhotoOnPhoneTest() : PhotoTest(test::kPhone) {}
};

TEST_F(PhotoOnPhoneTest, ScreenFillsTheWindowOverTheRoomHostLayer) {
    unfoldIn(kRoomFoodChoice);
    // Reading the host calls also empties their record, so this drops what was recorded while the
    // room opened and leaves only what the photo button causes. The sounds are read beforehand for
    // the same reason.
    game.hostCalls();
    game.sounds();
    game.tapNode("photoMenuSprite");
    PrintScreen* s = screen();
    ASSERT_NE(s, nullptr);
    const auto& layers = game.scene()->getChildren();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_NE(dynamic_cast<GameScene*>(layers.front()), nullptr);
    EXPECT_EQ(layers.back(), s) << "above the room host layer";
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"hideAdmobJNI"});
    EXPECT_EQ(count(game.sounds(), "takephotos.mp3"), 1);

    // Children in drawing order; fx, fy: the frame's scales to the window.
    const float W = 1080, H = 1920;
    const auto& parts = s->getChildren();
    // The veil is child 0 and the seven entries of the table below follow it, so entry i is
    // compared with child i + 1.
    ASSERT_EQ(parts.size(), 8u);
    auto* veil = dynamic_cast<eng::LayerColor*>(parts[0]);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getName(), PrintScreen::kVeilName);
    EXPECT_EQ(veil->getContentSize(), eng::Size(W, H));
    const eng::Node* frame = parts[1];
    // The frame is stretched to the window separately in each direction. If both scales were
    // equal, a layout that mixed them up would still pass, so the test insists that they differ.
    const float fx = W / frame->getContentSize().width, fy = H / frame->getContentSize().height;
    ASSERT_NE(fx, fy) << "a window of another shape than the frame";
    struct Part {
        const eng::Node* node;
        eng::Vec2 anchor, position, scale;
    };
    // Offsets from the window's edges are in frame units, multiplied by fx or fy, while the
    // buttons keep scale 1. The white area's scale serves as its size in window units and leaves
    // 30 frame units free on each side. With a frame 768 wide, for example, fx is 1080 / 768 =
    // 1.40625 and the area is 1080 - 84.375 = 995.625 wide.
    const Part kParts[] = {
        {frame, {0.5f, 0.5f}, {W / 2, H / 2}, {fx, fy}},
        {parts[2], {0.5f, 0.5f}, {W / 2, H / 2}, {W - 60 * fx, H - 60 * fy}},  // the white area
        {parts[3], {0.5f, 0.5f}, {W / 2, H / 2 + 25 * fy}, {0.85f, 0.85f}},    // the photo
        {s->getCloseSprite(), {0.5f, 0.5f}, {W - 30 * fx, H - 30 * fy}, {1, 1}},
        {s->getMailSprite(), {0, 0}, {60 * fx, 45 * fy}, {1, 1}},
        {s->getShareSprite(), {0.5f, 0}, {W / 2, 45 * fy}, {1, 1}},
        {s->getSaveSprite(), {1, 0}, {W - 60 * fx, 45 * fy}, {1, 1}},
    };
    for (std::size_t i = 0; i < std::size(kParts); ++i) {
        const Part& p = kParts[i];
        EXPECT_EQ(p.node, parts[i + 1]) << "part " << i << " in drawing order";
        EXPECT_EQ(p.node->getAnchorPoint(), p.anchor) << "part " << i;
        EXPECT_NEAR(p.node->getPositionX(), p.position.x, 0.01f) << "part " << i;
        EXPECT_NEAR(p.node->getPositionY(), p.position.y, 0.01f) << "part " << i;
        EXPECT_NEAR(p.node->getScaleX(), p.scale.x, 0.001f) << "part " << i;
        EXPECT_NEAR(p.node->getScaleY(), p.scale.y, 0.001f) << "part " << i;
    }
    EXPECT_EQ(parts[3], PrintScreenManager::getInstance()->getRenderTarget());
    // The share button is laid out like the others but hidden, so its place in the table is
    // checked although the player does not see it.
    EXPECT_FALSE(s->getShareSprite()->isVisible());
    // The veil starts clear and must have reached its full opacity within the half second that
    // follows.
    EXPECT_EQ(veil->getOpacity(), 0);
    game.wait(0.5f);
    EXPECT_EQ(veil->getOpacity(), PrintScreen::kVeilOpacity);

    // The white area is white out to its edges, past the photo and under no button.
    const std::vector<uint8_t> frameShot = game.render();
    // Two pixels inside the white area's left edge, to stay off a blended border. With fx 1.40625
    // this is int(42.19 + 2) = 44, and the columns read are 44 and 1080 - 1 - 44 = 1035. The
    // middle row lies well away from the buttons at the top and bottom.
    const int row = static_cast<int>(H / 2), inside = static_cast<int>(30 * fx + 2);
    for (int x : {inside, static_cast<int>(W) - 1 - inside}) {
        const uint8_t* px = &frameShot[(static_cast<std::size_t>(row) * static_cast<int>(W) + x) * 4];
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{255, 255, 255, 255})) << "x " << x;
    }
}

TEST_F(PhotoTest, SaveThenMailWritesOneFileAndCallsTheHostTwiceEachAfterAFifthOfASecond) {
    openPhoto(kRoomCake);
    // Empties the record of calls made while the screen opened, so the lists below hold only what
    // each press causes.
    game.hostCalls();
    tapAt(screen()->getSaveSprite());
    game.wait(0.1f);
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"getSDPictures"});
    ASSERT_EQ(photos().size(), 1u) << "written on the next frame";
    // This brings the time since the press to 0.2 s, when the host is told of the save. The file
    // was already there at 0.1 s, so the host hears of it only after it exists.
    game.wait(0.1f);
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"savePrintScreen"});
    tapAt(screen()->getMailSprite());
    game.wait(0.15f);
    // At 0.15 s nothing has been called, not even the request for the pictures folder: the photo
    // is already on disk, so mailing it needs no new file. The mail call follows at 0.2 s.
    EXPECT_TRUE(game.hostCalls().empty());
    game.wait(0.05f);
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"sendEmailPrintScreen"});
    ASSERT_EQ(photos().size(), 1u);
    // One log line for two presses shows that the mail button reused the saved file instead of
    // writing over it.
    EXPECT_EQ(game.log().count("saved the photo to " + photos()[0].string()), 1u);
    EXPECT_NE(screen(), nullptr) << "the screen stays open";
    eng::Image* image = eng::Image::createFromFile(photos()[0].string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 768);
}

TEST_F(PhotoTest, TapOnTheHiddenShareButtonsPlaceDoesNothing) {
    openPhoto(kRoomCake);
    game.hostCalls();
    const eng::Sprite* share = screen()->getShareSprite();
    // A button without a picture would have no area to hit, and the test would then pass without
    // proving anything.
    ASSERT_GT(share->getContentSize().width, 0.f);
    tapAt(share);
    // Longer than the 0.2 s that save and mail take to reach the host, so a delayed call would
    // show up here.
    game.wait(0.3f);
    EXPECT_TRUE(game.hostCalls().empty());
    EXPECT_TRUE(photos().empty());
    EXPECT_NE(screen(), nullptr);
}

TEST_F(PhotoTest, ScreenTakesEveryTouchAndCloseBringsTheBannerBack) {
    openPhoto(kRoomCake);
    // A listener on the room that sees every touch-down reaching the room.
    int roomTouches = 0;
    auto* spy = eng::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so the spy counts it without changing who gets
    // it. The counter is a local captured by reference, so no touch may be sent once this test
    // body has ended.
    spy->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++roomTouches;
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(spy, game.find("#100"));
    game.wait(1.f);  // the menu has folded under the screen
    // Read after the wait, so the position is that of the folded menu's button.
    const eng::Vec2 toggle = eng::worldCentreOf(MenuLayer::newestButtons().XMenuSprite);
    // The middle, a corner and the spot over the menu button: the screen must take touches across
    // the whole window, not only on its own buttons.
    for (eng::Vec2 p : {eng::Vec2{384, 512}, eng::Vec2{20, 20}, toggle}) game.tap(p);
    game.drag({100, 500}, {600, 300}, 0.3f);
    EXPECT_EQ(roomTouches, 0);
    EXPECT_FALSE(MenuLayer::gameMenuLayer->isUnfolded()) << "the menu button under the screen felt nothing";

    game.hostCalls();
    tapAt(screen()->getCloseSprite());
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"showAdmobJNI"});
    // The same point as the first tap above. That it now counts once also proves the spy was
    // working, so the zero before came from the screen holding the touches back.
    game.tap({384, 512});
    EXPECT_EQ(roomTouches, 1) << "the room hears touches again";
}

TEST_F(PhotoTest, PhotoTakenInASecondRoomWritesANewFile) {
    openPhoto(kRoomCake);
    tapAt(screen()->getSaveSprite());
    game.wait(0.3f);
    tapAt(screen()->getCloseSprite());
    // Kept to compare addresses only: the manager still has its target after the screen has
    // closed.
    const eng::RenderTarget* first = PrintScreenManager::getInstance()->getRenderTarget();

    openPhoto(kRoomFoodChoice);
    EXPECT_EQ(PrintScreenManager::getInstance()->getRenderTarget(), first) << "one target, redrawn";
    // Mail is pressed without saving first, so this photo's file is written by the mail button
    // itself.
    tapAt(screen()->getMailSprite());
    game.wait(0.3f);
    const std::vector<fs::path> files = photos();
    ASSERT_EQ(files.size(), 2u);
    // An unreadable file gives an empty list, so two unreadable files would compare equal and fail
    // the check below.
    auto pixels = [](const fs::path& p) {
        eng::Image* image = eng::Image::createFromFile(p.string());
        return image ? std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen())
                     : std::vector<uint8_t>{};
    };
    EXPECT_NE(pixels(files[0]), pixels(files[1])) << "the kitchen, then the food counter";
}

TEST_F(PhotoTest, UnwritableFolderLogsOnceLeavesNoFileAndTheGameGoesOn) {
    // The pictures folder cannot be made: a file stands where it would go.
    const fs::path blocker = fs::path(game.outDir()) / "blocked";
    std::ofstream(blocker) << "not a folder";
    const fs::path folder = blocker / "photos";
    // Points the host at the blocked folder before the screen opens, so the first save already
    // runs into it.
    game.session().host().install(folder.string());

    openPhoto(kRoomCake);
    game.hostCalls();
    tapAt(screen()->getSaveSprite());
    game.wait(0.3f);
    EXPECT_EQ(game.log().count("cannot make the pictures folder " + folder.string()), 1u);
    // The request for the folder goes out before the write is tried, while the save call depends
    // on the file having been written.
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"getSDPictures"}) << "no save without a file";
    EXPECT_TRUE(photos().empty());
    EXPECT_TRUE(photosIn(folder.string()).empty());

    // The folder becomes possible: the next press on the same photo writes it.
    fs::remove(blocker);
    // A failed write does not mark the photo as saved, so this press goes through the whole
    // sequence again, from the folder request to the save call, without a new photo being taken.
    tapAt(screen()->getSaveSprite());
    game.wait(0.3f);
    EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"getSDPictures", "savePrintScreen"}));
    EXPECT_EQ(photosIn(folder.string()).size(), 1u);
    tapAt(screen()->getCloseSprite());
    EXPECT_EQ(screen(), nullptr);
}

// --- the pictures folder ----------------------------------------------------------------------

// Sets environment variables for one test and puts them back.
class Environment {
public:
    void set(const char* name, std::optional<std::string> value) {
        // Only the first change of a name records its old value. The folder test sets
        // XDG_PICTURES_DIR once per case, and recording each time would restore a value of the
        // test's own.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // An empty optional means the variable was not set, which is different from being set
            // to nothing.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests in the same process see the old environment.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PictureFolderTest, DesktopFolderIsInTheUsersPicturesDirectory) {
    // A temporary home keeps the machine's own settings and pictures out of the test.
    const fs::path home = test::makeTempDir("home");
    fs::create_directories(home / ".config");
    struct Case {
        std::optional<std::string> xdgPictures;
        std::optional<std::string> userDirsLine;
        fs::path expected;
    };
    // An absolute path in the variable wins. Otherwise the line in user-dirs.dirs counts if it is
    // absolute or starts with $HOME and names a folder below it; leading blanks and a trailing
    // comment do no harm. In the remaining cases the folder is Pictures in the home directory. So
    // "relative/dir" is passed over for the file's $HOME/Images.
    const Case kCases[] = {
        {std::nullopt, std::nullopt, home / "Pictures/Bento Workshop"},
        {"/srv/photos", std::nullopt, "/srv/photos/Bento Workshop"},
        {std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "Bilder/Bento Workshop"},
        {std::nullopt, "  XDG_PICTURES_DIR=\"/data/Fotos\"  # mine", "/data/Fotos/Bento Workshop"},
        {"relative/dir", "XDG_PICTURES_DIR=\"$HOME/Images\"", home / "Images/Bento Workshop"},
        {std::nullopt, "XDG_PICTURES_DIR=\"$HOME/\"", home / "Pictures/Bento Workshop"},
        {std::nullopt, "XDG_PICTURES_DIR=\"somewhere\"", home / "Pictures/Bento Workshop"},
    };
    Environment env;
    env.set("HOME", home.string());
    // With this unset, the settings file is looked for in .config under the temporary home, where
    // the loop writes it.
    env.set("XDG_CONFIG_HOME", std::nullopt);
    for (const Case& c : kCases) {
        env.set("XDG_PICTURES_DIR", c.xdgPictures);
        // Clears the previous case's file so that its line cannot decide this one. Removing a file
        // that is not there is no error.
        fs::remove(home / ".config/user-dirs.dirs");
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the folder is asked for.
        if (c.userDirsLine)
            std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          << *c.userDirsLine << "\n";
        EXPECT_EQ(fs::path(host::desktopPicturesFolder()), c.expected)
            << c.xdgPictures.value_or("-") << " / " << c.userDirsLine.value_or("-");
    }
    EXPECT_FALSE(fs::exists(home / "Pictures")) << "made only when a photo is taken";
    fs::remove_all(home);
}

TEST(PictureFolderTest, FolderMadeWhenMissingAndEarlierPhotosKept) {
    GameHarness game;  // for the log
    const fs::path dir = fs::path(game.outDir()) / "Pictures" / "Bento Workshop";
    host::PictureFolder folder(dir.string());
    // Asking for a path creates the folder and its missing parent, but not the photo itself.
    const std::string first = folder.nextPhotoPath();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(fs::path(first), dir / "bento-photo-1.png");
    // Photos of an earlier run are there.
    for (const char* name : {"bento-photo-1.png", "bento-photo-2.png", "bento-photo-4.png"})
        std::ofstream(dir / name) << "earlier";
    // A new object stands for a new run of the game and has to find the free numbers from the
    // files. 1 and 2 are taken, so it gives 3; it then passes over 4 and gives 5, although nothing
    // was written as 3, so a number once handed out is not given again.
    host::PictureFolder again(dir.string());
    EXPECT_EQ(fs::path(again.nextPhotoPath()), dir / "bento-photo-3.png");
    EXPECT_EQ(fs::path(again.nextPhotoPath()), dir / "bento-photo-5.png");

    host::PictureFolder none("");
    EXPECT_EQ(none.nextPhotoPath(), "");
    EXPECT_TRUE(game.log().contains("no pictures folder is set"));
}

}  // namespace
