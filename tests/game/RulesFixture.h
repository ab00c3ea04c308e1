/*
 * Builds a small game in two stages. A test first describes its data through the helpers, which
 * write perk, name and sprite files into the test's assets, and then calls LoadGame, which writes
 * a HUD template and a scene around that data, loads it, runs one frame and fills the component
 * pointers. Perks gather in a path list that LoadGame turns into the library's references, so they
 * have to be added before it. LoadGame writes neither names nor sprites itself; a test calls
 * SetNames and SetSprites for those, and the scene refers to the sprite library that SetSprites
 * writes.
 */
#pragma once

// A game object with the six rule components and a toolbox with the sprite
// lookup, built from small in-memory data that each test shapes: perk
// assets, name lists and the sprite names of one atlas.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/SceneCalls.h"
#include "game/ClientInfo.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/NameLibrary.h"
#include "game/PerkLibrary.h"
#include "game/ReputationManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"
#include "tests/support/EngineFixture.h"

namespace rulestest {

// Keeps the names the roster hands over instead of running the game flow.
class RecordingGameManager : public GameManager {
  // The scene text in LoadGame creates the component by this registered string, so the two must
  // stay the same.
  ENGINE_TYPE(RecordingGameManager, "test.RecordingGameManager")

  std::vector<std::vector<std::string>> handedOver;
  // Each call adds one entry, so a test can tell two handovers of one name from a single handover
  // of two. The base method is not called.
  void QueueClientLeaving(std::vector<std::string> clientNames) override { handedOver.push_back(std::move(clientNames)); }
};

// LoadGame copies these values into the ClientManager's fields in the scene, so a change made to a
// Tuning after loading has no effect. A field added here also needs its line there.
struct Tuning {
  int startingClientCount = 4;
  int startingSatisfactionPoint = 3;
  int idealHatePoint = 5;
  int likeDislikePoint = 3;
  int matchingAffinityLevel1 = 2;
  int matchingAffinityLevel2 = 4;
  int incrementalMatchingPerks = 1;
};

// The separator goes before each line but the first: "a" and "b" give "a\nb" with no ending
// newline, and an empty list gives an empty string.
inline std::string Joined(const std::vector<std::string>& lines, const std::string& separator = "\n") {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? separator : "") + lines[i];
  return out;
}

class RulesTest : public testsupport::EngineTest {
 protected:
  // perkType as authored ("Perk, Like", "Default").
  void AddPerk(const std::string& name, const std::string& category, const std::string& type = "Default") {
    // Numbered by the perks added so far (perks/p0, perks/p1), so two perks of the same name still
    // get separate files.
    std::string path = "perks/p" + std::to_string(perkPaths_.size());
    nlohmann::json data = {{"type", "PerkAsset"},
                           {"fields",
                            {{"perkData",
                              {{"perkName", name}, {"perkCategory", category}, {"perkDescription", "text"}, {"perkType", type}}}}}};
    AddFile(path + ".asset.json", data.dump());
    // Kept without the ".asset.json" ending, the form in which the scene refers to assets.
    perkPaths_.push_back(path);
  }
  // Categories "C0".."C<n-1>", each with perksEach perks named "C<i>P<j>".
  void AddCategories(int categories, int perksEach = 2, const std::string& type = "Default") {
    // With 2 categories of 2 perks this adds C0P0, C0P1, C1P0 and C1P1, in that order.
    for (int c = 0; c < categories; ++c)
      for (int p = 0; p < perksEach; ++p)
        AddPerk("C" + std::to_string(c) + "P" + std::to_string(p), "C" + std::to_string(c), type);
  }
  void SetNameList(const std::string& resource, const std::vector<std::string>& names) {
    AddFile(resource + ".txt", Joined(names));
  }
  // Writes the lists as they stand at the call, so a test changes the name fields first.
  void SetNames() {
    SetNameList("Data/maleName", maleNames);
    SetNameList("Data/femaleName", femaleNames);
    SetNameList("Data/surnames", surnames);
  }
  void SetSprites(const std::vector<std::string>& names) {
    nlohmann::json sprites = nlohmann::json::array();
    // The sprites stand side by side in one row, each 4 by 4: the third has its left edge at 8.
    for (size_t i = 0; i < names.size(); ++i)
      sprites.push_back({{"name", names[i]}, {"rect", {int(i) * 4, 0, 4, 4}}});
    // As wide as the row, 12 for three sprites, but at least 4 so that an empty name list still
    // gives an image.
    AddFile("Sprites/test.png", ClearPng(std::max<int>(4 * int(names.size()), 4), 4));
    AddFile("Sprites/test.atlas.json", nlohmann::json{{"image", "test.png"}, {"sprites", sprites}}.dump());
    AddFile("Sprites/TestLibrary.asset.json",
            R"({"type": "Korvane.SpriteAtlasLibrary", "fields": {"spriteAtlasDict": {"test": {"asset": "Sprites/test"}}}})");
  }
  // Three sprites for every key the generator asks for.
  static std::vector<std::string> FullSpriteSet() {
    // Gives 36 names: 6 layers of 3 looks ("hair_one"), then 2 layers of 3 tones and 3 looks
    // ("face_black_round").
    std::vector<std::string> names;
    for (const char* layer : {"hair", "eyes", "nose", "mouth", "eyebrows", "accessories"})
      for (const char* look : {"one", "two", "three"}) names.push_back(std::string(layer) + "_" + look);
    for (const char* layer : {"face", "body"})
      for (const char* tone : {"black", "brown", "white"})
        for (const char* look : {"round", "long", "square"}) names.push_back(std::string(layer) + "_" + tone + "_" + look);
    return names;
  }

