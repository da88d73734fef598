/*
 * Builds a tree of bone nodes, with sprites cut out of one sheet, from a JSON skeleton and a text
 * atlas, and plays keyed animations on it. Loading fills bones_ (rest values and node) and
 * animations_ (key lists that refer to bones by index), and playback only reads them. Each track
 * is a queue whose front entry is the one playing. Every update first moves the tracks' clocks,
 * which may call the completion listener, and then rewrites the bones' transforms from the rest
 * values plus the keys of the front entries. Calls that start or clear a track pose the bones at
 * once, without waiting for the next update.
 */
#include "platform/SkeletonAnimation.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/AssetFile.h"
#include "platform/AssetNumber.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"

namespace eng {

namespace {

using nlohmann::json;

// A picture's place in the sheet, in pixels, with y counted in the sheet's row order.
struct Region {
    int x, y, w, h;
};

bool readText(const std::string& name, std::string& out, std::string& error) {
    std::optional<std::string> text = readAssetFile(assetPath(name), error);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// Parses an atlas; returns the picture file name, or "" on a malformed file.
std::string parseAtlas(const std::string& text, std::map<std::string, Region>& regions, std::string& error) {
    // The first line with a word on it names the picture; each later one is a region. A '#' cuts
    // off the rest of its line, and names end at white space. A region named twice keeps its last
    // place.
    std::istringstream in(text);
    std::string line, picture;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        if (picture.empty()) {
            picture = name;
            continue;
        }
        std::string x, y, w, h, why;
        std::optional<int> rx, ry, rw, rh;
        // Short-circuiting matters here: when a word is missing no number is parsed, so why stays
        // empty and the message has no bracketed reason. A position may be 0, but a size must be
        // at least 1.
        if (!(words >> x >> y >> w >> h) || !(rx = parseAssetInteger(x, 0, INT_MAX, why)) ||
            !(ry = parseAssetInteger(y, 0, INT_MAX, why)) || !(rw = parseAssetInteger(w, 1, INT_MAX, why)) ||
            !(rh = parseAssetInteger(h, 1, INT_MAX, why))) {
            error = "line " + std::to_string(lineNo) + ": expected \"name x y width height\"" +
                    (why.empty() ? "" : " (" + why + ")");
            return "";
        }
        const Region r{*rx, *ry, *rw, *rh};
        regions[name] = r;
    }
    if (picture.empty()) error = "no picture named";
    return picture;
}

// The number under key in a JSON object, or the fallback when the key is absent.
float field(const json& object, const char* key, float fallback, NumberRange range, const std::string& where) {
    // Only an absent key gives the fallback. A key that is present but unreadable or out of range
    // throws, and loadData turns that into a failed load.
    if (!object.contains(key)) return fallback;
    std::string why;
    if (std::optional<float> v = readAssetNumber(object[key], range, why)) return *v;
    throw std::runtime_error(where + ": \"" + key + "\" " + why);
}

float number(const json& value, NumberRange range, const std::string& where) {
    std::string why;
    if (std::optional<float> v = readAssetNumber(value, range, why)) return *v;
    throw std::runtime_error(where + ": " + why);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    auto* s = new SkeletonAnimation();
    s->autorelease();
    s->init();
    // A failed load still returns a node, emptied of whatever had been built, so callers get a
    // skeleton without bones or animations and not null.
    if (!s->load(skeletonFile, atlasFile, scale)) s->forget();
    return s;
}

SkeletonAnimation* SkeletonAnimation::createWithData(const std::string& skeletonText, const std::string& atlasText,
                                                     const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    auto* s = new SkeletonAnimation();
    s->autorelease();
    s->init();
    if (!s->loadData(skeletonText, atlasText, skeletonFile, atlasFile, scale)) s->forget();
    return s;
}

// Loading adds bones to the tree as it reads them, so an error halfway leaves part of a skeleton
// behind. With animations_ empty, startable refuses every name, so no track can be filled
// afterwards.
void SkeletonAnimation::forget() {
    removeAllChildren();
    bones_.clear();
    animations_.clear();
}

bool SkeletonAnimation::load(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::string atlasText, skeletonText, error;
    if (!readText(atlasFile, atlasText, error)) {
        logError("skeleton", "cannot read atlas \"" + atlasFile + "\": " + error);
        return false;
    }
    if (!readText(skeletonFile, skeletonText, error)) {
        logError("skeleton", "cannot read \"" + skeletonFile + "\": " + error);
        return false;
    }
    return loadData(skeletonText, atlasText, skeletonFile, atlasFile, scale);
}

// Returns false after logging the cause, possibly with some bones already attached; the create
// functions then call forget. The scale goes into bone offsets, translate keys and sprites, but
// not into rotations or scale factors: at scale 0.5 a bone with x 40 rests at 20.
bool SkeletonAnimation::loadData(const std::string& skeletonText, const std::string& atlasText,
                                 const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::string error;
    std::map<std::string, Region> regions;
    const std::string pictureName = parseAtlas(atlasText, regions, error);
    if (pictureName.empty()) {
        logError("skeleton", "malformed atlas \"" + atlasFile + "\": " + error);
        return false;
    }
    std::string dir;
    // The picture is looked for beside the atlas: "a/b.txt" naming "c.png" gives "a/c.png".
    if (auto slash = atlasFile.rfind('/'); slash != std::string::npos) dir = atlasFile.substr(0, slash + 1);
    // The sheet comes through the texture cache: decoded ahead with the room's pictures, and
    // decoded once for every visit and for the title and the food choice, which share it.
    RefPtr<Texture> picture(TextureCache::getInstance()->addImage(dir + pictureName));
    if (!picture || picture->getPixelsWide() == 0) {
        logError("skeleton", "atlas \"" + atlasFile + "\" names picture \"" + pictureName +
                                   "\", which cannot be read");
        return false;
    }
    try {
        const json doc = json::parse(skeletonText);
        // Bone name to index in bones_. A name is entered only once its bone is complete, so a
        // parent must come earlier in the list and a bone can't be its own parent.
        std::map<std::string, int> boneIndex;
        for (const json& b : doc.at("bones")) {
            Bone bone;
            bone.name = b.at("name").get<std::string>();
            const std::string where = "bone \"" + bone.name + "\"";
            bone.x = field(b, "x", 0.f, kAnyUnits, where) * scale;
            bone.y = field(b, "y", 0.f, kAnyUnits, where) * scale;
            bone.rotation = field(b, "rotation", 0.f, kAnyDegrees, where);
            bone.scaleX = field(b, "scaleX", 1.f, kAnyScale, where);
            bone.scaleY = field(b, "scaleY", 1.f, kAnyScale, where);
            int z = 0;
            if (b.contains("z")) {
                std::string why;
                const std::optional<int> order = readAssetInteger(b["z"], -100000, 100000, why);
                if (!order) throw std::runtime_error(where + ": \"z\" " + why);
                z = *order;
            }
            if (boneIndex.count(bone.name)) throw std::runtime_error("bone \"" + bone.name + "\" named twice");
            // A bone without a parent hangs directly under the skeleton node.
            Node* parent = this;
            if (b.contains("parent")) {
                auto it = boneIndex.find(b["parent"].get<std::string>());
                if (it == boneIndex.end())
                    throw std::runtime_error("bone \"" + bone.name + "\" names an unknown (or later) parent");
                parent = bones_[it->second].node;
            }
            bone.node = Node::create();
            parent->addChild(bone.node, z);
            if (b.contains("region")) {
                const std::string regionName = b["region"].get<std::string>();
                auto r = regions.find(regionName);
                if (r == regions.end()) throw std::runtime_error("bone \"" + bone.name + "\": no region \"" + regionName + "\"");
                const Region& rg = r->second;
                const int sheetWide = picture->getPixelsWide();
                // Each number may be as large as INT_MAX, so the sums are done in 64 bits; in int,
                // 2147483647 + 1 would overflow and could pass the test.
                if (static_cast<long long>(rg.x) + rg.w > sheetWide ||
                    static_cast<long long>(rg.y) + rg.h > picture->getPixelsHigh())
                    throw std::runtime_error("region \"" + regionName + "\" lies outside the picture");
                // Each region gets a texture of its own, copied row by row. Source rows are
                // sheetWide apart: with a sheet 64 wide, a region at x 10, y 2 starts at pixel 2 *
                // 64 + 10 = 138.
                std::vector<uint32_t> pixels(static_cast<std::size_t>(rg.w) * rg.h);
                for (int row = 0; row < rg.h; ++row)
                    std::copy_n(picture->data() + static_cast<std::size_t>(rg.y + row) * sheetWide + rg.x,
                                static_cast<std::size_t>(rg.w), pixels.data() + static_cast<std::size_t>(row) * rg.w);
                RefPtr<Texture> texture(Texture::createPremultiplied(std::move(pixels), rg.w, rg.h));
                Sprite* sprite = Sprite::createWithTexture(texture.get());
                // The scale sits on the sprite and not on the bone: applyPose overwrites the
                // bone's scale, and a bone's scale would also be inherited by its child bones,
                // whose offsets are already scaled.
                sprite->setScale(scale);
                sprite->setName(regionName);
                bone.node->addChild(sprite);
            }
            bone.node->setName(bone.name);
            // The index is taken before the push, so it is the place the bone is about to get.
            boneIndex[bone.name] = static_cast<int>(bones_.size());
            bones_.push_back(bone);
        }
        if (doc.contains("animations")) {
            for (auto it = doc["animations"].begin(); it != doc["animations"].end(); ++it) {
                Animation anim;
                const std::string where = "animation \"" + it.key() + "\"";
                anim.duration = number(it.value().at("duration"), kAnySeconds, where + ": duration");
                // Written as a negated comparison so that a NaN duration is refused too.
                if (!(anim.duration >= 0.f)) throw std::runtime_error("animation \"" + it.key() + "\": negative duration");
                for (const json& tl : it.value().value("timelines", json::array())) {
                    Timeline t;
                    auto b = boneIndex.find(tl.at("bone").get<std::string>());
                    if (b == boneIndex.end()) throw std::runtime_error("animation \"" + it.key() + "\" keys an unknown bone");
                    t.bone = b->second;
                    // Reads one channel of a timeline; a missing channel leaves its list empty,
                    // and the bone then keeps its rest value there. A key is its time followed by
                    // one or two values, which are multiplied by mul: at scale 2 the translate key
                    // [0.5, 10, -4] becomes time 0.5, a 20, b -8.
                    auto keys = [&](const char* what, std::vector<Key>& out, std::size_t values, float mul,
                                    NumberRange range) {
                        for (const json& k : tl.value(what, json::array())) {
                            if (!k.is_array() || k.size() != values + 1)
                                throw std::runtime_error("animation \"" + it.key() + "\": a " + what + " key has " +
                                                         std::to_string(values + 1) + " numbers");
                            Key key{number(k[0], kAnySeconds, where + ": a key time"),
                                    number(k[1], range, where + ": a " + what + " key") * mul,
                                    values > 1 ? number(k[2], range, where + ": a " + what + " key") * mul : 0.f};
                            // applyPose searches the keys in time order. Equal times are allowed
                            // and make a jump.
                            if (!out.empty() && key.time < out.back().time)
                                throw std::runtime_error("animation \"" + it.key() + "\": keys out of time order");
                            out.push_back(key);
                        }
                    };
                    keys("rotate", t.rotate, 1, 1.f, kAnyDegrees);
                    keys("translate", t.translate, 2, scale, kAnyUnits);
                    keys("scale", t.scale, 2, 1.f, kAnyScale);
                    anim.timelines.push_back(std::move(t));
                }
                animations_[it.key()] = std::move(anim);
            }
        }
    } catch (const std::exception& e) {
        logError("skeleton", "malformed \"" + skeletonFile + "\": " + e.what());
        return false;
    }
    // The new nodes have no transforms of their own yet; this puts them in the rest pose.
    applyPose();
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Checked before anything enters a track, so that applyPose, whose lookup throws on an unknown
// name, finds every entry's animation.
bool SkeletonAnimation::startable(const std::string& name) const {
    if (animations_.count(name)) return true;
    logWarning("skeleton", "no animation \"" + name + "\"");
    return false;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!startable(name)) return false;
    Track& t = tracks_[track];
    t.entries.clear();
    // Tells an advanceTrack that is in the middle of a listener call that its entries are gone.
    ++t.generation;
    Entry e;
    e.name = name;
    e.loop = loop;
    e.started = true;
    t.entries.push_back(e);
    applyPose();
    return true;
}

// Queues behind what the track holds. The delay counts from when the entry reaches the front, and
// a negative one is taken as 0. The generation stays as it is, so an entry added by a listener can
// still follow within the same frame.
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!startable(name)) return false;
    Track& t = tracks_[track];
    Entry e;
    e.name = name;
    e.loop = loop;
    e.delay = std::max(0.f, delay);
    e.started = false;
    t.entries.push_back(e);
    // Only an entry that finds the track empty and has no delay starts here; the others are
    // started by advanceTrack.
    if (t.entries.size() == 1 && e.delay == 0.f) {
        t.entries.front().started = true;
        applyPose();
    }
    return true;
}

