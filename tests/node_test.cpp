#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/Scene.h"

using namespace eng;

namespace {

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(NodeTest, RotatedScaledAnchoredChildMapsBothWays) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise: the content's +x points down the screen
    child->setScale(1.f, 3.f);
    parent->addChild(child);

    // Anchor (20, 10) sits at parent (10, 10) = world (120, 220).
    expectNear(child->convertToWorldSpace({20, 10}), {120, 220});
    // One unit along content +x goes down by 1 in the parent, 2 in the world.
    expectNear(child->convertToWorldSpace({21, 10}), {120, 218});
    // One unit along content +y is scaled by 3 and turned to point right: +6 in the world.
    expectNear(child->convertToWorldSpace({20, 11}), {126, 220});
    for (Vec2 p : {Vec2(0, 0), Vec2(40, 20), Vec2(-7.5f, 3.25f)})
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
    expectNear(child->convertToNodeSpaceAR({120, 220}), {0, 0});
}

TEST_F(NodeTest, BoundingBoxOfTurnedNode) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setRotation(90);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.size.width, 20, 1e-3);
    EXPECT_NEAR(r.size.height, 40, 1e-3);
    EXPECT_NEAR(r.getMidX(), 100, 1e-3);
}

TEST_F(NodeTest, ChildrenKeepZOrderThenInsertionOrder) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 1, "a");
    root->addChild(b, 0, "b");
    root->addChild(c, 1, "c");
    root->addChild(d, -1, "d");
    std::vector<std::string> names;
    for (Node* n : root->getChildren()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(root->getChildByName("c"), c);
    a->setLocalZOrder(1);  // moving to the same z puts it after its equals
    EXPECT_EQ(root->getChildren().back(), a);
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor({255, 128, 0});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
}

}  // namespace