  // Loads the scene and runs the first frame, so the roster holds its
  // sprite lookup.
  void LoadGame(const Tuning& t = {}) {
    nlohmann::json perkList = nlohmann::json::array();
    for (auto& path : perkPaths_) perkList.push_back({{"asset", path}});
    nlohmann::json tuning = {{"startingClientCount", t.startingClientCount},
                             {"startingSatisfactionPoint", t.startingSatisfactionPoint},
                             {"idealHatePoint", t.idealHatePoint},
                             {"likeDislikePoint", t.likeDislikePoint},
                             {"matchingAffinityLevel1", t.matchingAffinityLevel1},
                             {"matchingAffinityLevel2", t.matchingAffinityLevel2},
                             {"incrementalMatchingPerks", t.incrementalMatchingPerks}};
    // The day counter and the reputation write to a heads-up display, so
    // the toolbox carries a panel manager with a bare one.
    AddFile("templates/TestHud.template.json", R"({"name": "TestHud",
      "components": [{"type": "InGameUIPanel", "fields": {
        "dayText": {"ref": "Day"}, "reputationText": {"ref": "Reputation"}, "moneyText": {"ref": "Money"}}}],
      "children": [{"name": "Day", "components": [{"type": "engine.Text"}]},
                   {"name": "Reputation", "components": [{"type": "engine.Text"}]},
                   {"name": "Money", "components": [{"type": "engine.Text"}]}]})");
    std::string scene = R"({"roots": [
      {"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}], "children": [
        {"name": "Sprites", "components": [{"type": "Korvane.SpriteAtlasManager",
          "fields": {"spriteAtlasLibraryList": [{"asset": "Sprites/TestLibrary"}]}}]},
        {"name": "Panels", "components": [{"type": "Korvane.UIManager",
          "fields": {"templateNameList": ["TestHud"]}}]}]},
      {"name": "Game", "components": [
        {"type": "test.RecordingGameManager"},
        {"type": "DayManager"},
        {"type": "ClientManager", "fields": )" + tuning.dump() + R"(},
        {"type": "ReputationManager"},
        {"type": "NameLibrary"},
        {"type": "PerkLibrary", "fields": {"perkList": )" + perkList.dump() + R"(}}]}]})";
    AddFile("scenes/Rules.scene.json", scene);
    std::vector<std::string> errors;
    // A failed assertion leaves only LoadGame, with the pointers below still unset; a test that
    // must stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(engine().LoadScene("Rules", &errors)) << Joined(errors);
    engine().Step();
    game = world().FindRoot("Game");
    ASSERT_NE(game, nullptr);
    clients = game->GetComponent<ClientManager>();
    perks = game->GetComponent<PerkLibrary>();
    names = game->GetComponent<NameLibrary>();
    controller = game->GetComponent<RecordingGameManager>();
  }

  // A hand-made client on the roster.
  std::shared_ptr<ClientInfo> Enlist(int id, const std::string& name, int satisfaction) {
    // Needs LoadGame first, as the roster pointer is null until then. The id is not checked
    // against the roster, and the returned pointer shares the client with it, so later changes
    // show on both sides.
    auto c = std::make_shared<ClientInfo>();
    c->clientId = id;
    c->clientName = name;
    c->satisfactionPoint = satisfaction;
    clients->clientList.push_back(c);
    return c;
  }

  std::vector<std::string> maleNames{"Adam", "Bruno", "Cyril"};
  std::vector<std::string> femaleNames{"Dora", "Edith", "Fay"};
  std::vector<std::string> surnames{"Kim", "Lund", "Moss"};

  // Null until LoadGame has succeeded; borrowed from the loaded scene, not owned here.
  engine::SceneObject* game = nullptr;
  ClientManager* clients = nullptr;
  PerkLibrary* perks = nullptr;
  NameLibrary* names = nullptr;
  RecordingGameManager* controller = nullptr;

 private:
  std::vector<std::string> perkPaths_;
};

}  // namespace rulestest
