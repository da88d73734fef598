// The page's entry into the game (bento-page.js calls these through the module): one game a page.
#include <emscripten.h>

#include <limits>
#include <memory>
#include <string>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebRoad.h"

namespace {

// The pack is put into the page's memory by the loader at this place.
constexpr const char* kAssets = "/assets";

std::unique_ptr<host::WebHost> game;
std::string debugText;

}  // namespace

extern "C" {

// 0 when the game runs; 1 when the files the page was given are not the game's pack.
EMSCRIPTEN_KEEPALIVE int bento_start(int pageWidth, int pageHeight, int sound, unsigned seed) {
    auto next = std::make_unique<host::WebHost>();
    if (!next->start(kAssets, pageWidth, pageHeight, sound != 0, seed)) return 1;
    game = std::move(next);
    return 0;
}

EMSCRIPTEN_KEEPALIVE int bento_game_width() { return game ? static_cast<int>(game->size().width) : 0; }
EMSCRIPTEN_KEEPALIVE int bento_game_height() { return game ? static_cast<int>(game->size().height) : 0; }

EMSCRIPTEN_KEEPALIVE void bento_pointer(int id, int phase, float x, float y) {
    if (game && phase >= 0 && phase <= 3) game->pointer(id, static_cast<host::PointerPhase>(phase), x, y);
}
EMSCRIPTEN_KEEPALIVE void bento_back() {
    if (game) game->back();
}
EMSCRIPTEN_KEEPALIVE void bento_resize(int pageWidth, int pageHeight) {
    if (game) game->resize(pageWidth, pageHeight);
}
EMSCRIPTEN_KEEPALIVE void bento_visibility(int visible) {
    if (game) game->setVisible(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void bento_dialog_closed() {
    if (game) game->dialogClosed();
}

EMSCRIPTEN_KEEPALIVE double bento_advance(double seconds) {
    return game ? game->advance(seconds) : std::numeric_limits<double>::infinity();
}
EMSCRIPTEN_KEEPALIVE int bento_draw() { return game && game->draw() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const unsigned char* bento_frame_pixels() { return game ? game->pixels() : nullptr; }
EMSCRIPTEN_KEEPALIVE int bento_dirty_x0() { return game ? game->dirty().x0 : 0; }
EMSCRIPTEN_KEEPALIVE int bento_dirty_y0() { return game ? game->dirty().y0 : 0; }
EMSCRIPTEN_KEEPALIVE int bento_dirty_x1() { return game ? game->dirty().x1 : 0; }
EMSCRIPTEN_KEEPALIVE int bento_dirty_y1() { return game ? game->dirty().y1 : 0; }
EMSCRIPTEN_KEEPALIVE double bento_frames() { return game ? static_cast<double>(game->frames()) : 0; }

// What tests and the benchmark ask (WebHost::debug); the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* bento_debug(const char* request) {
    debugText = game ? game->debug(request ? request : "") : std::string("{}");
    return debugText.c_str();
}

// The benchmark's road instead of a game (a page of its own: the game's state is the process's).
EMSCRIPTEN_KEEPALIVE const char* bento_time_road(int width, int height, int threads) {
    debugText = host::timeRoad(kAssets, eng::Size(static_cast<float>(width), static_cast<float>(height)), threads);
    return debugText.c_str();
}

}  // extern "C"
