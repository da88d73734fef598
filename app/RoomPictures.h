// The pack's pictures each room reads while it is built and in its first second, so that the
// loading switch can have them decoded before the room asks for them.
#pragma once

#include <string>
#include <vector>

// The room's pictures (names in the asset folder); none for an index without a room.
std::vector<std::string> roomPictures(int toolIndex);
// Has the room's pictures decoded ahead (TextureCache::prefetch).
void prefetchRoomPictures(int toolIndex);
// For a loading switch about to begin: the loading picture, then the room's pictures.
void prefetchLoadingSwitch(int toolIndex);
// The same for the start: the logo's and the title's pictures.
std::vector<std::string> startPictures();
void prefetchStartPictures();
