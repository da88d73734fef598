/*
 * Turns a JSON layout into a node tree and fits it to the window. getNodeReaderFile has the text
 * read, parsed and built recursively from its "root" entry, then scales and places the result. A
 * file that cannot be read or parsed, or whose content fails a check, is logged and replaced by an
 * empty root. The content checks report through LayoutError, so one bad value discards the whole
 * layout and not just its node.
 */
#include "framework/GameReaderManager.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/GameOther.h"
#include "platform/AssetFile.h"
#include "platform/AssetNumber.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

using nlohmann::json;

namespace {

const char* const kLogTag = "layout";

// A layout whose JSON is valid but whose content is not a node tree.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length test comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The reader explains a refusal in error; this adds the place in the tree and the key, so the log
// line points at the value to correct.
float number(const json& v, const std::string& where, const char* key, eng::NumberRange range) {
    std::string error;
    if (std::optional<float> n = eng::readAssetNumber(v, range, error)) return *n;
    throw LayoutError(where + ": \"" + key + "\" " + error);
}

eng::Vec2 pair(const json& v, const std::string& where, const char* key, eng::NumberRange range) {
    // The length must be exact: [1, 2, 3] is refused and not cut to two numbers.
    if (!v.is_array() || v.size() != 2) throw LayoutError(where + ": \"" + key + "\" is not a pair of numbers");
    return {number(v[0], where, key, range), number(v[1], where, key, range)};
}

int integer(const json& v, const std::string& where, const char* key, int lo, int hi) {
    std::string error;
    if (std::optional<int> n = eng::readAssetInteger(v, lo, hi, error)) return *n;
    throw LayoutError(where + ": \"" + key + "\" " + error);
}

bool flag(const json& v, const std::string& where, const char* key) {
    if (!v.is_boolean()) throw LayoutError(where + ": \"" + key + "\" is not true or false");
    return v.get<bool>();
}

eng::Color4B colour(const json& v, const std::string& where) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        throw LayoutError(where + ": \"color\" is not [r, g, b] or [r, g, b, a]");
    // Alpha starts at 255, so a three-part colour such as [255, 0, 0] comes out opaque.
    eng::Color4B c{0, 0, 0, 255};
    uint8_t* parts[] = {&c.r, &c.g, &c.b, &c.a};
    // The limits 0 to 255 are applied before the cast, which would otherwise wrap a value such as
    // 256 to 0.
    for (std::size_t i = 0; i < v.size(); ++i) *parts[i] = static_cast<uint8_t>(integer(v[i], where, "color", 0, 255));
    return c;
}

