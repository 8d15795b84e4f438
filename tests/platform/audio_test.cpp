/*
 * Checks AudioSource against two backends: one that records requests and one that plays through a
 * mixer. SetUp writes clips to a temporary assets folder, points Files at it and then loads a
 * scene with one speaker. The first two tests read the calls back from Audio::records(), while the
 * last opens the mixer and returns to recording at its end.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "support/harness.h"

namespace tf {
namespace {

// A valid 16-bit mono WAV of `samples` silent samples.
std::string silentWav(int samples) {
  // Bytes are written low first, as WAV needs, whatever the byte order of the machine.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data(static_cast<size_t>(samples) * 2, '\0');
  // The RIFF size counts what follows it: 36 header bytes plus the data. For 2205 samples the data
  // is 4410 bytes and the size 4446; 44100 is 22050 samples a second times 2 bytes.
  return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) +
         u32(22050) + u32(44100) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets.path() / "sounds");
    std::ofstream(assets.path() / "sounds" / "click.wav", std::ios::binary) << silentWav(2205);
    std::ofstream(assets.path() / "sounds" / "music.ogg", std::ios::binary) << "not decoded when recording";
    Files::setAssetsDir(assets.path());
    h.loadScene("Sound", [](Node& root) { Node::create("speaker", &root)->addComponent<AudioSource>(); });
    source = h.get("speaker").getComponent<AudioSource>();
  }
  // Declared before the harness, so the folder outlives it: members are destroyed in reverse
  // order.
  test::TempDir assets;
  test::Harness h;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, RecordingBackendKeepsWhatEachSourceDid) {
  using A = Audio::Record::Action;
  ASSERT_EQ(Audio::backend(), Audio::Backend::Recording);
  source->setClip("click");
  ASSERT_TRUE(source->clip());
  source->setVolume(0.5f);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  source->play();  // from the start again
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  source->setClip("music");  // .ogg is found too
  source->setLoop(true);
  source->play();
  source->node()->setActive(false);  // a disabled source stops
  EXPECT_FALSE(source->isPlaying());

  const auto& r = Audio::records();
  // setClip and setLoop leave no record, and the second play adds a Play without a Stop before it,
  // which makes six.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].action, A::Volume);
  EXPECT_FLOAT_EQ(r[0].volume, 0.5f);
  EXPECT_EQ(r[1].action, A::Play);
  EXPECT_EQ(r[1].clip, "click");
  EXPECT_EQ(r[1].node, "speaker");
  EXPECT_EQ(r[2].action, A::Play);
  EXPECT_EQ(r[3].action, A::Stop);
  EXPECT_EQ(r[4].clip, "music");
  EXPECT_TRUE(r[4].loop);
  EXPECT_EQ(r[5].action, A::Stop);
  EXPECT_EQ(r[5].source, source->id());
}

TEST_F(AudioTest, MissingClipIsNullWithOneErrorAndPlayDoesNothing) {
  int errors = 0;
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  source->setClip("nope");
  // A second miss of the same name must stay silent.
  source->setClip("nope");
  log::setSink(nullptr);
  EXPECT_FALSE(source->clip());
  EXPECT_EQ(errors, 1);
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Audio::records().empty());
  EXPECT_FALSE(AudioClip::load("../sounds/click"));
}

TEST_F(AudioTest, MixerPlaysOnTheDummyDevice) {
  // Tests run with SDL_AUDIODRIVER=dummy: the real backend opens and decodes the clip.
  if (!Audio::openMixer()) GTEST_SKIP() << "no audio driver";
  source->setClip("click");
  ASSERT_TRUE(source->clip());
  // The clip lasts 2205 / 22050 = 0.1 s, so looping keeps it from ending before the check.
  source->setLoop(true);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  Audio::useRecording();
}

}  // namespace
}  // namespace tf
