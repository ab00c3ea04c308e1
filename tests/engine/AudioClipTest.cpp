#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/VorbisStream.h"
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
  // A file of the game's own sound, for tests that damage or play one.
  static std::string ShippedFile(const std::string& name) {
    // A missing file gives an empty string rather than an error; the Vorbis tests take that as the
    // sign to skip.
    std::ifstream in(ShippedAssets() + "/audio/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(AudioClipTest, LoadsMonoAndStereoAtTheirOwnRates) {
  // A frame is one sample for each channel, so three mono samples make 3 frames and four stereo
  // samples make 2.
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
  // The size field says 3 although 4 bytes follow. A reader that moved on by the stated size alone
  // would take the padding byte for the start of the next chunk.
  testsupport::Put32(list, 3);
  // The explicit length keeps the trailing zero byte, which a plain literal would lose.
  list += std::string("abc\0", 4);
  AddFile("audio/tagged.wav", WavFile({7, 8}, {.extraChunk = list}));
  // Format 0xFFFE marks the extensible header, where the real sample format stands in a subformat
  // field.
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
  // Eight 16-bit samples are 16 bytes of sound. Dropping the last 4 leaves 12 while the header
  // still promises 16, which are the two numbers the message must give.
  cut.resize(cut.size() - 4);
  // In "halfframe", three 16-bit samples are 6 bytes, not a multiple of the 4-byte stereo frame.
  // In "extfloat", the message must name the subformat 3 and not the 0xFFFE that wraps it.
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
    // Searching backwards from position 0 is a starts-with test: the message has to open with the
    // file's path and extension.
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
  // Setting the clip and the loop flag from data must not start playback.
  EXPECT_FALSE(source->isPlaying());

  ExpectError("audio/broken.wav");
  EXPECT_EQ(engine::Instantiate("BadSpeaker"), nullptr);
  // All the parts have to stand in one message, so each logged line is tested as a whole; finding
  // them spread over several lines would not count.
  bool named = false;
  for (auto& text : LogTexts(engine::LogLevel::Error))
    if (text.find("BadSpeaker/cone") != std::string::npos && text.find("clip") != std::string::npos &&
        text.find("audio/broken.wav: ") != std::string::npos)
      named = true;
  EXPECT_TRUE(named) << "the error names the template, the object, the field and the file";
}

// ------------------------------------------------------------ Ogg Vorbis

namespace {

// Where each page of an Ogg file starts, and last where the file ends.
std::vector<size_t> PageStarts(const std::string& ogg) {
  std::vector<size_t> starts;
  size_t at = 0;
  // A page has 27 fixed bytes, the last of them the number of table entries, then the table, whose
  // bytes add up to the body size. A table of 255 and 45 gives 27 + 2 + 300 = 329, so the next
  // page starts 329 bytes further on.
  while (at + 27 <= ogg.size()) {
    starts.push_back(at);
    // Read as unsigned, because a plain char may be signed and would turn counts above 127
    // negative.
    const size_t segments = uint8_t(ogg[at + 26]);
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += uint8_t(ogg[at + 27 + s]);
    at += 27 + segments + body;
  }
  // With the end as a final entry, page n spans starts[n] to starts[n + 1], and there is one page
  // fewer than there are entries.
  starts.push_back(at);
  return starts;
}

// Changes bytes of a page and gives the page a matching checksum again,
// as a faulty encoder (not a faulty disk) would have written it.
std::string Forged(std::string ogg, size_t page, size_t offset, std::string_view bytes) {
  const std::vector<size_t> starts = PageStarts(ogg);
  // As many bytes are replaced as are put in, so the file keeps its length and the page starts
  // found above stay right.
  ogg.replace(starts[page] + offset, bytes.size(), bytes);
  auto* p = reinterpret_cast<unsigned char*>(ogg.data() + starts[page]);
  // The old checksum is still in bytes 22 to 25 at this point. An Ogg checksum counts that field
  // as zero, and PageChecksum is relied on to do so.
  const uint32_t crc = engine::VorbisStream::PageChecksum(p, starts[page + 1] - starts[page]);
  // Stored lowest byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[22 + i] = uint8_t(crc >> (8 * i));
  return ogg;
}

}  // namespace

TEST_F(AudioClipTest, TheGamesGeneratedClipsLoadWithTheirLengths) {
  std::string root = ShippedAssets();
  if (!std::filesystem::exists(root + "/audio/bgm.ogg")) GTEST_SKIP() << "sound was not generated in this build";
  // A store of its own, rooted at the generated assets, instead of the fixture's.
  engine::ResourceStore store(root);
  // The bgm keys carry a further rule. Sixteen bars of four beats are 64 beats, at 96 BPM 0.625
  // seconds each, which makes 40 seconds or exactly 882000 frames.
  for (const char* key : {"bgm", "bgmLow", "bgmMid", "bgmHigh", "win", "lose", "sfx_success", "sfx_fail"}) {
    SCOPED_TRACE(key);
    std::string problem;
    auto* clip = store.Load<AudioClip>(std::string("audio/") + key, &problem);
    ASSERT_NE(clip, nullptr) << problem;
    EXPECT_EQ(clip->name(), key);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->length(), 0.1f);
    // Checked after length() has been called, so asking for the length must not start decoding
    // either.
    EXPECT_FALSE(clip->decoded()) << "nothing is decoded before it plays";
    // The loops are 16 bars at 96 BPM, and swapped at the same position:
    // exactly as long as rendered, with no encoder padding.
    if (std::string(key).rfind("bgm", 0) == 0) { EXPECT_EQ(clip->frames(), 40 * 22050); }
  }
}

