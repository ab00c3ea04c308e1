#include <cstdlib>
#include <filesystem>

#include "engine/app/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WavBytes.h"

namespace {

using engine::AudioClip;
using testsupport::WavFile;
using testsupport::WavSpec;

class AudioClipTest : public testsupport::EngineTest {
 protected:
  AudioClip* Load(const std::string& path, std::string* problem) {
    return engine().resources().Load<AudioClip>(path, problem);
  }
};

TEST_F(AudioClipTest, LoadsMonoAndStereoAtTheirOwnRates) {
  AddFile("audio/mono.wav", WavFile({100, -200, 300}, {.sampleRate = 22050, .channels = 1}));
  AddFile("audio/stereo.wav", WavFile({1, 2, 3, 4}, {.sampleRate = 48000, .channels = 2}));
  std::string problem;
  AudioClip* mono = Load("audio/mono", &problem);
  ASSERT_NE(mono, nullptr) << problem;
  EXPECT_EQ(mono->name(), "mono");
  EXPECT_EQ(mono->path(), "audio/mono");
  EXPECT_EQ(mono->sampleRate(), 22050);
  EXPECT_EQ(mono->channels(), 1);
  EXPECT_EQ(mono->frames(), 3);
  EXPECT_EQ(mono->samples()[1], -200);

  AudioClip* stereo = Load("audio/stereo", &problem);
  ASSERT_NE(stereo, nullptr) << problem;
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->frames(), 2);
  EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 48000.0f);
  EXPECT_EQ(Load("audio/mono", &problem), mono) << "a clip is loaded once and kept";
}

TEST_F(AudioClipTest, ToleratesOtherChunksPaddingAndTheExtensibleHeader) {
  // An odd-sized chunk is padded to an even size before the next one.
  std::string list = "LIST";
  testsupport::Put32(list, 3);
  list += std::string("abc\0", 4);
  AddFile("audio/tagged.wav", WavFile({7, 8}, {.extraChunk = list}));
  AddFile("audio/extensible.wav", WavFile({5, 6, 7, 8}, {.channels = 2, .format = 0xFFFE}));
  std::string problem;
  AudioClip* tagged = Load("audio/tagged", &problem);
  ASSERT_NE(tagged, nullptr) << problem;
  EXPECT_EQ(tagged->samples()[1], 8);
  AudioClip* extensible = Load("audio/extensible", &problem);
  ASSERT_NE(extensible, nullptr) << problem;
  EXPECT_EQ(extensible->frames(), 2);
}

TEST_F(AudioClipTest, ABrokenFileIsRefusedWithItsNameAndTheFault) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  std::string notRiff = "ID3\x03 some mp3 bytes here";
  std::string cut = WavFile({1, 2, 3, 4, 5, 6, 7, 8});
  cut.resize(cut.size() - 4);
  const Case cases[] = {
      {"empty", "", "not a WAV file"},
      {"mp3", notRiff, "not a WAV file"},
      {"float", WavFile({0, 0}, {.bits = 32, .format = 3}), "sample format 3 is not PCM"},
      {"eightbit", WavFile({0, 0}, {.bits = 8}), "8-bit samples are not supported"},
      {"surround", WavFile({0, 0, 0, 0, 0, 0}, {.channels = 6}), "6 channels are not supported"},
      {"norate", WavFile({0, 0}, {.sampleRate = 0}), "sample rate 0 is not usable"},
      {"nofmt", WavFile({0, 0}, {.withFormat = false}), "no format chunk"},
      {"nodata", WavFile({}, {.withData = false}), "no sound data"},
      {"cut", cut, "the sound data is cut short (12 of 16 bytes)"},
      {"halfframe", WavFile({1, 2, 3}, {.channels = 2}), "not a whole number of 4-byte frames"},
      {"extfloat", WavFile({0, 0}, {.format = 0xFFFE, .subFormat = 3}), "sample format 3 is not PCM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("audio/") + c.name;
    AddFile(path + ".wav", c.bytes);
    std::string problem;
    EXPECT_EQ(Load(path, &problem), nullptr);
    EXPECT_EQ(problem.rfind(path + ".wav: ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST_F(AudioClipTest, TemplateFieldsNameTheClipAndReportABrokenOne) {
  AddFile("audio/tone.wav", WavFile(testsupport::Level(22050, 0.1)));
  AddFile("audio/broken.wav", "RIFF....WAVE");
  AddFile("templates/Speaker.template.json", R"({"name": "Speaker", "components": [
      {"type": "engine.AudioSource", "fields": {"clip": {"asset": "audio/tone"}, "volume": 3, "loop": true}}]})");
  AddFile("templates/BadSpeaker.template.json", R"({"name": "BadSpeaker", "children": [{"name": "cone",
      "components": [{"type": "engine.AudioSource", "fields": {"clip": {"asset": "audio/broken"}}}]}]})");

  engine::SceneObject* speaker = engine::Instantiate("Speaker");
  ASSERT_NE(speaker, nullptr);
  auto* source = speaker->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip()->name(), "tone");
  EXPECT_EQ(source->volume(), 1.0f) << "volume from data is kept within 0..1 too";
  EXPECT_TRUE(source->loop());
  EXPECT_FALSE(source->isPlaying());

  ExpectError("audio/broken.wav");
  EXPECT_EQ(engine::Instantiate("BadSpeaker"), nullptr);
  bool named = false;
  for (auto& text : LogTexts(engine::LogLevel::Error))
    if (text.find("BadSpeaker/cone") != std::string::npos && text.find("clip") != std::string::npos &&
        text.find("audio/broken.wav: ") != std::string::npos)
      named = true;
  EXPECT_TRUE(named) << "the error names the template, the object, the field and the file";
}

TEST_F(AudioClipTest, TheGamesGeneratedClipsLoad) {
  std::string root = ShippedAssets();
  if (!std::filesystem::exists(root + "/audio/bgm.wav")) GTEST_SKIP() << "sound was not generated in this build";
  engine::ResourceStore store(root);
  for (const char* key : {"bgm", "bgmLow", "bgmMid", "bgmHigh", "win", "lose", "sfx_success", "sfx_fail"}) {
    SCOPED_TRACE(key);
    std::string problem;
    auto* clip = store.Load<AudioClip>(std::string("audio/") + key, &problem);
    ASSERT_NE(clip, nullptr) << problem;
    EXPECT_EQ(clip->name(), key);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->length(), 0.1f);
  }
}

}  // namespace
