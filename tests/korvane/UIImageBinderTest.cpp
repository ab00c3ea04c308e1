/*
 * Loads a scene of image binders and checks when each one takes its image and when it sets the
 * sprite. The image is taken while the scene loads, and the sprite is looked up by name through
 * the toolbox's atlas manager during the first Step. The scene has one binder for each outcome: a
 * known name, an unknown name and no image to write to.
 */
#include <string>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Settings.h"
#include "engine/ui/UIImage.h"
#include "korvane/presentation/UIImageBinder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;

class UIImageBinderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This setting is global, so TearDown puts the default back for later tests.
    engine::Settings::SetDevelopment(true);
    AddFile("Sprites/faces.png", ClearPng(16, 8));  // see-through
    // The 16 by 8 picture splits into two 8 by 8 sprites, with eyes_wide starting at x = 8.
    AddFile("Sprites/faces.atlas.json", R"({"image": "faces.png", "sprites": [
      {"name": "hair_bob", "rect": [0, 0, 8, 8]},
      {"name": "eyes_wide", "rect": [8, 0, 8, 8]}]})");
    AddFile("Sprites/FaceLibrary.asset.json",
            R"({"type": "Korvane.SpriteAtlasLibrary", "fields": {"spriteAtlasDict": {"faces": {"asset": "Sprites/faces"}}}})");
    // Stale starts with a valid sprite, so a null afterwards proves that the binder cleared it.
    AddFile("scenes/Card.scene.json", R"({"roots": [
      {"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}], "children": [
        {"name": "Sprites", "components": [{"type": "Korvane.SpriteAtlasManager",
          "fields": {"spriteAtlasLibraryList": [{"asset": "Sprites/FaceLibrary"}]}}]}]},
      {"name": "Hair", "components": [
        {"type": "engine.RectTransform"}, {"type": "engine.Image", "fields": {"color": "#FFFFFF00"}},
        {"type": "Korvane.UIImageBinder", "fields": {"spriteName": "hair_bob"}}]},
      {"name": "Stale", "components": [
        {"type": "engine.Image", "fields": {"color": "#FFFFFF00", "sprite": {"asset": "Sprites/faces", "sprite": "eyes_wide"}}},
        {"type": "Korvane.UIImageBinder", "fields": {"spriteName": "eyes_gone"}}]},
      {"name": "Bare", "components": [{"type": "Korvane.UIImageBinder", "fields": {"spriteName": "hair_unknown"}}]}
    ]})");
  }
  void TearDown() override {
    engine::Settings::SetDevelopment(engine::Settings::DevelopmentDefault());
    EngineTest::TearDown();
  }
  engine::UIImage* Image(const std::string& root) { return world().FindRoot(root)->GetComponent<engine::UIImage>(); }
};

TEST_F(UIImageBinderTest, BindersShowTheirSpriteOnTheImageBeforeTheFirstFrame) {
  std::vector<std::string> errors;
  ASSERT_TRUE(engine().LoadScene("Card", &errors)) << (errors.empty() ? "" : errors[0]);
  // Logged by the load itself, before any Step.
  EXPECT_TRUE(Logged(LogLevel::Warning, "No Sprite Renderer found in object: Bare"));
  auto* binder = world().FindRoot("Hair")->GetComponent<Korvane::UIImageBinder>();
  EXPECT_EQ(binder->uiImage.get(), Image("Hair"));  // taken at creation
  // Still empty: the load takes the image but leaves the lookup to the first Step.
  EXPECT_EQ(Image("Hair")->sprite, nullptr);
  engine().Step();

  auto* atlas = engine().resources().Load<engine::SpriteAtlas>("Sprites/faces");
  ASSERT_NE(atlas, nullptr);
  // Compared by pointer, so the atlas loaded here must be the same one that the binder's library
  // refers to.
  EXPECT_EQ(Image("Hair")->sprite, atlas->GetSprite("hair_bob"));
  // An unknown name clears what the image showed.
  EXPECT_EQ(Image("Stale")->sprite, nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, "Sprite not found: eyes_gone"));
  // Without an image the binder looks nothing up.
  EXPECT_FALSE(Logged(LogLevel::Warning, "Sprite not found: hair_unknown"));
}

}  // namespace