// The track is emptied but stays in the map, because a listener may call this while advanceTrack
// holds a reference to it.
void SkeletonAnimation::clearTrack(int track) {
    if (auto it = tracks_.find(track); it != tracks_.end()) {
        it->second.entries.clear();
        ++it->second.generation;
    }
    applyPose();
}

void SkeletonAnimation::clearTracks() {
    for (auto& [index, t] : tracks_) {
        t.entries.clear();
        ++t.generation;
    }
    applyPose();
}

std::string SkeletonAnimation::getCurrentAnimation(int track) const {
    auto it = tracks_.find(track);
    // An entry still waiting out its delay gives an empty name, while a finished one-shot at the
    // front is still reported.
    if (it == tracks_.end() || it->second.entries.empty() || !it->second.entries.front().started) return {};
    return it->second.entries.front().name;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? 0.f : it->second.duration;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, a] : animations_) names.push_back(name);
    return names;
}

Node* SkeletonAnimation::findBone(const std::string& name) const {
    for (const Bone& b : bones_)
        if (b.name == name) return b.node;
    return nullptr;
}

// A track counts as playing while its front entry waits or runs, or while anything is queued
// behind it. A lone finished one-shot does not count.
bool SkeletonAnimation::isPlaying() const {
    for (const auto& [index, t] : tracks_)
        if (!t.entries.empty() && (!t.entries.front().completed || t.entries.size() > 1)) return true;
    return false;
}

