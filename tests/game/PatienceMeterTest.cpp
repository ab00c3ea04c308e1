// The patience meters of the shipped game: on the contact rows and the
// client cards, in words for the text mode, and red on a client's last day.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/TextMode.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/PatienceMeter.h"
#include "game/ui/PhoneContactPoolableObject.h"
#include "tests/game/PlayFixture.h"

namespace {

class PatienceMeterTest : public playtest::PlayTest {
 protected:
  void Search() {
    Click("Phone");
    Click("Find clients");
    Click("Search");
    CloseCard();
  }
  // The meters of the contact rows shown, top to bottom.
  std::vector<PatienceMeter*> ContactMeters() {
    std::vector<PatienceMeter*> out;
    for (engine::SceneObject* row :
         engine().world().FindRoot("UIRoot")->Find("PhoneUIPanel/shell/screen/phoneInterview/contacts/content")->children())
      if (row->activeSelf()) out.push_back(row->GetComponent<PhoneContactPoolableObject>()->patienceMeter.get());
    return out;
  }
};

TEST_F(PatienceMeterTest, TheMeterEmptiesDayByDayAndTurnsRedOnTheLastDay) {
  Click("Start");
  CloseCard();
  // Every search makes the four starting clients wait one more day.
  for (int day = 1; day <= 5; ++day) {
    SCOPED_TRACE(day);
    Search();
    Click("Phone");
    Click("Interview");
    const std::vector<PatienceMeter*> meters = ContactMeters();
    ASSERT_GE(meters.size(), 4u);
    const int left = 6 - day;
    for (size_t i = 0; i < 4; ++i) {
      const engine::UIImage& fill = *meters[i]->fill;
      EXPECT_FLOAT_EQ(fill.fillAmount(), float(left) / 6);
      EXPECT_EQ(fill.altText, "patience " + std::to_string(left) + " of 6");
      EXPECT_EQ(fill.color, left == 1 ? meters[i]->warningColor : meters[i]->calmColor);
    }
    // The text mode reads the meter with the row it belongs to.
    const std::string screen = engine::TextMode::Describe();
    EXPECT_NE(screen.find("(patience " + std::to_string(left) + " of 6)"), std::string::npos) << screen;
    Click("Back");
    Click("Close");
  }
}

}  // namespace
