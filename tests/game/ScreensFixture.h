#pragma once

// The phone and the laptop as they ship (their templates, the client cards,
// the portrait and UI atlases) under a panel manager, with a small office
// to come back to, and clients made by hand so each test shapes exactly the
// records it shows.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/app/SceneCalls.h"
#include "engine/ui/UIModule.h"
#include "game/ClientInfo.h"
#include "game/PerkAffinity.h"
#include "game/PerkData.h"
#include "game/ui/LaptopUIPanel.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIManager.h"
#include "tests/support/ShippedGameFixture.h"

namespace screenstest {

using Clients = std::vector<std::shared_ptr<ClientInfo>>;
using Strings = std::vector<std::string>;
using Identity = ClientInfo::ClientIdentity;
using Layer = ClientInfo::ClientAppearanceType;

class ScreensTest : public testsupport::ShippedGameTest {
 protected:

  // The office comes first, so it is the screen shown at start, as during a game.
  void StartScreens() {
    AddFile("templates/TestOffice.template.json", R"({"name": "TestOffice", "components": [
        {"type": "engine.RectTransform", "fields": {"stretch": true}},
        {"type": "engine.Image", "fields": {"color": "#8A5A3B"}},
        {"type": "OfficeUIPanel",
         "fields": {"phoneButton": {"ref": "phoneButton"}, "laptopButton": {"ref": "laptopButton"}}}],
      "children": [
        {"name": "phoneButton", "components": [
          {"type": "engine.RectTransform", "fields": {"anchoredPosition": [-160, 300], "sizeDelta": [240, 120]}},
          {"type": "engine.Image"}, {"type": "engine.Button"}],
         "children": [{"name": "label", "components": [{"type": "engine.RectTransform", "fields": {"stretch": true}},
                                                      {"type": "engine.Text", "fields": {"text": "Phone"}}]}]},
        {"name": "laptopButton", "components": [
          {"type": "engine.RectTransform", "fields": {"anchoredPosition": [160, 300], "sizeDelta": [240, 120]}},
          {"type": "engine.Image"}, {"type": "engine.Button"}],
         "children": [{"name": "label", "components": [{"type": "engine.RectTransform", "fields": {"stretch": true}},
                                                      {"type": "engine.Text", "fields": {"text": "Laptop"}}]}]}]})");
    AddFile("scenes/Screens.scene.json", R"({"roots": [{"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}],
      "children": [
        {"name": "Sprites", "components": [{"type": "Korvane.SpriteAtlasManager",
          "fields": {"spriteAtlasLibraryList": [{"asset": "Sprites/PortraitLibrary"}]}}]},
        {"name": "UI", "components": [{"type": "Korvane.UIManager",
          "fields": {"templateNameList": ["TestOffice", "PhoneUIPanel", "LaptopUIPanel"]}}]}]}]})");
    ASSERT_TRUE(engine().LoadScene("Screens"));
    ui = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>();
    office = ui->GetPanel<OfficeUIPanel>();
    phone = ui->GetPanel<PhoneUIPanel>();
    laptop = ui->GetPanel<LaptopUIPanel>();
    ASSERT_TRUE(office && phone && laptop);
    engine().Step();
  }

  // Perks live as long as the test, as the perk assets do in a game.
  PerkData* Perk(const std::string& name) {
    perks_.push_back(std::make_unique<PerkData>());
    perks_.back()->perkName = name;
    perks_.back()->perkCategory = "Test";
    return perks_.back().get();
  }

  // A client with a full picture from the shipped portrait sprites.
  std::shared_ptr<ClientInfo> Client(const std::string& name, Identity identity = Identity::Female, int age = 27,
                                     Identity orientation = Identity::Bisexual) {
    auto c = std::make_shared<ClientInfo>();
    c->clientId = nextId_++;
    c->clientName = name;
    c->age = age;
    c->identity = identity;
    c->orientation = orientation;
    c->skinTone = ClientInfo::SkinTone::brown;
    static const char* hair[] = {"hair_curly_red", "hair_bob_dark", "hair_short_blonde", "hair_afro_chestnut"};
    c->clientAppearanceDict[Layer::hair] = hair[c->clientId % 4];
    c->clientAppearanceDict[Layer::face] = "face_brown_oval";
    c->clientAppearanceDict[Layer::eyes] = "eyes_happy";
    c->clientAppearanceDict[Layer::nose] = "nose_soft";
    c->clientAppearanceDict[Layer::mouth] = "mouth_smile";
    c->clientAppearanceDict[Layer::eyebrows] = "eyebrows_soft";
    c->clientAppearanceDict[Layer::body] = "body_brown_sweater_teal";
    if (c->clientId % 2 == 0) c->clientAppearanceDict[Layer::accessories] = "accessories_round_glasses";
    return c;
  }

  // Runs automation commands (clicks go through the normal input routing)
  // and gives what they printed.
  std::string Run(const std::string& script) {
    engine::AutomationScript s;
    std::string error, printed;
    EXPECT_TRUE(s.Parse(script, "test", &error)) << error;
    EXPECT_TRUE(s.Run(engine(), [&](std::string_view text) { printed += text; }, &error)) << error;
    return printed;
  }

  // What a button says: its first text, as a player reads it.
  static std::string Label(const engine::Button* button) {
    for (const engine::Text* t : button->sceneObject()->GetComponentsInChildren<engine::Text>(true))
      if (!t->text.empty()) return t->text;
    return "";
  }
  static bool Shown(const Korvane::UIPanel* panel) { return panel->sceneObject()->activeInHierarchy(); }
  static bool Shown(const engine::Component* part) { return part->sceneObject()->activeInHierarchy(); }

  Korvane::UIManager* ui = nullptr;
  OfficeUIPanel* office = nullptr;
  PhoneUIPanel* phone = nullptr;
  LaptopUIPanel* laptop = nullptr;

 private:
  std::vector<std::unique_ptr<PerkData>> perks_;
  int nextId_ = 0;
};

}  // namespace screenstest
