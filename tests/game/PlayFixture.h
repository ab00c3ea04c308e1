#pragma once

// The shipped game, played like a person plays it: the main scene on the
// shipped assets, taps at the centre of visible buttons through the UI's
// input routing, and the texts a player can read on the last frame.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "tests/support/ShippedGameFixture.h"

namespace playtest {

// A line of the screen: where a text is drawn and what it says.
struct ShownText {
  std::string path;
  std::string text;
};

class PlayTest : public testsupport::ShippedGameTest {
 protected:
  static constexpr const char* kPopup = "UIRoot/PopupUIPanel/";
  static constexpr const char* kContacts = "UIRoot/PhoneUIPanel/shell/screen/phoneInterview/contacts/content/";
  static constexpr const char* kClientCards = "UIRoot/LaptopUIPanel/laptop/screen/clientList/cards/content/";
  static constexpr const char* kPartnerCards = "UIRoot/LaptopUIPanel/laptop/screen/clientSelect/partners/content/";

  void SetUp() override {
    ShippedGameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step();
  }
  // The program closed and started again on the same data folder.
  void Relaunch() {
    RestartEngine();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step();
  }

  // Texts visible on the last frame, in drawing order.
  std::vector<ShownText> Screen() const {
    std::vector<ShownText> out;
    for (const engine::DrawnElement& e : engine::UIModule::Current().frame().elements) {
      if (e.kind != engine::DrawnElement::Kind::Text || e.visibleRect().empty() || e.text.empty()) continue;
      auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      out.push_back({object ? object->GetPath() : "?", e.text});
    }
    return out;
  }
  bool Shows(std::string_view text) const {
    for (const ShownText& t : Screen())
      if (t.text == text) return true;
    return false;
  }
  bool ShowsAnyUnder(std::string_view pathPrefix) const {
    for (const ShownText& t : Screen())
      if (t.path.rfind(pathPrefix, 0) == 0) return true;
    return false;
  }
  // The visible text drawn by the object at that path; "" when none is.
  std::string TextAt(std::string_view path) const {
    for (const ShownText& t : Screen())
      if (t.path == path) return t.text;
    return "";
  }
  // Visible texts under a path prefix whose object is named so, in drawing order.
  std::vector<std::string> TextsNamed(std::string_view pathPrefix, std::string_view objectName) const {
    std::vector<std::string> out;
    const std::string suffix = "/" + std::string(objectName);
    for (const ShownText& t : Screen())
      if (t.path.rfind(pathPrefix, 0) == 0 && t.path.size() >= suffix.size() &&
          t.path.compare(t.path.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(t.text);
    return out;
  }
  std::string ScreenDump() const {
    std::string out;
    for (const ShownText& t : Screen()) out += "  " + t.path + ": " + t.text + "\n";
    return out;
  }

  // A finger on the topmost visible button labelled or named so: down in one
  // frame, up in the next, wherever the UI routes the press. Then a few
  // frames so what opened is laid out and drawn.
  void Click(std::string_view label) {
    engine::Button* button = engine::AutomationScript::FindButton(label);
    ASSERT_NE(button, nullptr) << "no visible button '" << label << "'; the screen shows\n" << ScreenDump();
    Tap(engine::UIModule::Current().VisibleRectOf(button->sceneObject()).center());
  }
  void Tap(engine::Vector2 at) {
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::PointerDown;
    down.position = at;
    engine().PushInput(down);
    engine().Step();
    engine::InputEvent up = down;
    up.kind = engine::InputEvent::Kind::PointerUp;
    engine().PushInput(up);
    engine().Step();
    engine().Step();
  }
  // OK on the card, and the card's closing animation.
  void PressOK() {
    Click("OK");
    engine().RunFor(0.25);
  }
  bool PopupOpen() const { return ShowsAnyUnder(kPopup); }
  // Closes the day's card, turning the leaving page first when there is one.
  void CloseCard() {
    for (int press = 0; press < 2 && PopupOpen(); ++press) PressOK();
    ASSERT_FALSE(PopupOpen()) << ScreenDump();
  }

  // The three day actions as a player does them.
  // Opens the phone's contact list and interviews the client listed at that place.
  void InterviewContact(size_t index) {
    Click("Phone");
    Click("Interview");
    std::vector<std::string> contacts = PhoneContacts();
    ASSERT_LT(index, contacts.size()) << ScreenDump();
    Click(contacts[index]);
  }
  void Search() {
    Click("Phone");
    Click("Find clients");
    Click("Search");
  }
  // A match without a look at anyone's profile: the first card with the
  // first partner offered.
  void MatchFirstTwoBlindly() {
    if (!ShowsAnyUnder(kClientCards)) Click("Laptop");
    std::vector<std::string> cards = LaptopClients();
    ASSERT_GE(cards.size(), 2u) << ScreenDump();
    Click(cards[0]);
    Click("Arrange match");
    std::vector<std::string> partners = TextsNamed(kPartnerCards, "clientNameTMP");
    ASSERT_FALSE(partners.empty()) << ScreenDump();
    Click(partners[0]);
    Click("confirmMatchButton");
  }

  // The clients the phone lists, in list order.
  std::vector<std::string> PhoneContacts() const { return TextsNamed(kContacts, "clientNameTMP"); }
  std::vector<std::string> LaptopClients() const { return TextsNamed(kClientCards, "clientNameTMP"); }

  // The music playing now, by clip name ("" for none).
  std::string Music() const {
    auto* audio = Korvane::Toolbox::Instance()->FindManager<Korvane::Audio::AudioManager>();
    if (!audio || !audio->bgmAudioSource || !audio->bgmAudioSource->isPlaying() || !audio->bgmAudioSource->clip())
      return "";
    return audio->bgmAudioSource->clip()->name();
  }
  bool MusicLoops() const {
    auto* audio = Korvane::Toolbox::Instance()->FindManager<Korvane::Audio::AudioManager>();
    return audio && audio->bgmAudioSource && audio->bgmAudioSource->loop();
  }
};

}  // namespace playtest
