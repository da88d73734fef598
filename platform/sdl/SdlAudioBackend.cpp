#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/sdl/QuietStderr.h"

namespace eng {

namespace {

int mixVolume(float v) {
    return std::clamp(static_cast<int>(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool quietDrivers) : channelOwner_(kChannels, 0) {
    std::string error;
    {
        QuietStderr quiet(quietDrivers);
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) initedAudio_ = true;
            else error = SDL_GetError();
        }
        if (error.empty() && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) error = Mix_GetError();
    }
    if (!error.empty()) {
        logWarning("audio", "no audio device, sound is off: " + error);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& [file, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music ---------------------------------------------------------------------------------------

void SdlAudioBackend::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    if (!open_) return;
    freeMusic();
    musicStarted_ = false;
    musicPaused_ = false;
    if (badMusic_.count(file)) return;
    // The stream is typed by its content, not by its name (the pack's tracks are MP3, and a
    // track under another name would still play).
    SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
    music_ = src ? Mix_LoadMUS_RW(src, 1) : nullptr;
    if (!music_) {
        badMusic_.insert(file);
        logWarning("audio", "cannot play music " + file + ": " + (src ? Mix_GetError() : SDL_GetError()));
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        badMusic_.insert(file);
        logWarning("audio", "cannot play music " + file + ": " + Mix_GetError());
        freeMusic();
        return;
    }
    musicStarted_ = true;
}

void SdlAudioBackend::stopMusic() {
    if (!open_) return;
    freeMusic();
    musicStarted_ = false;
    musicPaused_ = false;
}

void SdlAudioBackend::pauseMusic() {
    if (!open_ || !music_) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!open_ || !music_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixVolume(volume));
}

bool SdlAudioBackend::isMusicDone() const {
    if (!musicStarted_) return true;
    return !musicPaused_ && Mix_PlayingMusic() == 0;
}

// --- effects -------------------------------------------------------------------------------------

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file, const std::string& path) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    // Mix_LoadWAV_RW decodes by content, so any supported format works whatever the name says.
    SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* c = src ? Mix_LoadWAV_RW(src, 1) : nullptr;
    if (!c) logWarning("audio", "cannot play sound " + file + ": " + (src ? Mix_GetError() : SDL_GetError()));
    chunks_.emplace(file, c);
    return c;
}

int SdlAudioBackend::channelOf(unsigned id) const {
    auto it = playing_.find(id);
    return it == playing_.end() ? -1 : it->second.channel;
}

void SdlAudioBackend::applyChannelVolume(int channel, float gain) const {
    Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
}

// SDL_mixer cannot change the speed of a chunk, so pitch is not applied: effects always play at
// their recorded pitch (the game only ever asks for 1.0).
void SdlAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path, bool loop,
                                 float, float pan, float gain) {
    if (!open_) return;
    Mix_Chunk* c = chunk(file, path);
    if (!c) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return;  // every channel busy: the engine's limit prevents it
    if (unsigned previous = channelOwner_[channel]) playing_.erase(previous);

    // Set up the channel before it starts, so no sample plays with the last effect's settings.
    applyChannelVolume(channel, gain);
    auto left = static_cast<Uint8>(255.f * (pan > 0.f ? 1.f - pan : 1.f) + 0.5f);
    auto right = static_cast<Uint8>(255.f * (pan < 0.f ? 1.f + pan : 1.f) + 0.5f);
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning of an earlier effect
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        channelOwner_[channel] = 0;
        return;
    }
    channelOwner_[channel] = id;
    playing_[id] = {channel, gain};
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelOwner_[channel] = 0;
    playing_.erase(id);
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (!open_) return;
    for (const auto& [id, p] : playing_)
        applyChannelVolume(p.channel, p.gain);
}

bool SdlAudioBackend::isEffectDone(unsigned id) const {
    int channel = channelOf(id);
    // Mix_Playing stays true for a paused channel, so only a real end counts.
    return channel < 0 || Mix_Playing(channel) == 0;
}

void SdlAudioBackend::preloadEffect(const std::string& file, const std::string& path) {
    if (open_) chunk(file, path);
}

void SdlAudioBackend::unloadEffect(const std::string& file, const std::string&) {
    auto it = chunks_.find(file);
    // A file that failed stays remembered, so it is not reported again.
    if (it == chunks_.end() || !it->second) return;
    Mix_Chunk* c = it->second;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_GetChunk(channel) != c) continue;
        Mix_HaltChannel(channel);
        if (unsigned owner = channelOwner_[channel]) playing_.erase(owner);
        channelOwner_[channel] = 0;
    }
    Mix_FreeChunk(c);
    chunks_.erase(it);
}

}  // namespace eng
