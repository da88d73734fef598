// Every reader of asset files, handed a name that is a folder, an endless device or a file far too
// large for an asset: one log line naming it, and the reader goes on as for a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/GameReaderManager.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/ParticleSystem.h"
#include "platform/SkeletonAnimation.h"
#include "platform/TextureCache.h"
#include "tests/support/EngineStage.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

class AssetFileTest : public test::EngineStage {};

TEST_F(AssetFileTest, FoldersDevicesAndHugeFilesAreRefusedByEveryReader) {
    const fs::path dir = test::makeTempDir("asset-file");
    fs::create_directories(dir / "folder.png");
    fs::create_directories(dir / "layouts" / "folder.json");
    {
        std::ofstream(dir / "huge.png");
    }
    fs::resize_file(dir / "huge.png", 200u << 20);  // sparse: no disk is used
    eng::TextureCache::setAssetRoot(dir.string());
    const std::string names[] = {"folder.png", "huge.png", "/dev/zero"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        {
            eng::LogCapture log;
            eng::Image image;
            EXPECT_FALSE(image.initWithFile(eng::assetPath(name)));
            EXPECT_EQ(log.count(name), 1u);
        }
        {
            eng::LogCapture log;
            eng::ParticleSystem* p = eng::ParticleSystem::create(name);
            EXPECT_FALSE(p->isActive());
            EXPECT_EQ(log.count(name), 1u);
        }
        {
            eng::LogCapture log;
            eng::SkeletonAnimation* s = eng::SkeletonAnimation::createWithJsonFile(name, name);
            EXPECT_EQ(s->getChildrenCount(), 0u);
            EXPECT_EQ(log.count(name), 1u);
        }
    }
    eng::LogCapture log;
    eng::Node* root = GameReaderManager::loadLayout("folder.csb");
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("folder.csb"), 1u);
}

}  // namespace
