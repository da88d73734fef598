#include "platform/PictureLoader.h"

#include <algorithm>
#include <chrono>

#include "platform/AssetFile.h"
#include "platform/Image.h"
#include "platform/Pixels.h"

namespace eng {

PictureLoader::PictureLoader(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int PictureLoader::threadsFor(unsigned cores) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)cores;
    return 0;
#else
    // The renderer's bands take up to four cores while a frame is drawn; decoding takes what is
    // left, at most three.
    return cores <= 1 ? 0 : static_cast<int>(std::min(cores - 1, 3u));
#endif
}

bool PictureLoader::decode(const std::string& path, Picture& out) {
    std::string error;
    // Tests watch reads through a filter on the game's thread; decoding ahead stays out of their way.
    const std::optional<std::string> bytes = readAssetFileUnfiltered(path, error);
    if (!bytes) return false;
    Image image;
    if (!image.decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), error) || image.empty())
        return false;
    out.width = image.getWidth();
    out.height = image.getHeight();
    const std::size_t n = static_cast<std::size_t>(out.width) * out.height;
    out.pixels.resize(n);
    const uint8_t* rgba = image.getData();
    for (std::size_t i = 0; i < n; ++i) out.pixels[i] = premultiply(rgba + i * 4);
    out.survey = Texture::survey(out.pixels.data(), out.width, out.height);
    return true;
}

void PictureLoader::request(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!entries_.emplace(path, Entry{}).second) return;
        queue_.push_back(path);
    }
    wake_.notify_one();
}

void PictureLoader::decodeNext(std::unique_lock<std::mutex>& lock) {
    const std::string path = std::move(queue_.front());
    queue_.pop_front();
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.state != State::queued) return;
    it->second.state = State::busy;
    lock.unlock();
    Picture picture;
    const bool ok = decode(path, picture);
    lock.lock();
    // The entry may have been forgotten meanwhile (clear waits for busy ones, so it is there).
    it = entries_.find(path);
    if (it != entries_.end()) {
        it->second.state = ok ? State::done : State::failed;
        it->second.picture = std::move(picture);
    }
    done_.notify_all();
}

void PictureLoader::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        decodeNext(lock);
    }
}

bool PictureLoader::take(const std::string& path, Picture& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end()) return false;
    if (it->second.state == State::queued) {
        // Nobody has started it: decode it here rather than wait for a thread to get to it.
        it->second.state = State::busy;
        lock.unlock();
        Picture picture;
        const bool ok = decode(path, picture);
        lock.lock();
        entries_.erase(path);
        std::erase(queue_, path);
        if (!ok) return false;
        out = std::move(picture);
        return true;
    }
    done_.wait(lock, [&] {
        it = entries_.find(path);
        return it == entries_.end() || it->second.state == State::done || it->second.state == State::failed;
    });
    if (it == entries_.end()) return false;
    const bool ok = it->second.state == State::done;
    if (ok) out = std::move(it->second.picture);
    entries_.erase(it);
    return ok;
}

void PictureLoader::work(double milliseconds) {
    if (!threads_.empty()) return;
    using Clock = std::chrono::steady_clock;
    Clock::time_point now = Clock::now();
    const Clock::time_point end =
        now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
    std::unique_lock<std::mutex> lock(mutex_);
    // Another file is begun only while the slice has room for one as long as the last: a large
    // picture begun near the end would run the frame well over its slice.
    Clock::duration last{0};
    while (!queue_.empty() && now + last < end) {
        decodeNext(lock);
        const Clock::time_point after = Clock::now();
        last = after - now;
        now = after;
    }
}

void PictureLoader::clear() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    done_.wait(lock, [this] {
        return std::none_of(entries_.begin(), entries_.end(),
                            [](const auto& e) { return e.second.state == State::busy; });
    });
    entries_.clear();
}

std::size_t PictureLoader::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

}  // namespace eng