// Builds one node and its subtree. Nodes are autoreleased as they are made, so a tree abandoned
// half-way by an error is freed with the frame's pool.
eng::Node* buildNode(const json& d, const std::string& where, int depth) {
    if (!d.is_object()) throw LayoutError(where + ": a node is not an object");
    // The root has depth 0, so 64 levels may lie below it. The limit turns runaway nesting into a
    // logged error before the recursion can exhaust the stack.
    if (depth > 64) throw LayoutError(where + ": nodes nested too deep");
    // An explicit "type" wins. Without one, an entry with a "file" is a sprite and any other a
    // plain node.
    std::string type = "node";
    if (d.contains("type")) {
        if (!d["type"].is_string()) throw LayoutError(where + ": \"type\" is not text");
        type = d["type"].get<std::string>();
    } else if (d.contains("file")) {
        type = "sprite";
    }
    std::string name;
    if (d.contains("name")) {
        if (!d["name"].is_string()) throw LayoutError(where + ": \"name\" is not text");
        name = d["name"].get<std::string>();
    }
    // The path grows with the recursion and serves the error texts: an unnamed sprite at index 2
    // under a root named "bg" is reported as "/bg[2]/sprite".
    const std::string here = where + "/" + (name.empty() ? type : name);

    eng::Node* node = nullptr;
    eng::Sprite* sprite = nullptr;
    if (type == "sprite") {
        if (!d.contains("file") || !d["file"].is_string()) throw LayoutError(here + ": a sprite has no picture file");
        // A missing picture gives a sprite without texture; the texture cache logs it.
        sprite = eng::Sprite::create(d["file"].get<std::string>());
        node = sprite;
    } else if (type == "layer") {
        eng::Color4B fill = d.contains("color") ? colour(d["color"], here) : eng::Color4B{255, 255, 255, 255};
        // The layer starts at 0 x 0 and gets its extent from "size" further down. Its "color" is
        // used up here, alpha included, which is why the later colour step passes layers by.
        node = eng::LayerColor::create(fill, 0, 0);
        node->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        // Layers by default ignore their anchor when placed. Turning that off makes "position" and
        // "anchor" work as they do for the other nodes.
        node->setIgnoreAnchorPointForPosition(false);
    } else if (type == "node") {
        node = eng::Node::create();
    } else {
        throw LayoutError(here + ": unknown node type \"" + type + "\"");
    }

    node->setName(name);
    if (d.contains("tag")) node->setTag(integer(d["tag"], here, "tag", INT32_MIN, INT32_MAX));
    if (d.contains("position")) node->setPosition(pair(d["position"], here, "position", eng::kAnyUnits));
    if (d.contains("anchor")) node->setAnchorPoint(pair(d["anchor"], here, "anchor", eng::kAnyScale));
    // A sprite's size comes from its picture, so a "size" given for one is ignored.
    if (d.contains("size") && !sprite) {
        eng::Vec2 s = pair(d["size"], here, "size", eng::kAnyUnits);
        node->setContentSize({s.x, s.y});
    }
    if (d.contains("scale")) {
        // Both forms are accepted: [1, 0.5] scales the axes apart, 0.5 scales both alike.
        if (d["scale"].is_array()) {
            eng::Vec2 s = pair(d["scale"], here, "scale", eng::kAnyScale);
            node->setScale(s.x, s.y);
        } else {
            node->setScale(number(d["scale"], here, "scale", eng::kAnyScale));
        }
    }
    if (d.contains("rotation")) node->setRotation(number(d["rotation"], here, "rotation", eng::kAnyDegrees));
    if (d.contains("visible")) node->setVisible(flag(d["visible"], here, "visible"));
    if (d.contains("opacity")) node->setOpacity(static_cast<uint8_t>(integer(d["opacity"], here, "opacity", 0, 255)));
    if (d.contains("color") && type != "layer") {
        // colour() would also take four parts, but setColor has no use for alpha, so a fourth part
        // is refused here; "opacity" is the key for that.
        if (!d["color"].is_array() || d["color"].size() != 3) throw LayoutError(here + ": \"color\" is not [r, g, b]");
        eng::Color4B c = colour(d["color"], here);
        node->setColor({c.r, c.g, c.b});
    }
    if (sprite) {
        if (d.contains("flipX")) sprite->setFlippedX(flag(d["flipX"], here, "flipX"));
        if (d.contains("flipY")) sprite->setFlippedY(flag(d["flipY"], here, "flipY"));
    }
    if (d.contains("children")) {
        const json& children = d["children"];
        if (!children.is_array()) throw LayoutError(here + ": \"children\" is not a list");
        for (std::size_t i = 0; i < children.size(); ++i) {
            const json& c = children[i];
            int z = 0;
            // The z is written in the child's entry but read here, since addChild needs it. An
            // entry that is no object is left for buildNode to reject.
            if (c.is_object() && c.contains("z")) z = integer(c["z"], here, "z", INT32_MIN, INT32_MAX);
            node->addChild(buildNode(c, here + "[" + std::to_string(i) + "]", depth + 1), z);
        }
    }
    return node;
}

// "line L, column C (byte B)" for a parse error's byte count. The parser counts the byte it
// stopped on from 1; a text cut short stops one past its end.
std::string textPlace(const std::string& text, std::size_t byte) {
    const std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " + std::to_string(byte) +
           ")";
}

// An empty root of the design size, so a failed layout still places like a real one.
eng::Node* emptyRoot() {
    eng::Node* node = eng::Node::create();
    node->setContentSize({GameOther::kDesignWidth, GameOther::kDesignHeight});
    return node;
}

}  // namespace

std::string GameReaderManager::getLayoutPath(const std::string& file) {
    // "room.csb" becomes "layouts/room.json"; a name with another ending is used as it stands.
    if (endsWith(file, ".csb")) return "layouts/" + file.substr(0, file.size() - 4) + ".json";
    return file;
}