TEST_F(AudioClipTest, ACutOrDamagedVorbisFileIsRefusedWithItsNameAndTheFault) {
  const std::string ogg = ShippedFile("win.ogg");
  if (ogg.empty()) GTEST_SKIP() << "sound was not generated in this build";
  const std::vector<size_t> at = PageStarts(ogg);
  // The last entry is the end of the file, so six entries mean at least five pages. The cases
  // below damage, cut and remove page 3 and expect page 4 after it.
  ASSERT_GE(at.size(), 6u) << "headers and a few pages of sound";
  const size_t last = at.size() - 2;  // the final page
  std::string flipped = ogg;
  // One bit changes inside page 3 while its stored checksum stays as it was.
  flipped[at[3] + 200] ^= 0x10;
  std::string pageGone = ogg;
  // The remaining pages are intact, so their checksums still match and the numbering gives the gap
  // away: 2 is followed by 4, which now starts where page 3 did.
  pageGone.erase(at[3], at[4] - at[3]);
  // The setup header's first codebook: its sync pattern 8 bytes in, then
  // its dimensions (16 bits) and entries (24 bits).
  const size_t setup = ogg.find("\x05vorbis");
  ASSERT_NE(setup, std::string::npos);
  // upper_bound finds the first page starting after the header, and the one before it holds the
  // header. With pages at 0, 58 and 4000, a header at 3500 gives index 2, less one is page 1.
  const size_t setupPage = size_t(std::upper_bound(at.begin(), at.end(), setup) - at.begin()) - 1;
  // Forged counts from the start of a page, so the file position is converted. The 8 bytes skipped
  // are the packet type, the six letters and the codebook count.
  const size_t book = setup - at[setupPage] + 8;
  // Confirms the computed position before the cases overwrite bytes relative to it.
  ASSERT_EQ(ogg.substr(setup + 8, 3), "BCV");
  struct Case {
    const char* name;
    std::string bytes;
    std::string problem;
  };
  // The first page's body starts at byte 28, after 27 fixed bytes and one table entry; in it,
  // offset 1 is the first letter of "vorbis" and offset 11 the channel count. In the codebook
  // cases 0x0A is binary 01010: sparse is set, the entry is unused and the lookup type is 1. 0x1A
  // is 11010, which makes the type 3. "cutbook" claims 16777215 entries, more than the header can
  // describe, so reading runs off its end.
  const Case cases[] = {
      {"empty", "", "not an Ogg Vorbis file"},
      {"wave", WavFile({1, 2, 3}), "not an Ogg Vorbis file"},
      {"cut", ogg.substr(0, at[3] + 100), fmt::format("cut short: page 3 at byte {} is incomplete", at[3])},
      {"lastpage", ogg.substr(0, at[last]),
       fmt::format("cut short: it ends after page {} without the stream's last page", last - 1)},
      {"flipped", flipped, fmt::format("damaged: page 3 at byte {} fails its checksum", at[3])},
      {"pagegone", pageGone, "page 3 at byte " + std::to_string(at[3]) + " follows page number 2 with number 4"},
      {"trailing", ogg + "junk", "4 bytes follow the end of the stream"},
      {"notvorbis", Forged(ogg, 0, 28 + 1, "V"), "its stream is not Vorbis"},
      {"surround", Forged(ogg, 0, 28 + 11, "\x06"), "6 channels are not supported"},
      {"nosync", Forged(ogg, setupPage, book, "X"), "its setup header is damaged (codebook 0 has no sync pattern)"},
      // One unused entry (sparse), then the lookup type in bits 3 to 6.
      {"flatbook", Forged(ogg, setupPage, book + 3, std::string("\0\0\x01\0\0\x0A", 6)),
       "its setup header is damaged (codebook 0 has a lookup but no dimensions)"},
      {"lookup3", Forged(ogg, setupPage, book + 3, std::string("\x01\0\x01\0\0\x1A", 6)),
       "its setup header is damaged (codebook 0 has lookup type 3)"},
      {"cutbook", Forged(ogg, setupPage, book + 5, "\xFF\xFF\xFF"),
       "its setup header is damaged (it ends inside codebook 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("audio/") + c.name;
    AddFile(path + ".ogg", c.bytes);
    std::string problem;
    EXPECT_EQ(Load(path, &problem), nullptr);
    EXPECT_EQ(problem.rfind(path + ".ogg: ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// A clip decoded as it plays sounds exactly like the same clip decoded
// whole: across its loop point, after jumps of the playback position, and
// layered as one-shots.
TEST_F(AudioClipTest, AVorbisClipDecodedAsItPlaysSoundsLikeTheWholeClip) {
  const std::string ogg = ShippedFile("win.ogg");
  if (ogg.empty()) GTEST_SKIP() << "sound was not generated in this build";
  std::string problem;
  // Two clips are opened from the same bytes: one is left to decode as it plays, the other is
  // decoded whole beforehand as the reference.
  std::unique_ptr<AudioClip> streamed = AudioClip::OpenVorbis(ogg, "audio/win.ogg", &problem);
  std::unique_ptr<AudioClip> whole = AudioClip::OpenVorbis(ogg, "audio/win.ogg", &problem);
  ASSERT_TRUE(streamed && whole) << problem;
  ASSERT_TRUE(whole->PrepareAll());
  ASSERT_TRUE(whole->decoded());
  // Playing 1 second from 1.5 ends at 2.5, so a clip longer than 3 seconds still has sound left
  // undecoded for the check after the first mix.
  ASSERT_GT(streamed->length(), 3.0f);

  // Each clip has its own mixer and channel, and both get the same calls, so a difference in the
  // output points to the decoding.
  engine::AudioMixer mixers[2];
  engine::AudioMixer::Channel channels[2];
  AudioClip* clips[2] = {streamed.get(), whole.get()};
  for (int i = 0; i < 2; ++i) {
    channels[i].Assign(clips[i]);
    channels[i].loop = true;
    mixers[i].Add(&channels[i]);
  }
  auto both = [&](auto change) {
    for (int i = 0; i < 2; ++i) change(channels[i], clips[i]);
  };
  auto mixAndCompare = [&](double seconds) {
    std::vector<float> out[2];
    for (int i = 0; i < 2; ++i) {
      out[i].resize(size_t(seconds * engine::AudioMixer::kSampleRate) * 2);
      // The buffer interleaves left and right. A block of 1024 floats is therefore 512 frames, and
      // the last block takes whatever remains.
      for (size_t at = 0; at < out[i].size(); at += 1024)
        mixers[i].Mix(out[i].data() + at, int(std::min<size_t>(1024, out[i].size() - at) / 2));
    }
    // Compared exactly, with no tolerance: streaming must give the very same output, not merely a
    // similar one.
    for (size_t k = 0; k < out[0].size(); ++k)
      ASSERT_EQ(out[0][k], out[1][k]) << "at output frame " << k / 2;
  };

  // A jump into the clip: only what comes before it and what is heard is decoded.
  const double length = streamed->length();
  both([](engine::AudioMixer::Channel& c, AudioClip*) {
    c.SetTime(1.5);
    c.Play();
  });
  mixAndCompare(1.0);
  EXPECT_NEAR(channels[0].Time(), 2.5, 0.01);
  EXPECT_FALSE(streamed->decoded()) << "the rest of the clip waits until it is heard";

  // A jump near the end, across the loop point, with a one-shot over it.
  both([&](engine::AudioMixer::Channel& c, AudioClip* clip) {
    c.SetTime(length - 0.3);
    c.PlayOneShot(clip, 0.5f);
  });
  // The first 0.3 seconds reach the end of the clip, and the other 3.7 play on from the loop
  // point.
  mixAndCompare(4.0);
  EXPECT_TRUE(channels[0].isPlaying());
  EXPECT_DOUBLE_EQ(channels[0].Time(), channels[1].Time());
  EXPECT_TRUE(streamed->decoded()) << "every piece has been decoded, and the decoder is let go";
}

// Pulled by a device, the mixer decodes no piece that takes a jump: a song
// started well into it waits for its piece (one block late) and then sounds
// exactly as when the mixer decoded it, the pieces ahead being ready before
// it gets there; a clip's start it decodes itself. A song
// swapped in for a playing one at the same point lets the old one play on
// for it until it is ready there, and then sounds as the same swap decoded
// in the mixer, at the same point.
TEST_F(AudioClipTest, DecodedAheadTheMixerSoundsTheSameAndASwapLeavesNoGap) {
  const std::string low = ShippedFile("bgmLow.ogg"), high = ShippedFile("bgmHigh.ogg"), win = ShippedFile("win.ogg");
  if (low.empty() || high.empty() || win.empty()) GTEST_SKIP() << "sound was not generated in this build";
  constexpr int kBlock = 512;
  using Block = std::vector<float>;
  // inMixer decodes as it mixes; ahead goes through the decoder, run
  // between blocks as a frame runs it between a device's callbacks.
  struct Player {
    std::unique_ptr<AudioClip> song, band, shot;
    engine::AudioMixer mixer;
    engine::AudioMixer::Channel channel;
    Block Mix() {
      Block out(size_t(kBlock) * 2);
      mixer.Mix(out.data(), kBlock);
      engine::AudioDecoder::Shared().DecodeWanted();
      return out;
    }
  } inMixer, ahead, unswapped;
  for (Player* p : {&inMixer, &ahead, &unswapped}) {
    std::string problem;
    p->song = AudioClip::OpenVorbis(low, "audio/bgmLow.ogg", &problem);
    p->band = AudioClip::OpenVorbis(high, "audio/bgmHigh.ogg", &problem);
    p->shot = AudioClip::OpenVorbis(win, "audio/win.ogg", &problem);
    ASSERT_TRUE(p->song && p->band && p->shot) << problem;
    p->channel.loop = true;
    p->channel.Assign(p->song.get());
    p->channel.SetTime(10.0);
    p->channel.Play();
    p->mixer.Add(&p->channel);
  }
  ahead.mixer.SetDecoder(&engine::AudioDecoder::Shared());

  const Block silence(size_t(kBlock) * 2, 0.0f);
  EXPECT_EQ(ahead.Mix(), silence) << "10 s into the song is a jump for the decoder: the song waits for it";
  EXPECT_DOUBLE_EQ(ahead.channel.Time(), 10.0);
  for (int block = 0; block < 40; ++block) {
    unswapped.Mix();
    ASSERT_EQ(ahead.Mix(), inMixer.Mix()) << "block " << block;
  }
  // A clip's start is the next piece for its decoder: decoded in the mix
  // itself, so a one-shot is heard at once.
  for (Player* p : {&inMixer, &ahead, &unswapped}) p->channel.PlayOneShot(p->shot.get(), 0.5f);
  for (int block = 0; block < 20; ++block) {
    unswapped.Mix();
    ASSERT_EQ(ahead.Mix(), inMixer.Mix()) << "block " << block << " of the one-shot";
  }
  EXPECT_FALSE(ahead.song->decoded()) << "only what is heard, and a little ahead, is decoded";

  // The swap: the band music at the same point, on both.
  for (Player* p : {&inMixer, &ahead}) {
    const double at = p->channel.Time();
    p->channel.Assign(p->band.get());
    p->channel.SetTime(at);
    p->channel.Play();
  }
  // Ahead, the old song is heard for one block while the new one is
  // decoded up to where it plays, and its place moves on meanwhile.
  EXPECT_EQ(ahead.Mix(), unswapped.Mix()) << "no gap while the new song is decoded";
  inMixer.Mix();
  for (int block = 0; block < 40; ++block) ASSERT_EQ(ahead.Mix(), inMixer.Mix()) << "block " << block << " after the swap";
  EXPECT_DOUBLE_EQ(ahead.channel.Time(), inMixer.channel.Time());
}

// The decoder reaches a frame out of order by decoding forward, or by
// starting again when the frame is behind it: the frames are the same as
// those of a decode from start to end.
TEST_F(AudioClipTest, AVorbisStreamDecodesTheSameFramesAfterJumpsForwardAndBack) {
  const std::string ogg = ShippedFile("win.ogg");
  if (ogg.empty()) GTEST_SKIP() << "sound was not generated in this build";
  std::string problem;
  auto inOrder = engine::VorbisStream::Open(ogg, "audio/win.ogg", &problem);
  auto jumping = engine::VorbisStream::Open(ogg, "audio/win.ogg", &problem);
  ASSERT_TRUE(inOrder && jumping) << problem;
  const int64_t frames = inOrder->frames(), channels = inOrder->channels();
  std::vector<int16_t> whole(size_t(frames * channels));
  ASSERT_TRUE(inOrder->Decode(0, frames, whole.data(), &problem)) << problem;

  const int64_t piece = 1000;
  // The order forces each kind of move: ahead to the middle, ahead to the last piece, back to the
  // start, ahead to a third, and then the piece directly after it, where the decoder already
  // stands.
  for (int64_t first : {frames / 2, frames - piece, int64_t(0), frames / 3, frames / 3 + piece}) {
    std::vector<int16_t> out(size_t(piece * channels));
    ASSERT_TRUE(jumping->Decode(first, piece, out.data(), &problem)) << problem;
    // Samples are interleaved, so frame number first begins at index first * channels of the whole
    // decode.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + first * channels)) << "frames from " << first;
    EXPECT_EQ(jumping->position(), first + piece);
  }
}

// A file whose pages are whole but whose sound cannot be decoded (as a faulty
// encoder might write it) is found when it plays: one warning naming the
// file, and the source plays on in silence.
TEST_F(AudioClipTest, AVorbisClipThatCannotBeDecodedPlaysSilentWithAWarning) {
  // Byte 28 of the identification header holds both block sizes as powers of two, four bits each,
  // so 0xFF asks for 2^15 twice.
  const std::string ogg = ShippedFile("sfx_fail.ogg");
  if (ogg.empty()) GTEST_SKIP() << "sound was not generated in this build";
  // The identification header asks for blocks of 2^15 samples, more than
  // Vorbis allows.
  AddFile("audio/garbled.ogg", Forged(ogg, 0, 28 + 28, "\xFF"));
  std::string problem;
  AudioClip* clip = Load("audio/garbled", &problem);
  // Loading has to succeed: the forged page carries a matching checksum, and the fault shows only
  // once the sound is to be decoded.
  ASSERT_NE(clip, nullptr) << problem;

  auto* source = engine::CreateObject("speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  engine().Step(3);
  EXPECT_TRUE(source->isPlaying());
  for (float v : engine().Module<engine::AudioModule>()->lastOutput()) ASSERT_EQ(v, 0.0f);
  const auto warnings = LogTexts(engine::LogLevel::Warning);
  // The looping source has played through three steps by now, so a warning repeated at each
  // attempt to decode would be counted more than once.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("audio/garbled.ogg: its Vorbis headers cannot be read", 0), 0u) << warnings[0];
}
}  // namespace