void SkeletonAnimation::update(float dt) {
    // The indexes are collected first, so a track that a listener adds during the loop is not
    // advanced by this frame's dt.
    std::vector<int> indexes;
    for (const auto& [index, t] : tracks_) indexes.push_back(index);
    for (int index : indexes) advanceTrack(index, dt);
    applyPose();
}

// Spends dt on the front entry and hands what is left to the next one. Example: a one-shot of
// length 1 at time 0.9 with dt 0.3 reaches 1.2, is held at 1 and reported; a queued entry with
// delay 0.05 then starts and stands at 0.15.
void SkeletonAnimation::advanceTrack(int index, float dt) {
    Track& t = tracks_[index];  // map nodes stay put while listeners add tracks
    float remaining = std::max(0.f, dt);
    // Bounded so that zero-length animations can't spin for ever within one frame.
    for (int guard = 0; guard < 64 && !t.entries.empty(); ++guard) {
        Entry& e = t.entries.front();
        if (!e.started) {
            // While the delay runs the entry is not started, so applyPose skips this track and its
            // bones show their rest pose unless another track keys them.
            if (e.delay > remaining) {
                e.delay -= remaining;
                return;
            }
            remaining -= e.delay;
            e.delay = 0.f;
            e.started = true;
            e.time = 0.f;
        }
        const float duration = animations_[e.name].duration;
        if (e.completed) {  // a finished one-shot holds its last pose until something follows
            if (t.entries.size() < 2) return;
            t.entries.pop_front();
            continue;
        }
        // All the time left goes into the entry; whatever exceeds the duration is taken back
        // below. Landing exactly on the duration ends the pass.
        e.time += remaining;
        remaining = 0.f;
        if (e.time < duration) return;
        // One pass is over (a long frame may hold several passes of a loop: each one counts).
        const float over = e.time - duration;
        // Copied because the listener may clear the track, which destroys the entry that e refers
        // to.
        const std::string name = e.name;
        if (e.loop) {
            e.time = over;
        } else {
            e.time = duration;
            e.completed = true;
        }
        const unsigned generation = t.generation;
        if (completeListener_) {
            // A copy: the listener may set a new listener while it runs.
            const CompleteListener listener = completeListener_;
            listener(index, name);
        }
        // The listener replaced or cleared the track: the new entries start from now.
        if (t.generation != generation || t.entries.empty()) return;
        // A queued entry also ends a loop, but only when the current pass is over.
        if (t.entries.size() > 1) {
            // Something is queued (perhaps by the listener): it follows with the time left over.
            t.entries.pop_front();
            remaining = over;
            continue;
        }
        // Fetched again, since the listener may have changed the queue. A loop of length 0 stops
        // here after one report per update, as it could never use up its time.
        Entry& still = t.entries.front();
        if (!still.loop || duration <= 0.f) return;
        // Further whole passes within this frame.
        remaining = 0.f;
        if (still.time < duration) return;
        // The surplus is fed back through the loop to report each pass. Example: length 0.5, time
        // 0.4, dt 1.2 gives 1.6, then 1.1, 0.6 and 0.1, with three listener calls.
        remaining = still.time;
        still.time = 0.f;
    }
}

