/*
 * Each sound is built as float samples at 22050 Hz: tone, sweep and noise add their output into a
 * Clip, so layers mix simply by covering the same time span. themed picks a recipe by sound type
 * and takes key and voice from the theme, music builds the longer track, and writeWav scales the
 * finished clip and stores 16-bit mono. soundTasks only queues closures; the synthesis runs when a
 * task is called. The random generators start from fixed or pitch-based seeds, so a run repeats
 * its samples.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/theme/sound_type.h"
#include "core/theme/theme_art.h"

namespace art {
namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

enum class Voice { Synth, Marimba, Flute, Bell, Glass };

struct Clip {
  std::vector<float> s;
  explicit Clip(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.f) {}
};

// Note 69 is 440 Hz and twelve semitones double the frequency, so 57 gives 220 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// One note: frequency f from t0 for dur seconds, attack a, exponential decay rate d.
void tone(Clip& c, Voice v, double t0, double dur, double f, double amp, double a = 0.005, double d = 6) {
  size_t start = static_cast<size_t>(t0 * kRate);
  size_t n = static_cast<size_t>(dur * kRate);
  uint32_t rng = 12345u + static_cast<uint32_t>(f);
  // Samples past the end of the clip are dropped, so a note may be asked to ring longer than the
  // clip lasts.
  for (size_t i = 0; i < n && start + i < c.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Three factors shape the loudness: a linear attack over a seconds, the exponential decay, and
    // a 10 ms ramp to zero before dur that avoids a click at the note's end.
    double env = std::min(1.0, t / a) * std::exp(-d * t) * std::min(1.0, (dur - t) / 0.01);
    double ph = kTwoPi * f * t;
    double x = 0;
    switch (v) {
      case Voice::Synth:  // soft triangle with a sine body
        x = 0.6 * std::sin(ph) + 0.4 * (2 / 3.14159) * std::asin(std::sin(ph));
        break;
      case Voice::Marimba:
        x = std::sin(ph) + 0.35 * std::sin(4 * ph) * std::exp(-30 * t) + 0.15 * std::sin(10 * ph) * std::exp(-60 * t);
        break;
      case Voice::Flute: {
        rng = rng * 1664525u + 1013904223u;
        double breath = (static_cast<double>(rng >> 8) / (1 << 24) - 0.5) * 0.12;
        x = std::sin(ph + 0.02 * std::sin(kTwoPi * 5 * t)) + 0.2 * std::sin(2 * ph) + breath;
        break;
      }
      // The sine's phase is bent by a second sine at 1.4 times the pitch. The bend shrinks with
      // time, so the strike is bright and the tail is nearly pure.
      case Voice::Bell: x = std::sin(ph + 1.8 * std::exp(-4 * t) * std::sin(ph * 1.4)); break;
      case Voice::Glass:
        x = std::sin(ph) + 0.4 * std::sin(2.76 * ph) * std::exp(-8 * t) + 0.25 * std::sin(5.4 * ph) * std::exp(-14 * t);
        break;
    }
    c.s[start + i] += static_cast<float>(x * env * amp);
  }
}

// A frequency sweep from f0 to f1 (sine), for thuds and rises.
void sweep(Clip& c, double t0, double dur, double f0, double f1, double amp, double d = 8) {
  size_t start = static_cast<size_t>(t0 * kRate);
  size_t n = static_cast<size_t>(dur * kRate);
  double phase = 0;
  for (size_t i = 0; i < n && start + i < c.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The sweep is even in pitch, not in Hz: halfway from 400 to 1600 it stands at 800. Both ends
    // must be above zero.
    double f = f0 * std::pow(f1 / f0, t / dur);
    // The phase is summed sample by sample because the frequency changes; computing it as f * t
    // would bend the pitch away from f.
    phase += kTwoPi * f / kRate;
    double env = std::min(1.0, t / 0.004) * std::exp(-d * t) * std::min(1.0, (dur - t) / 0.01);
    c.s[start + i] += static_cast<float>(std::sin(phase) * env * amp);
  }
}

// Low-passed noise whose cut-off moves from c0 to c1 Hz.
void noise(Clip& c, double t0, double dur, double amp, double c0, double c1, double d = 10, double a = 0.003) {
  size_t start = static_cast<size_t>(t0 * kRate);
  size_t n = static_cast<size_t>(dur * kRate);
  uint32_t rng = 987654321u;
  double y = 0;
  for (size_t i = 0; i < n && start + i < c.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    rng = rng * 1664525u + 1013904223u;
    double white = static_cast<double>(rng >> 8) / (1 << 24) * 2 - 1;
    double cutoff = c0 + (c1 - c0) * (t / dur);
    // This is the share of the gap to the new noise sample that the filter closes in one step. A
    // 3000 Hz cut-off gives about 0.57; lower cut-offs give less and sound duller.
    double k = 1 - std::exp(-kTwoPi * cutoff / kRate);
    y += k * (white - y);
    double env = std::min(1.0, t / a) * std::exp(-d * t) * std::min(1.0, (dur - t) / 0.01);
    c.s[start + i] += static_cast<float>(y * env * amp);
  }
}

struct ThemeSound {
  Voice voice;
  int root;          // MIDI note of the theme's key
  int chords[4][3];  // the music's progression, semitones above root
  double tempo;      // melody notes per second
};

// The index is the theme slot that soundTasks also uses for kFolders, so both must keep the same
// order.
const ThemeSound kThemes[5] = {
    {Voice::Synth, 57, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}, 4},      // Dark: Am F C G
    {Voice::Marimba, 60, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}, 4},  // Wood: C Am F G
    {Voice::Flute, 65, {{0, 4, 7}, {-5, -1, 2}, {-3, 0, 4}, {-7, -3, 0}}, 2},    // Natural: F C Dm Bb
    {Voice::Bell, 67, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}, 3},     // White: G Em C D
    {Voice::Glass, 62, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}, 3},      // Jewel: Dm Bb F C
};

Clip music(const ThemeSound& t) {
  const double bar = 3.0;
  Clip c(bar * 4);
  static const int melody[16] = {0, 2, 4, 7, 4, 2, 0, -1, 0, 4, 7, 9, 7, 4, 2, 0};
  for (int k = 0; k < 4; ++k) {
    double t0 = k * bar;
    for (int n : t.chords[k]) {
      // The chord sits an octave below the melody's key, with a slow 0.6 s attack so that it
      // swells under the tune. Two bass notes per bar follow, one more octave down.
      tone(c, Voice::Synth, t0, bar, midi(t.root - 12 + n), 0.07, 0.6, 0.3);
    }
    tone(c, Voice::Synth, t0, bar / 2, midi(t.root - 24 + t.chords[k][0]), 0.16, 0.01, 1.5);
    tone(c, Voice::Synth, t0 + bar / 2, bar / 2, midi(t.root - 24 + t.chords[k][0]), 0.12, 0.01, 1.5);
  }
  const double step = 1.0 / t.tempo;
  int i = 0;
  // The 1e-9 absorbs rounding from the repeated additions, so the last step is not lost. At tempo
  // 4 there are 48 steps, of which every fourth is silent.
  for (double t0 = 0; t0 + step <= bar * 4 + 1e-9; t0 += step, ++i) {
    if (i % 4 == 3) continue;  // breathe
    // t0 stays about a step short of the 12 second end, which keeps this index in 0..3.
    int chord = static_cast<int>(t0 / bar);
    // For the Dark theme's second step this is 57 + 0 + 2 + 12 = 71.
    int note = t.root + t.chords[chord][0] + melody[i % 16] + 12;
    tone(c, t.voice, t0, step * 1.6, midi(note), 0.18, 0.01, 3);
  }
  // The loop's seam: notes ringing past the end fade out instead of being cut.
  const size_t fade = kRate / 20;
  // j counts back from the end over 1102 samples, about 50 ms, so the very last sample becomes
  // zero.
  for (size_t j = 0; j < fade; ++j) {
    c.s[c.s.size() - 1 - j] *= static_cast<float>(j) / fade;
  }
  return c;
}

Clip themed(const ThemeSound& t, tf::Sound_Type type) {
  using tf::Sound_Type;
  const Voice v = t.voice;
  const int r = t.root;
  switch (type) {
    case Sound_Type::Music: return music(t);
    case Sound_Type::Click: {
      Clip c(0.08);
      tone(c, v, 0, 0.08, midi(r + 31), 0.5, 0.001, 60);
      noise(c, 0, 0.02, 0.2, 6000, 3000, 120);
      return c;
    }
    case Sound_Type::Block_Merge: {
      Clip c(0.42);
      tone(c, v, 0, 0.3, midi(r + 12), 0.45, 0.003, 10);
      tone(c, v, 0.07, 0.35, midi(r + 19), 0.45, 0.003, 9);
      return c;
    }
    case Sound_Type::Block_Placed: {
      Clip c(0.16);
      // The two notes are twelve semitones apart, so the thud falls by exactly one octave.
      sweep(c, 0, 0.16, midi(r - 5), midi(r - 17), 0.6, 22);
      noise(c, 0, 0.05, 0.25, 1200, 300, 60);
      return c;
    }
    case Sound_Type::Block_Slide: {
      Clip c(0.2);
      noise(c, 0, 0.2, 0.45, 400, 3500, 6, 0.04);
      return c;
    }
    case Sound_Type::Game_Over: {
      Clip c(1.6);
      const int notes[] = {12, 8, 5, 0};
      // Each note starts 0.22 s after the one before and is shortened by the same amount, so all
      // four end together with the clip.
      for (int i = 0; i < 4; ++i) tone(c, v, i * 0.22, 1.6 - i * 0.22, midi(r + notes[i]), 0.35, 0.005, 3);
      return c;
    }
    case Sound_Type::Game_Open: {
      Clip c(0.95);
      const int notes[] = {0, 4, 7, 12};
      for (int i = 0; i < 4; ++i) tone(c, v, i * 0.1, 0.95 - i * 0.1, midi(r + 12 + notes[i]), 0.32, 0.004, 4);
      return c;
    }
    case Sound_Type::Powerup_Click: {
      Clip c(0.42);
      const int notes[] = {24, 28, 31, 36};
      for (int i = 0; i < 4; ++i) tone(c, Voice::Glass, i * 0.04, 0.42 - i * 0.04, midi(r + notes[i]), 0.25, 0.002, 9);
      return c;
    }
    case Sound_Type::Smash: {
      Clip c(0.45);
      noise(c, 0, 0.45, 0.8, 5000, 600, 9, 0.001);
      sweep(c, 0, 0.35, 140, 45, 0.7, 9);
      return c;
    }
  }
  // A value that matches no case yields a tenth of a second of silence.
  return Clip(0.1);
}

bool writeWav(const std::filesystem::path& path, const Clip& clip) {
  float peak = 0;
  for (float x : clip.s) peak = std::max(peak, std::fabs(x));
  // The loudest sample is brought to 0.8 of full scale, so the amplitudes in the recipes set only
  // the balance between layers, not the level of the file. A silent clip has no peak and gets gain
  // 0 instead of a division by zero.
  const float gain = peak > 0 ? 0.8f / peak : 0;
  std::vector<int16_t> pcm(clip.s.size());
  for (size_t i = 0; i < clip.s.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip.s[i] * gain, -1.f, 1.f) * 32767));
  }
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header, then the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  return static_cast<bool>(out);
}

}  // namespace

std::vector<std::function<bool()>> soundTasks(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::function<bool()>> tasks;
  auto add = [&](std::string rel, std::function<Clip()> make) {
    // The task runs after this function has returned, so it holds its own copies of root, rel and
    // make.
    tasks.push_back([=] {
      fs::path path = fs::path(root) / (rel + ".wav");
      if (!writeWav(path, make())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.string().c_str());
        return false;
      }
      return true;
    });
  };
  for (size_t slot = 0; slot < 5; ++slot) {
    for (tf::Sound_Type type : tf::kAllSoundTypes) {
      add(std::string(tf::theme_art::kFolders[slot]) + "/" + std::string(tf::soundTypeName(type)),
          [slot, type] { return themed(kThemes[slot], type); });
    }
  }
  // The Dark theme's merge steps climb a pentatonic scale.
  for (int i = 0; i < 5; ++i) {
    add("dark/Classic_Merge_" + std::to_string(i + 1), [i] {
      // The steps are semitones above note 69, and the bell doubles each one seven semitones
      // higher and 0.03 s later.
      const int steps[] = {0, 2, 4, 7, 9};
      Clip c(0.4);
      tone(c, Voice::Synth, 0, 0.4, midi(69 + steps[i]), 0.45, 0.003, 9);
      tone(c, Voice::Bell, 0.03, 0.37, midi(76 + steps[i]), 0.25, 0.003, 10);
      return c;
    });
  }
  add("common/Merge_Text", [] {
    Clip c(0.8);
    // The start time grows with the pitch: 0, 0.02, 0.035 and 0.06 s, a quick upward strum.
    for (int n : {72, 76, 79, 84}) tone(c, Voice::Glass, 0.02 * (n - 72) / 4.0, 0.78, midi(n), 0.25, 0.004, 5);
    return c;
  });
  add("common/Combo_Text", [] {
    Clip c(0.6);
    noise(c, 0, 0.35, 0.35, 300, 4000, 4, 0.08);
    sweep(c, 0.1, 0.5, 400, 1600, 0.3, 5);
    tone(c, Voice::Bell, 0.3, 0.3, midi(88), 0.25, 0.003, 8);
    return c;
  });
  return tasks;
}

}  // namespace art
