// Files that arrive after the start (the browser's music, portraits and
// rooms): what is loaded from one before it is there stands in for it, an
// atlas checked against the size the list gives, a transparent picture, a
// clip whose source waits in silence; once the file arrives the picture
// shows and the music starts. A file that fails, or arrives other than
// listed, is said in the log and its stand-in stays.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/TextureCache.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WavBytes.h"

namespace {

using engine::Image;

class LaterFilesTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddFiles();
  }
  // Apart from SetUp because a test that restarts the engine in its body has to add the files
  // again.
  void AddFiles() {
    // The picture is listed with its size, which the atlas needs before any pixels are there; the
    // song needs none.
    AddFile("later.json", R"({"files": [{"file": "Sprites/sheet.png", "width": 4, "height": 2},
                                         {"file": "audio/song.wav"}]})");
    // The two sprites fill the listed 4 x 2 exactly: "right" ends at x = 2 + 2 = 4, so a narrower
    // listed width would leave it outside the picture.
    AddFile("Sprites/sheet.atlas.json", R"({"image": "sheet.png", "sprites": [
      {"name": "left", "rect": [0, 0, 2, 2]}, {"name": "right", "rect": [2, 0, 2, 2]}]})");
  }
  engine::ResourceStore& store() { return engine().resources(); }
};

TEST_F(LaterFilesTest, AnAtlasLoadsBeforeItsPictureWhichShowsOnceItArrivesAndOnlyAsListed) {
  struct Device : engine::TextureCache::Device {
    std::vector<std::vector<uint8_t>> uploads;
    // One id does for every texture, since the test looks only at what is uploaded.
    uint64_t Make(int, int, const Image&) override { return 1; }
    void Upload(uint64_t, int w, int h, const std::vector<uint8_t>& rgba) override {
      EXPECT_EQ(rgba.size(), size_t(w) * size_t(h) * 4);
      uploads.push_back(rgba);
    }
    void Free(uint64_t) override {}
  };
  const std::vector<unsigned char> red = [] {
    std::vector<unsigned char> px;
    for (int i = 0; i < 8; ++i) px.insert(px.end(), {255, 0, 0, 255});
    return px;
  }();
  struct Case {
    const char* what;
    std::string arrives;  // the file's bytes; empty: the download failed
    const char* error;    // logged; null: it shows
  };
  // The damaged file is cut after 40 bytes: a PNG's signature and header chunk take 8 + 25 = 33,
  // so its size can still be read and the cut falls in the chunk that follows.
  const Case cases[] = {
      {"as listed", Png(4, 2, red), nullptr},
      {"another size", Png(8, 2, std::vector<unsigned char>(8 * 2 * 4, 255)), "arrived 8 x 2, but the list of later files gave 4 x 2"},
      {"damaged", Png(4, 2, red).substr(0, 40), "Sprites/sheet.png: cut short"},
      {"not at all", "", "Sprites/sheet.png did not arrive (the server answered 404)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartEngine();
    AddFiles();
    auto* atlas = store().Load<engine::SpriteAtlas>("Sprites/sheet");
    ASSERT_TRUE(atlas) << "checked against the listed 4 x 2";
    ASSERT_NE(atlas->GetSprite("right"), nullptr);
    Image* sheet = atlas->image;
    EXPECT_TRUE(sheet->awaited());
    Device device;
    engine::TextureCache cache(device);
    cache.TextureFor(sheet);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0], std::vector<uint8_t>(4 * 2 * 4, 0)) << "transparent till it arrives";

    // Said ahead, because the error is logged by the calls that follow.
    if (c.error) ExpectError(c.error);
    if (c.arrives.empty()) {
      store().FileFailed("Sprites/sheet.png", "the server answered 404");
    } else {
      // The bytes must be in place before the store is told. It answers true only for the picture
      // that matches the list.
      AddFile("Sprites/sheet.png", c.arrives);
      EXPECT_EQ(store().FileArrived("Sprites/sheet.png"), c.error == nullptr);
    }
    // Asked again because the cache uploads only when a texture is asked for, not when the file
    // arrives.
    cache.TextureFor(sheet);
    if (c.error) {
      const auto errors = LogTexts(engine::LogLevel::Error);
      EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](auto& e) { return e.find(c.error) != e.npos; }));
      EXPECT_EQ(sheet->width(), 4);
      // The last upload is checked, not a count, so this holds whether or not the failed arrival
      // made the cache upload the same zeros again.
      EXPECT_EQ(device.uploads.back(), std::vector<uint8_t>(4 * 2 * 4, 0)) << "the stand-in stays";
    } else {
      ASSERT_EQ(device.uploads.size(), 2u) << "the picture that arrived is uploaded in its place";
      EXPECT_EQ(device.uploads[1], std::vector<uint8_t>(red.begin(), red.end()));
      EXPECT_FALSE(sheet->awaited());
    }
  }
}

TEST_F(LaterFilesTest, MusicPlayedBeforeItsFileArrivesWaitsSilentlyAndStartsFromItsBeginning) {
  // A constant level, so any sample heard is 8192 / 32768 = 0.25 and cannot be taken for silence.
  const std::vector<int16_t> samples(22050, 8192);
  auto* clip = store().Load<engine::AudioClip>("audio/song");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->awaited());
  auto* source = engine::CreateObject("music")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  engine().Step(10);
  auto& audio = *engine().Module<engine::AudioModule>();
  EXPECT_TRUE(source->isPlaying()) << "it waits for its file";
  ASSERT_FALSE(audio.lastOutput().empty());
  EXPECT_EQ(audio.lastOutput()[0], 0.0f);

  AddFile("audio/song.wav", testsupport::WavFile(samples));
  ASSERT_TRUE(store().FileArrived("audio/song.wav"));
  EXPECT_FALSE(clip->awaited());
  engine().Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(audio.lastOutput()[0], 8192.0f / 32768.0f) << "heard once it arrived";
  // One frame played gives 1/60, about 0.017 s. Had the ten silent frames counted, it would be
  // 11/60, about 0.183 s, far outside the tolerance.
  EXPECT_NEAR(source->time(), 1.0f / 60.0f, 1e-3f) << "from its start";
  EXPECT_TRUE(store().FileArrived("Sprites/sheet.png")) << "a file nothing waited for is simply there";
}

}  // namespace
