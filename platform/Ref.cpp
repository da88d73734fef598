/*
 * Deletes an object when its last reference goes; autorelease() only pools the pointer, and
 * drain() later makes the release it stands for.
 */
#include "platform/Ref.h"

#include <cassert>

namespace eng {

namespace {
long gLiveObjects = 0;
}

Ref::Ref() { ++gLiveObjects; }
Ref::~Ref() { --gLiveObjects; }

long Ref::liveObjects() { return gLiveObjects; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Swapped out first because a release can run a destructor that pools more objects, and
    // growing objects_ mid-loop would invalidate the iteration.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

}  // namespace eng
