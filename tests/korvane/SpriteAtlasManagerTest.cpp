/*
 * Tests the lookup of sprites by name across several atlases, first on a SpriteAtlasManager filled
 * by hand, then through scene and asset files. The first fixture hands two in-memory libraries to
 * the manager and compares its name list, dictionary and lookups with the atlases. The second
 * writes a picture, an atlas, a library and a scene, and lets a scene load connect them. Both
 * switch the development configuration on for the test and put its default back afterwards.
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Settings.h"
#include "engine/render/SpriteRenderer.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasLibrary.h"
#include "korvane/presentation/SpriteAtlasManager.h"
#include "korvane/presentation/SpriteBinder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;
using Korvane::SpriteAtlasLibrary;
using Korvane::SpriteAtlasManager;
using Names = std::vector<std::string>;

engine::Sprite Named(const std::string& name) {
  engine::Sprite s;
  s.name = name;
  s.width = s.height = 4;
  return s;
}

// Two atlases sharing one sprite name, each in its own library.
class SpriteAtlasManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fixes the setting for the test, so the outcome does not depend on the default.
    engine::Settings::SetDevelopment(true);
    // The order of adding matters, as the name list is expected in it: "shared" is last in the
    // first atlas and first in the second.
    for (auto* n : {"hair_curly_red", "face_black_round", "shared"}) first.AddSprite(Named(n));
    for (auto* n : {"shared", "eyes_happy", "accessories_Beanie"}) second.AddSprite(Named(n));
    // The dictionary holds a pointer to the fixture's atlas, so the atlas has to last as long as
    // the manager is asked for sprites.
    firstLibrary.spriteAtlasDict.insert("first", &first);
    secondLibrary.spriteAtlasDict.insert("second", &second);
    manager = engine::CreateObject("Sprites")->AddComponent<SpriteAtlasManager>();
    // The order in this vector decides which atlas wins a shared name.
    manager->AddSpriteAtlasLibrary(std::vector<SpriteAtlasLibrary*>{&firstLibrary, &secondLibrary});
  }
  void TearDown() override {
    engine::Settings::SetDevelopment(engine::Settings::DevelopmentDefault());
    EngineTest::TearDown();
  }

  engine::SpriteAtlas first, second;
  SpriteAtlasLibrary firstLibrary, secondLibrary;
  SpriteAtlasManager* manager = nullptr;
};

TEST_F(SpriteAtlasManagerTest, NamesListAtlasAfterAtlasWithDuplicates) {
  EXPECT_EQ(manager->spriteNames,
            (Names{"hair_curly_red", "face_black_round", "shared", "shared", "eyes_happy", "accessories_Beanie"}));
  EXPECT_EQ(manager->spriteAtlasDictionary.keys(), (Names{"first", "second"}));
}

TEST_F(SpriteAtlasManagerTest, GetSpriteTakesTheAtlasRegisteredFirst) {
  // Both atlases have this name; comparing with the pointer from the first atlas shows whose
  // sprite was returned.
  EXPECT_EQ(manager->GetSprite("shared"), first.GetSprite("shared"));
  EXPECT_EQ(manager->GetSprite("eyes_happy"), second.GetSprite("eyes_happy"));
  ClearLog();
  // Differs from "shared" only in the capital, so the lookup has to miss, which gives null and a
  // warning.
  EXPECT_EQ(manager->GetSprite("Shared"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, "Sprite not found: Shared"));
}

TEST_F(SpriteAtlasManagerTest, FiltersMatchAnywhereCaseSensitively) {
  struct Case {
    std::string filter;
    Names expected;
  };
  // The filter "red" expects three entries: the end of "hair_curly_red" and the last letters of
  // "shared", once for each atlas. The empty filter matches all six.
  const Case cases[] = {
      {"", {"hair_curly_red", "face_black_round", "shared", "shared", "eyes_happy", "accessories_Beanie"}},
      {"hair", {"hair_curly_red"}},
      {"red", {"hair_curly_red", "shared", "shared"}},  // inside a word too
      {"black_r", {"face_black_round"}},
      {"beanie", {}},
      {"Beanie", {"accessories_Beanie"}},
      {"shared", {"shared", "shared"}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("filter '" + c.filter + "'");
    EXPECT_EQ(manager->GetSpriteNamesWithKey(c.filter), c.expected);
    // The count goes by list entries, duplicates included, so it has to equal the length of the
    // filtered list.
    EXPECT_EQ(manager->GetSpriteCountWithKey(c.filter), int(c.expected.size()));
  }
}

TEST_F(SpriteAtlasManagerTest, CloneMarksAreRemovedFromTheNameList) {
  engine::SpriteAtlas clones;
  // Cutting the inner mark out of the third name joins "(Cl" and "one)" into a new "(Clone)".
  for (auto* n : {"nose_small(Clone)", "(Clone)mouth(Clone)_grin", "(Cl(Clone)one)"}) clones.AddSprite(Named(n));
  SpriteAtlasLibrary library;
  library.spriteAtlasDict.insert("clones", &clones);
  manager->AddSpriteAtlasLibrary(&library);
  // The six names from the set-up come first, so the new library's names are the last three of
  // nine.
  Names tail(manager->spriteNames.end() - 3, manager->spriteNames.end());
  // One pass: a mark that only forms once another is cut out stays.
  EXPECT_EQ(tail, (Names{"nose_small", "mouth_grin", "(Clone)"}));
  EXPECT_EQ(manager->GetSpriteCountWithKey("(Clone)"), 1);
}

TEST_F(SpriteAtlasManagerTest, ADuplicateAtlasKeyKeepsTheFirstAtlas) {
  ExpectError("'first'");
  engine::SpriteAtlas impostor;
  // The name is found in no other atlas and matches the filter "hair", so it would show up in the
  // checks below if this atlas were taken in.
  impostor.AddSprite(Named("hair_impostor"));
  SpriteAtlasLibrary library;
  library.spriteAtlasDict.insert("first", &impostor);
  manager->AddSpriteAtlasLibrary(&library);

  auto errors = LogTexts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("atlas key 'first'"), std::string::npos) << errors[0];
  EXPECT_EQ(manager->spriteAtlasDictionary.size(), 2u);
  EXPECT_EQ(*manager->spriteAtlasDictionary.find("first"), &first);
  // The one is "hair_curly_red"; two would mean that the refused atlas had still added its names
  // to the list.
  EXPECT_EQ(manager->GetSpriteCountWithKey("hair"), 1);
  EXPECT_EQ(manager->GetSprite("hair_impostor"), nullptr);
}

// The data path: a library asset naming an atlas file, a manager below the
// toolbox, and binders that show a sprite by name before their first frame.
class SpriteBinderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Settings::SetDevelopment(true);
    // The picture has room for two sprites of 8 by 8 side by side, at x 0 and x 8.
    AddFile("Sprites/faces.png", ClearPng(16, 8));
    AddFile("Sprites/faces.atlas.json", R"({"image": "faces.png", "sprites": [
      {"name": "hair_bob", "rect": [0, 0, 8, 8]},
      {"name": "eyes_wide", "rect": [8, 0, 8, 8]}]})");
    // Assets are referred to without their endings: "Sprites/faces" here, and
    // "Sprites/FaceLibrary" in the scene below.
    AddFile("Sprites/FaceLibrary.asset.json",
            R"({"type": "Korvane.SpriteAtlasLibrary", "fields": {"spriteAtlasDict": {"faces": {"asset": "Sprites/faces"}}}})");
    // Three binders for three outcomes: Hair names a sprite the atlas has, Stale starts out with
    // eyes_wide but asks for a name the atlas lacks, and Bare has no renderer to show anything.
    AddFile("scenes/Binders.scene.json", R"({"roots": [
      {"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}], "children": [
        {"name": "Sprites", "components": [{"type": "Korvane.SpriteAtlasManager",
          "fields": {"spriteAtlasLibraryList": [{"asset": "Sprites/FaceLibrary"}]}}]}]},
      {"name": "Hair", "components": [
        {"type": "engine.SpriteRenderer"},
        {"type": "Korvane.SpriteBinder", "fields": {"spriteName": "hair_bob"}}]},
      {"name": "Stale", "components": [
        {"type": "engine.SpriteRenderer", "fields": {"sprite": {"asset": "Sprites/faces", "sprite": "eyes_wide"}}},
        {"type": "Korvane.SpriteBinder", "fields": {"spriteName": "eyes_gone"}}]},
      {"name": "Bare", "components": [{"type": "Korvane.SpriteBinder", "fields": {"spriteName": "hair_unknown"}}]}
    ]})");
  }
  void TearDown() override {
    engine::Settings::SetDevelopment(engine::Settings::DevelopmentDefault());
    EngineTest::TearDown();
  }
  template <class T>
  T* On(const std::string& root) {
    // The name must be that of a root object in the loaded scene, since the result of FindRoot is
    // used directly.
    return world().FindRoot(root)->GetComponent<T>();
  }
};

TEST_F(SpriteBinderTest, BindersShowTheirSpriteBeforeTheFirstFrame) {
  std::vector<std::string> errors;
  ASSERT_TRUE(engine().LoadScene("Binders", &errors)) << (errors.empty() ? "" : errors[0]);
  // Already logged by the load, as no frame has run yet.
  EXPECT_TRUE(Logged(LogLevel::Warning, "No Sprite Renderer found in object: Bare"));
  auto* hair = On<engine::SpriteRenderer>("Hair");
  EXPECT_EQ(hair->sprite, nullptr);  // not before its first frame
  engine().Step();

  // Loading by path has to give the same atlas the library refers to, or the pointer comparison
  // below could not hold.
  auto* atlas = engine().resources().Load<engine::SpriteAtlas>("Sprites/faces");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(hair->sprite, atlas->GetSprite("hair_bob"));
  // An unknown name clears what the renderer showed.
  EXPECT_EQ(On<engine::SpriteRenderer>("Stale")->sprite, nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, "Sprite not found: eyes_gone"));
  // The binder without a renderer did nothing at its start, not even a lookup.
  EXPECT_FALSE(Logged(LogLevel::Warning, "Sprite not found: hair_unknown"));
  EXPECT_TRUE(LogTexts(LogLevel::Error).empty());

  auto* manager = Korvane::Toolbox::Instance()->GetManager<SpriteAtlasManager>();
  // Nothing was added by hand here: the names came in through the scene's library list, in the
  // order of the atlas file.
  EXPECT_EQ(manager->spriteNames, (Names{"hair_bob", "eyes_wide"}));
}

}  // namespace
