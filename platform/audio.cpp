#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"

namespace tf {
namespace {

constexpr int kChannels = 32;

struct SourceState {
  int channel = -1;   // mixer
  bool playing = false;  // recording
};

struct State {
  Audio::Backend backend = Audio::Backend::Recording;
  bool mixerOpen = false;
  std::map<std::string, std::shared_ptr<AudioClip>> clips;
  std::set<std::string> missing;
  std::vector<Audio::Record> records;
  std::map<int, SourceState> sources;
  int channelOwner[kChannels];
  int nextId = 1;
  State() { std::fill(std::begin(channelOwner), std::end(channelOwner), 0); }
};

State g;

std::optional<std::filesystem::path> findClip(const std::string& name) {
  for (const char* ext : {".wav", ".ogg"}) {
    auto p = Files::assetPath("sounds/" + name + ext);
    std::error_code ec;
    if (p && std::filesystem::is_regular_file(*p, ec)) return p;
  }
  return std::nullopt;
}

void record(const AudioSource& s, Audio::Record::Action a) {
  g.records.push_back({s.id(), s.node() ? s.node()->name() : std::string(), a,
                       s.clip() ? s.clip()->name() : std::string(), s.volume(), s.loop()});
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& name) {
  if (auto it = g.clips.find(name); it != g.clips.end()) return it->second;
  if (g.missing.count(name)) return nullptr;
  auto path = findClip(name);
  void* chunk = nullptr;
  if (path && g.backend == Audio::Backend::Mixer) {
    chunk = Mix_LoadWAV(path->c_str());
    if (!chunk) log::error("Cannot decode sound " + path->string() + ": " + Mix_GetError());
  }
  if (!path || (g.backend == Audio::Backend::Mixer && !chunk)) {
    if (!path) log::error("Sound not found: " + name);
    g.missing.insert(name);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(name, chunk));
  g.clips[name] = clip;
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

AudioSource::AudioSource() : id_(g.nextId++) {}

AudioSource::~AudioSource() {
  if (g.backend == Audio::Backend::Mixer) {
    auto it = g.sources.find(id_);
    if (it != g.sources.end() && it->second.channel >= 0 && g.channelOwner[it->second.channel] == id_) {
      Mix_HaltChannel(it->second.channel);
      g.channelOwner[it->second.channel] = 0;
    }
  }
  g.sources.erase(id_);
}

void AudioSource::setClip(const std::string& name) { clip_ = AudioClip::load(name); }

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  auto& s = g.sources[id_];
  if (g.backend == Audio::Backend::Mixer) {
    if (s.channel >= 0 && g.channelOwner[s.channel] == id_) {
      Mix_Volume(s.channel, static_cast<int>(volume_ * MIX_MAX_VOLUME));
    }
  } else {
    record(*this, Audio::Record::Action::Volume);
  }
}

void AudioSource::play() {
  if (!clip_) return;
  auto& s = g.sources[id_];
  if (g.backend == Audio::Backend::Recording) {
    s.playing = true;
    record(*this, Audio::Record::Action::Play);
    return;
  }
  if (s.channel >= 0 && g.channelOwner[s.channel] == id_) Mix_HaltChannel(s.channel);
  int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip_->chunk()), loop_ ? -1 : 0);
  s.channel = ch;
  if (ch >= 0 && ch < kChannels) {
    g.channelOwner[ch] = id_;
    Mix_Volume(ch, static_cast<int>(volume_ * MIX_MAX_VOLUME));
  }
}

void AudioSource::stop() {
  auto it = g.sources.find(id_);
  if (it == g.sources.end()) return;
  auto& s = it->second;
  if (g.backend == Audio::Backend::Recording) {
    if (s.playing) record(*this, Audio::Record::Action::Stop);
    s.playing = false;
    return;
  }
  if (s.channel >= 0 && g.channelOwner[s.channel] == id_) {
    Mix_HaltChannel(s.channel);
    g.channelOwner[s.channel] = 0;
  }
  s.channel = -1;
}

bool AudioSource::isPlaying() const {
  auto it = g.sources.find(id_);
  if (it == g.sources.end()) return false;
  const auto& s = it->second;
  if (g.backend == Audio::Backend::Recording) return s.playing;
  return s.channel >= 0 && g.channelOwner[s.channel] == id_ && Mix_Playing(s.channel);
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

bool Audio::openMixer() {
  shutdown();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warning(std::string("No audio device; sounds are off: ") + SDL_GetError());
    g.backend = Backend::Recording;
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  g.mixerOpen = true;
  g.backend = Backend::Mixer;
  return true;
}

void Audio::useRecording() {
  shutdown();
  g.backend = Backend::Recording;
}

void Audio::shutdown() {
  g.clips.clear();
  g.missing.clear();
  g.sources.clear();
  std::fill(std::begin(g.channelOwner), std::end(g.channelOwner), 0);
  if (g.mixerOpen) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    g.mixerOpen = false;
  }
  g.backend = Backend::Recording;
}

Audio::Backend Audio::backend() { return g.backend; }
const std::vector<Audio::Record>& Audio::records() { return g.records; }
void Audio::clearRecords() { g.records.clear(); }

void Audio::finishAll() {
  for (auto& [id, s] : g.sources) s.playing = false;
}

void Audio::reset() {
  shutdown();
  g.records.clear();
}

}  // namespace tf
