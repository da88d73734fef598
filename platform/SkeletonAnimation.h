// A small skeletal animation runtime. A skeleton file (JSON) names bones in a tree, each with a
// setup pose and optionally a picture region; its atlas (text) cuts those regions out of one
// picture. Named animations key bone rotation, offset and scale over time; they play on tracks,
// one at a time per track, with a queue behind the current one and a completion listener.
//
// Skeleton file:
//   {"bones": [{"name": "root"},
//              {"name": "head", "parent": "root", "x": 0, "y": 120, "rotation": 0,
//               "scaleX": 1, "scaleY": 1, "region": "head", "z": 1}],
//    "animations": {"nod": {"duration": 1.0, "timelines": [
//        {"bone": "head", "rotate": [[0, 0], [0.5, 10], [1, 0]],
//         "translate": [[0, 0, 0], [0.5, 0, 8], [1, 0, 0]], "scale": [[0, 1, 1], [1, 1, 1]]}]}}}
//   Rotation is in degrees, clockwise like every node; keys are [time, value...] in time order
//   and are interpolated linearly. A region is drawn centred on its bone. Numbers must be finite:
//   offsets ±1e6, angles ±1e6, scales ±1000, times ±1e6 s, "z" a whole number within ±100000.
// Atlas file:
//   first line: the picture file name (beside the atlas); then one region per line:
//   "name x y width height" in pixels from the picture's top-left corner. '#' starts a comment.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace eng {

class SkeletonAnimation : public Node {
public:
    using CompleteListener = std::function<void(int track, const std::string& animation)>;

    // Never nullptr: a skeleton or atlas that can't be read gives an empty skeleton (nothing
    // drawn, no animations) and one log line naming the file.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale = 1.f);
    // The same from the files' texts; the names are for the log, and the atlas's picture is
    // looked for beside atlasFile.
    static SkeletonAnimation* createWithData(const std::string& skeletonText, const std::string& atlasText,
                                             const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.f);

    // Starts the animation on the track at once, dropping what the track played or had queued.
    // An unknown name logs a warning and leaves the track as it was; returns whether it started.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues the animation behind the track's last entry: it starts when that entry completes (at
    // the end of its current pass when it loops), plus the delay. On an idle track it starts after
    // the delay.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();

    // Called each time an animation reaches its end (every pass of a looping one). The listener
    // may start or queue animations.
    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }

    // Name of the animation the track plays now (empty when idle or still waiting for a delay).
    std::string getCurrentAnimation(int track) const;
    bool hasAnimation(const std::string& name) const { return animations_.count(name) != 0; }
    // Some track plays or waits to play an animation (a finished one-shot holding its pose does not).
    bool isPlaying() const;
    float getAnimationDuration(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;
    // The bone's node (its pose follows the animations), or nullptr.
    Node* findBone(const std::string& name) const;

    // Advances every track; runs by itself while the skeleton is on the stage.
    void update(float dt) override;
    void onEnter() override;

protected:
    SkeletonAnimation() = default;

private:
    struct Key {
        float time;
        float a, b;
    };
    struct Timeline {
        int bone = -1;
        std::vector<Key> rotate, translate, scale;
    };
    struct Animation {
        float duration = 0.f;
        std::vector<Timeline> timelines;
    };
    struct Bone {
        std::string name;
        Node* node = nullptr;  // a child of its parent bone's node, or of the skeleton
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct Entry {
        std::string name;
        bool loop = false;
        float delay = 0.f;  // time still to wait before it starts
        float time = 0.f;
        bool started = false;
        bool completed = false;
    };
    struct Track {
        std::deque<Entry> entries;  // front = the one playing (or waiting)
        unsigned generation = 0;     // bumped when the track is set or cleared
    };

    bool load(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool loadData(const std::string& skeletonText, const std::string& atlasText, const std::string& skeletonFile,
                  const std::string& atlasFile, float scale);
    // Drops what a failed load made: an empty skeleton.
    void forget();
    bool startable(const std::string& name) const;
    void advanceTrack(int index, float dt);
    void applyPose();

    std::vector<Bone> bones_;
    std::map<std::string, Animation> animations_;
    std::map<int, Track> tracks_;
    CompleteListener completeListener_;
};

}  // namespace eng
