// Textures loaded from the asset folder, kept by file name so each picture is decoded once and
// rooms that show the same file share it.
//
// Pictures no node holds any more stay cached as a reserve, so that going back to a room decodes
// nothing; at every scene switch the reserve is cut to its budget, the pictures out of use the
// longest going first.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <unordered_set>

#include "platform/Ref.h"
#include "platform/Texture.h"

namespace eng {

class Image;
class PictureLoader;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The folder that asset names are relative to (empty: the working directory).
    static void setAssetRoot(const std::string& dir);
    static const std::string& getAssetRoot();
    // The path of an asset name inside the asset folder; absolute paths are kept as they are.
    static std::string fullPath(const std::string& name);

    // The cached texture for the name, loading it on first use. A missing or undecodable file gives
    // nullptr; the failure is logged once per name (later calls fail quietly until removeAll).
    Texture* addImage(const std::string& name);
    // Caches a texture made from a decoded picture under the key (replacing an older one).
    Texture* addImage(const Image& image, const std::string& key);
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAll();
    std::size_t size() const { return textures_.size(); }

    // The reserve of pictures nothing holds: at most this many bytes of pixels (96 MB to begin with,
    // two thirds of all the game's pictures, so that going back to a room decodes nothing again).
    void setUnusedBudget(std::size_t bytes) { unusedBudget_ = bytes; }
    std::size_t getUnusedBudget() const { return unusedBudget_; }
    // Cuts the reserve to its budget; the director calls it when a scene has replaced another.
    void trimUnused();
    // Bytes of pixels of the pictures nothing but the cache holds.
    std::size_t unusedBytes() const;
    // Bytes of pixels of every cached picture.
    std::size_t pixelBytes() const;

    // Pictures decoded from files, and released by trimUnused, since start-up (what each room
    // switch costs).
    std::size_t decodedCount() const { return decoded_; }
    std::size_t releasedCount() const { return released_; }

    // Decoding ahead: the pictures named are decoded before they are asked for (those cached
    // already are left alone), on threads of their own or, with none, in slices by decodeAhead.
    // addImage takes a picture decoded ahead as if it had decoded it then, so what the game sees
    // does not depend on how far ahead decoding got. Nothing is decoded ahead while a test
    // watches asset reads. Pictures not asked for by the next scene switch are forgotten.
    void prefetch(const std::vector<std::string>& names);
    // With no decoding threads: decodes pictures asked for ahead for about this long; the director
    // calls it every frame.
    void decodeAhead(double milliseconds);
    // Decoding threads (0: slices on the game's thread; below 0: what the machine has to spare,
    // the default).
    void setDecodeThreads(int threads);
    int decodeThreads();
    // Pictures asked for ahead and not taken yet.
    std::size_t prefetchPending() const;
    // Pictures taken decoded ahead since start-up (counted in decodedCount too).
    std::size_t decodedAheadCount() const { return decodedAhead_; }
    // Off: prefetch asks for nothing (to compare with and without).
    void setDecodingAhead(bool on) { decodingAhead_ = on; }

private:
    TextureCache();
    ~TextureCache();
    PictureLoader& loader();
    struct Entry {
        RefPtr<Texture> texture;
        unsigned long lastUse = 0;  // when it was last asked for, or held at a trim
    };
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> failed_;
    std::size_t decoded_ = 0, released_ = 0, decodedAhead_ = 0;
    bool decodingAhead_ = true;
    std::size_t unusedBudget_ = 96u << 20;
    unsigned long clock_ = 0;  // counts requests and trims
    std::unique_ptr<PictureLoader> loader_;
};

// Full path of an asset file name (see TextureCache::fullPath).
std::string assetPath(const std::string& name);

}  // namespace eng
