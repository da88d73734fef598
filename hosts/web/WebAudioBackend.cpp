/*
 * Forwards the engine's music and effect calls to the page's audio object through small JavaScript
 * bridges. The forwarding methods first test available_, which is fixed at construction, so
 * without an audio context nothing reaches the page and both done queries answer false. Paths
 * cross as C strings that the bridges convert during the call, so the pointers need not outlive
 * it. An effect is known by the caller's id: the one given to playEffect is the one that stop,
 * pause, resume and the done query must name.
 */
#include "hosts/web/WebAudioBackend.h"

#include <emscripten.h>

// Module.page.audio is the page's PageAudio.
EM_JS(void, page_audio_music, (const char* path, int loop), {
    Module.page.audio.playMusic(UTF8ToString(path), !!loop);
});
// Looks the page's method up by its name, so the string passed in must match exactly; a wrong name
// shows up only when the call runs.
EM_JS(void, page_audio_call, (const char* method), { Module.page.audio[UTF8ToString(method)](); });
EM_JS(void, page_audio_music_volume, (float volume), { Module.page.audio.setMusicVolume(volume); });
EM_JS(int, page_audio_music_done, (), { return Module.page.audio.isMusicDone() ? 1 : 0; });
EM_JS(void, page_audio_effect, (unsigned id, const char* path, int loop, float pitch, float pan, float gain), {
    Module.page.audio.playEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain);
});
EM_JS(void, page_audio_effect_call, (const char* method, unsigned id), {
    Module.page.audio[UTF8ToString(method)](id);
});
EM_JS(void, page_audio_effects_volume, (float volume), { Module.page.audio.setEffectsVolume(volume); });
EM_JS(int, page_audio_effect_done, (unsigned id), { return Module.page.audio.isEffectDone(id) ? 1 : 0; });
EM_JS(void, page_audio_path_call, (const char* method, const char* path), {
    Module.page.audio[UTF8ToString(method)](UTF8ToString(path));
});

namespace eng {

// The unnamed first argument is not used: the page gets the path alone to find the sound by.
void WebAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    if (available_) page_audio_music(path.c_str(), loop);
}
void WebAudioBackend::stopMusic() {
    if (available_) page_audio_call("stopMusic");
}
void WebAudioBackend::pauseMusic() {
    if (available_) page_audio_call("pauseMusic");
}
void WebAudioBackend::resumeMusic() {
    if (available_) page_audio_call("resumeMusic");
}
void WebAudioBackend::setMusicVolume(float volume) {
    if (available_) page_audio_music_volume(volume);
}
bool WebAudioBackend::isMusicDone() const { return available_ && page_audio_music_done(); }

void WebAudioBackend::playEffect(unsigned id, const std::string&, const std::string& path, bool loop, float pitch,
                                 float pan, float gain) {
    if (available_) page_audio_effect(id, path.c_str(), loop, pitch, pan, gain);
}
void WebAudioBackend::stopEffect(unsigned id) {
    if (available_) page_audio_effect_call("stopEffect", id);
}
void WebAudioBackend::pauseEffect(unsigned id) {
    if (available_) page_audio_effect_call("pauseEffect", id);
}
void WebAudioBackend::resumeEffect(unsigned id) {
    if (available_) page_audio_effect_call("resumeEffect", id);
}
void WebAudioBackend::setEffectsVolume(float volume) {
    if (available_) page_audio_effects_volume(volume);
}
bool WebAudioBackend::isEffectDone(unsigned id) const { return available_ && page_audio_effect_done(id); }

// Preloading and unloading go by path, not by effect id, because they concern the sound itself and
// not one playing of it.
void WebAudioBackend::preloadEffect(const std::string&, const std::string& path) {
    if (available_) page_audio_path_call("preloadEffect", path.c_str());
}
void WebAudioBackend::unloadEffect(const std::string&, const std::string& path) {
    if (available_) page_audio_path_call("unloadEffect", path.c_str());
}

}  // namespace eng
