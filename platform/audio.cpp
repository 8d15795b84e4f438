/*
 * Sounds are played on SDL_mixer channels or, with the recording backend, only noted as a list of
 * actions. Clips, sources and channels share the single state `g`. AudioClip::load finds a file by
 * name, decodes it when the mixer is active and shares the result; AudioSource::play puts it on a
 * channel and writes the source's id into channelOwner. openMixer and useRecording switch
 * backends, and both begin with shutdown, so the clip cache starts empty after a switch.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/run_time_library.h"

namespace tf {
namespace {

constexpr int kChannels = 32;
// Decoded samples kept for clips no source holds any more, most recently loaded first; a clip
// a source holds stays loaded whatever its size.
constexpr size_t kKeptClipBytes = 2u << 20;

struct SourceState {
  // The number can outlive the sound: once that ends, the mixer may hand the channel to another
  // source, so it counts only while channelOwner[channel] still equals this source's id.
  int channel = -1;      // mixer
  bool playing = false;  // recording
};

struct State {
  Audio::Backend backend = Audio::Backend::Recording;
  bool mixerOpen = false;
  // Weak entries, so the map keeps no clip alive; an expired entry is replaced at the next load of
  // that name.
  std::map<std::string, std::weak_ptr<AudioClip>> clips;
  std::deque<std::shared_ptr<AudioClip>> kept;
  size_t keptBytes = 0;
  // Names that failed to load. They are not looked for again until shutdown clears the set, which
  // also limits the error to one per name.
  std::set<std::string> missing;
  std::vector<Audio::Record> records;
  std::map<int, SourceState> sources;
  // Id of the source that last started on each channel, 0 for none; ids begin at 1, so 0 matches
  // no source.
  int channelOwner[kChannels];
  int nextId = 1;
  State() { std::fill(std::begin(channelOwner), std::end(channelOwner), 0); }
};

State g;

// SDL_mixer and its decoders are loaded when the mixer opens (a window run), not at every start.
struct MixerLibrary {
  bool ok = false;
  int (*init)(int) = nullptr;
  void (*quit)() = nullptr;
  int (*openAudio)(int, Uint16, int, int) = nullptr;
  void (*closeAudio)() = nullptr;
  int (*allocateChannels)(int) = nullptr;
  Mix_Chunk* (*loadWavRw)(SDL_RWops*, int) = nullptr;
  void (*freeChunk)(Mix_Chunk*) = nullptr;
  int (*playChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
  int (*haltChannel)(int) = nullptr;
  int (*volume)(int, int) = nullptr;
  int (*playing)(int) = nullptr;
};

const MixerLibrary& mixer() {
  static const MixerLibrary lib = [] {
    MixerLibrary m;
    RunTimeLibrary so(TF_MIXER_LIBRARY, "sounds are off", log::Level::Warning);
    so.bind(m.init, "Mix_Init");
    so.bind(m.quit, "Mix_Quit");
    so.bind(m.openAudio, "Mix_OpenAudio");
    so.bind(m.closeAudio, "Mix_CloseAudio");
    so.bind(m.allocateChannels, "Mix_AllocateChannels");
    so.bind(m.loadWavRw, "Mix_LoadWAV_RW");
    so.bind(m.freeChunk, "Mix_FreeChunk");
    so.bind(m.playChannelTimed, "Mix_PlayChannelTimed");
    so.bind(m.haltChannel, "Mix_HaltChannel");
    so.bind(m.volume, "Mix_Volume");
    so.bind(m.playing, "Mix_Playing");
    m.ok = so.ok();
    return m;
  }();
  return lib;
}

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

size_t bytesOf(const AudioClip& c) {
  const auto* chunk = static_cast<const Mix_Chunk*>(c.chunk());
  return chunk ? chunk->alen : 0;
}

// Keeps `clip` loaded among the recent ones, dropping the oldest past the budget.
void keep(const std::shared_ptr<AudioClip>& clip) {
  // A clip already kept is taken out first, so its bytes are counted once and it moves to the
  // front.
  if (auto it = std::find(g.kept.begin(), g.kept.end(), clip); it != g.kept.end()) {
    g.keptBytes -= bytesOf(**it);
    g.kept.erase(it);
  }
  g.kept.push_front(clip);
  g.keptBytes += bytesOf(*clip);
  // The newest clip stays even if it alone exceeds the budget of 2 << 20 = 2,097,152 bytes. With
  // one clip of 1,500,000 bytes kept, adding one of 1,000,000 makes 2,500,000, so the older goes
  // and 1,000,000 remain. Clips without samples count 0 bytes.
  while (g.kept.size() > 1 && g.keptBytes > kKeptClipBytes) {
    g.keptBytes -= bytesOf(*g.kept.back());
    g.kept.pop_back();
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& name) {
  if (auto it = g.clips.find(name); it != g.clips.end()) {
    if (auto clip = it->second.lock()) {
      keep(clip);
      return clip;
    }
  }
  if (g.missing.count(name)) return nullptr;
  auto path = findClip(name);
  void* chunk = nullptr;
  if (path && g.backend == Audio::Backend::Mixer) {
    chunk = mixer().loadWavRw(SDL_RWFromFile(path->c_str(), "rb"), 1);
    if (!chunk) log::error("Cannot decode sound " + path->string() + ": " + SDL_GetError());
  }
  // The recording backend needs only the file to exist, so a missing sound also fails in a silent
  // run, while the chunk stays null.
  if (!path || (g.backend == Audio::Backend::Mixer && !chunk)) {
    if (!path) log::error("Sound not found: " + name);
    g.missing.insert(name);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(name, chunk));
  g.clips[name] = clip;
  keep(clip);
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) mixer().freeChunk(static_cast<Mix_Chunk*>(chunk_));
}

AudioSource::AudioSource() : id_(g.nextId++) {}

AudioSource::~AudioSource() {
  if (g.backend == Audio::Backend::Mixer) {
    auto it = g.sources.find(id_);
    if (it != g.sources.end() && it->second.channel >= 0 && g.channelOwner[it->second.channel] == id_) {
      mixer().haltChannel(it->second.channel);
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
      mixer().volume(s.channel, static_cast<int>(volume_ * MIX_MAX_VOLUME));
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
  if (s.channel >= 0 && g.channelOwner[s.channel] == id_) mixer().haltChannel(s.channel);
  // Channel -1 asks for any free one, and the result is -1 when the sound cannot start; a loop
  // count of -1 repeats without end, 0 plays once.
  int ch = mixer().playChannelTimed(-1, static_cast<Mix_Chunk*>(clip_->chunk()), loop_ ? -1 : 0, -1);
  s.channel = ch;
  if (ch >= 0 && ch < kChannels) {
    g.channelOwner[ch] = id_;
    // Volume belongs to the channel and would otherwise carry over from the sound played there
    // before, so it is set after each start. A volume of 0.5 gives 0.5 * 128 = 64.
    mixer().volume(ch, static_cast<int>(volume_ * MIX_MAX_VOLUME));
  }
}

void AudioSource::stop() {
  auto it = g.sources.find(id_);
  if (it == g.sources.end()) return;
  auto& s = it->second;
  if (g.backend == Audio::Backend::Recording) {
    // Only a playing source logs a Stop, so onDisable followed by onDestroy gives a single record.
    if (s.playing) record(*this, Audio::Record::Action::Stop);
    s.playing = false;
    return;
  }
  if (s.channel >= 0 && g.channelOwner[s.channel] == id_) {
    mixer().haltChannel(s.channel);
    g.channelOwner[s.channel] = 0;
  }
  s.channel = -1;
}

bool AudioSource::isPlaying() const {
  auto it = g.sources.find(id_);
  if (it == g.sources.end()) return false;
  const auto& s = it->second;
  if (g.backend == Audio::Backend::Recording) return s.playing;
  return s.channel >= 0 && g.channelOwner[s.channel] == id_ && mixer().playing(s.channel);
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

bool Audio::openMixer() {
  // Clips cached while recording have no samples; emptying the cache makes later loads by name
  // decode them.
  shutdown();
  if (!mixer().ok) {
    g.backend = Backend::Recording;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mixer().openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warning(std::string("No audio device; sounds are off: ") + SDL_GetError());
    g.backend = Backend::Recording;
    return false;
  }
  mixer().init(MIX_INIT_OGG);
  mixer().allocateChannels(kChannels);
  g.mixerOpen = true;
  g.backend = Backend::Mixer;
  return true;
}

void Audio::useRecording() {
  shutdown();
  g.backend = Backend::Recording;
}

void Audio::shutdown() {
  // The cached clips go while the device is still open, since freeing their samples goes through
  // the mixer.
  g.kept.clear();
  g.keptBytes = 0;
  g.clips.clear();
  g.missing.clear();
  g.sources.clear();
  std::fill(std::begin(g.channelOwner), std::end(g.channelOwner), 0);
  if (g.mixerOpen) {
    mixer().haltChannel(-1);
    mixer().closeAudio();
    mixer().quit();
    g.mixerOpen = false;
  }
  g.backend = Backend::Recording;
}

Audio::Backend Audio::backend() { return g.backend; }
const std::vector<Audio::Record>& Audio::records() { return g.records; }
void Audio::clearRecords() { g.records.clear(); }

void Audio::finishAll() {
  // No Stop is recorded here, and with the flag off a later stop() records none either.
  for (auto& [id, s] : g.sources) s.playing = false;
}

void Audio::reset() {
  shutdown();
  g.records.clear();
}

}  // namespace tf