eng::Node* GameReaderManager::loadLayout(const std::string& file) {
    const std::string path = eng::assetPath(getLayoutPath(file));
    std::string error;
    const std::optional<std::string> text = eng::readAssetFile(path, error);
    // The test for a missing file compares the reader's exact wording. If that wording changes,
    // only the log text differs; the empty root is returned either way.
    if (!text) {
        eng::logError(kLogTag, "layout \"" + file + "\" " +
                                   (error == "no such file" ? std::string("not found") : "cannot be read: " + error) +
                                   " (" + path + ")");
        return emptyRoot();
    }
    return parseLayout(*text, file, path);
}

eng::Node* GameReaderManager::parseLayout(const std::string& text, const std::string& file, const std::string& path) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        eng::logError(kLogTag, "layout \"" + file + "\" is not valid JSON at " + textPlace(text, e.byte) + " (" +
                                   path + ")");
        return emptyRoot();
    } catch (const json::exception& e) {
        // A number too large for a double, for one.
        eng::logError(kLogTag, "layout \"" + file + "\" is not valid JSON: " + e.what() + " (" + path + ")");
        return emptyRoot();
    }
    try {
        if (!doc.is_object() || !doc.contains("root")) throw LayoutError("no \"root\" node");
        eng::Node* root = buildNode(doc["root"], "", 0);
        // Without a size of its own the root gets the design frame, which the middle anchor set by
        // getNodeReaderFile needs to centre the layout. buildNode has already proved that the
        // entry is an object.
        if (!doc["root"].contains("size")) root->setContentSize({GameOther::kDesignWidth, GameOther::kDesignHeight});
        return root;
    } catch (const LayoutError& e) {
        eng::logError(kLogTag, "layout \"" + file + "\" is malformed: " + e.what() + " (" + path + ")");
        return emptyRoot();
    }
}

eng::Node* GameReaderManager::getNodeReaderFile(const std::string& file, const std::string& anchorMode, int scaleMode) {
    eng::Node* root = loadLayout(file);
    // The small scale is preset, so mode 0 and unknown modes share it. A 1080 x 1920 window gives
    // 1.40625 for modes 0 and 2, and 1.875 for mode 1.
    float scale = GameOther::getWindowSmallScale();
    switch (scaleMode) {
        case 0:
            break;
        case 1:
            scale = GameOther::getWindowBigScale();
            break;
        case 2:
            scale = GameOther::getWindwoWidthScale();
            break;
        default:
            eng::logWarning(kLogTag, "layout \"" + file + "\": unknown scale mode " + std::to_string(scaleMode) +
                                         ", using the small scale");
    }
    // From here on the root's scale, anchor and position from the file are overwritten; those of
    // its descendants stay.
    root->setScale(scale);
    root->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    const eng::Size& win = eng::Director::getInstance()->getWinSize();
    // With a 1080 x 1920 window and mode 0 the root's centre goes to 1.40625 * 1024 / 2 = 720,
    // which puts its lower edge at 0. Centred, it would sit at 960 and leave 240 units free below.
    if (anchorMode == "bottom") {
        // The scale is set first: a 1024-unit-high root then stands on the window's lower edge.
        root->setPosition(win.width * 0.5f, root->getScaleY() * GameOther::kDesignHeight * 0.5f);
    } else {
        if (anchorMode != "center")
            eng::logWarning(kLogTag, "layout \"" + file + "\": unknown anchor mode \"" + anchorMode +
                                         "\", using \"center\"");
        root->setPosition(win.width * 0.5f, win.height * 0.5f);
    }
    return root;
}

// Null in gives null out, so lookups can be chained and checked once at the end.
eng::Node* GameReaderManager::getNodeFromParent(eng::Node* node, const std::string& name) {
    return node ? node->getChildByName(name) : nullptr;
}

eng::Sprite* GameReaderManager::getSpriteFromParent(eng::Node* node, const std::string& name) {
    // The cast gives null both for a missing name and for a node that is no sprite, so the caller
    // cannot tell the two apart.
    return dynamic_cast<eng::Sprite*>(getNodeFromParent(node, name));
}