// Every bone goes back to its rest values first, so one that is no longer keyed doesn't keep an
// old pose. Tracks are then laid over it; where two key the same channel of a bone, the one
// visited later replaces the other, as both start from the rest value.
void SkeletonAnimation::applyPose() {
    for (Bone& b : bones_) {
        b.node->setPosition(b.x, b.y);
        b.node->setRotation(b.rotation);
        b.node->setScale(b.scaleX, b.scaleY);
    }
    // Samples a key list, holding the first key before its time and the last one after its time;
    // false means no keys. Values between are blended as plain numbers: 0 at time 0 and 30 at time
    // 1 give 7.5 at 0.25, and a rotation from 350 to 10 passes through 180.
    auto at = [](const std::vector<Key>& keys, float time, float& a, float& b) {
        if (keys.empty()) return false;
        if (time <= keys.front().time) {
            a = keys.front().a, b = keys.front().b;
        } else if (time >= keys.back().time) {
            a = keys.back().a, b = keys.back().b;
        } else {
            // Past the two tests above, time lies strictly between the first and last key, so the
            // search starts at the second and stops before the end. Of two keys at the same time,
            // the first is reached at that moment and the second applies just after it.
            std::size_t i = 1;
            while (keys[i].time < time) ++i;
            const Key& k0 = keys[i - 1];
            const Key& k1 = keys[i];
            const float span = k1.time - k0.time;
            const float f = span > 0.f ? (time - k0.time) / span : 1.f;
            a = k0.a + (k1.a - k0.a) * f;
            b = k0.b + (k1.b - k0.b) * f;
        }
        return true;
    };
    for (const auto& [index, t] : tracks_) {
        if (t.entries.empty() || !t.entries.front().started) continue;
        const Entry& e = t.entries.front();
        const Animation& anim = animations_.at(e.name);
        for (const Timeline& tl : anim.timelines) {
            Bone& bone = bones_[tl.bone];
            float a = 0, b = 0;
            // Rotation and translation keys are added to the rest value, scale keys multiply it: a
            // rest scale of 2 with a key of 1.5 gives 3.
            if (at(tl.rotate, e.time, a, b)) bone.node->setRotation(bone.rotation + a);
            if (at(tl.translate, e.time, a, b)) bone.node->setPosition(bone.x + a, bone.y + b);
            if (at(tl.scale, e.time, a, b)) bone.node->setScale(bone.scaleX * a, bone.scaleY * b);
        }
    }
}

}  // namespace eng
