// Textures loaded from the asset folder, kept by file name so each picture is decoded once and
// rooms that show the same file share it.
//
// Pictures no node holds any more stay cached as a reserve, so that going back to a room decodes
// nothing; at every scene switch the reserve is cut to its budget, the pictures out of use the
// longest going first.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Ref.h"
#include "platform/Texture.h"

namespace eng {

class Image;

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

private:
    TextureCache() = default;
    struct Entry {
        RefPtr<Texture> texture;
        unsigned long lastUse = 0;  // when it was last asked for, or held at a trim
    };
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> failed_;
    std::size_t decoded_ = 0, released_ = 0;
    std::size_t unusedBudget_ = 96u << 20;
    unsigned long clock_ = 0;  // counts requests and trims
};

// Full path of an asset file name (see TextureCache::fullPath).
std::string assetPath(const std::string& name);

}  // namespace eng
