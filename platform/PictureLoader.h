// Decodes pictures before they are asked for: while the loading picture is up, the pictures of the
// next room are read, decoded and premultiplied on threads of their own where the machine has
// them, else a slice at a time on the game's thread between frames. Nothing decoded ahead is seen
// by the game until the texture cache takes it, at the moment it would have decoded the file
// itself, so the game runs the same however far ahead the loader got.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Texture.h"

namespace eng {

class PictureLoader {
public:
    // A decoded picture: premultiplied a8r8g8b8, rows top down, and what drawing asks of them.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        Texture::Survey survey;
    };

    // threads: decoding threads besides the game's; 0 decodes in slices on the game's thread.
    explicit PictureLoader(int threads);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Threads for a machine of this many cores (none on one core or where there are no threads).
    static int threadsFor(unsigned cores);
    int threads() const { return static_cast<int>(threads_.size()); }

    // Queues a file (its full path) to decode; one already queued or decoded is left alone.
    void request(const std::string& path);
    // The picture decoded for the path, if it was asked for: waits while a thread is on it and
    // decodes it at once when none has started it. False when it was not asked for or could not
    // be decoded: the caller reads it as usual, which says why in the log.
    bool take(const std::string& path, Picture& out);
    // With no threads: decodes waiting files on the calling thread for about this long (at least
    // one; another only while the time left would hold one as long as the last).
    void work(double milliseconds);
    // Forgets every picture not taken (waiting for those being decoded).
    void clear();
    // Files queued, being decoded or decoded and not taken.
    std::size_t pending() const;

private:
    enum class State { queued, busy, done, failed };
    struct Entry {
        State state = State::queued;
        Picture picture;
    };
    static bool decode(const std::string& path, Picture& out);
    void run();
    // Decodes the front of the queue; the lock is held on entry and exit.
    void decodeNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> queue_;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace eng
