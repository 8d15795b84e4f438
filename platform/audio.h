#pragma once
// Sound: clips loaded by name from the assets folder ("sounds/<name>.wav" or ".ogg") and
// the AudioSource component that plays one (from the start, stop, volume, loop). The
// mixer backend plays through SDL2_mixer; the recording backend is silent and keeps a log
// of what each source did, for tests and headless runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace tf {

class AudioClip {
 public:
  // Loaded once and shared; null (and one logged error) when no such sound exists.
  static std::shared_ptr<AudioClip> load(const std::string& name);
  const std::string& name() const { return name_; }
  void* chunk() const { return chunk_; }  // the mixer's sample data, null when recording
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

 private:
  AudioClip(std::string name, void* chunk) : name_(std::move(name)), chunk_(chunk) {}
  std::string name_;
  void* chunk_;
};

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  // Loads the named clip (see AudioClip::load).
  void setClip(const std::string& name);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  float volume() const { return volume_; }
  void setVolume(float v);
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }

  // Plays the clip from its start (a playing clip restarts).
  void play();
  void stop();
  bool isPlaying() const;

  void onDisable() override;
  void onDestroy() override;

  int id() const { return id_; }

 private:
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  int id_;
};

class Audio {
 public:
  enum class Backend { Mixer, Recording };
  // Opens the audio device (falls back to recording when there is none).
  static bool openMixer();
  static void useRecording();
  static void shutdown();
  static Backend backend();

  // What the recording backend saw, in order.
  struct Record {
    enum class Action { Play, Stop, Volume };
    int source;        // AudioSource::id()
    std::string node;  // the source's node name
    Action action;
    std::string clip;
    float volume;
    bool loop;
  };
  static const std::vector<Record>& records();
  static void clearRecords();
  // Recording backend: a non-looping play lasts until this is called or the source stops.
  static void finishAll();

  static void reset();
};

}  // namespace tf
