/*
 * Writes small name list files, creates a NameLibrary over them and compares its three lists, its
 * draws and the errors it logs. The component reads the files as it is created, so each test adds
 * its files and announces any expected error before it calls Load(). Draws come from the engine's
 * random source, which one test feeds with chosen values while another relies on many repeats.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "game/NameLibrary.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;
using Names = std::vector<std::string>;

class NameLibraryTest : public testsupport::EngineTest {
 protected:
  NameLibrary* Load() {
    auto* object = engine::CreateObject("Names");
    return object->AddComponent<NameLibrary>();  // loads at creation
  }
};

TEST_F(NameLibraryTest, LinesAreSplitAtLineFeedsAndStrippedOfCarriageReturns) {
  struct Case {
    const char* what;
    std::string text;
    Names expected;
  };
  // For "\r\rAnna\r\r\nB\rert\r" the single line feed gives two pieces, and stripping both ends of
  // each leaves "Anna" and "B\rert"; the carriage return inside the second stays.
  const Case cases[] = {
      {"CRLF without a final break", "Anna\r\nBert\r\nCarl", {"Anna", "Bert", "Carl"}},
      {"LF without a final break", "Anna\nBert\nCarl", {"Anna", "Bert", "Carl"}},
      {"a final break is an empty name", "Anna\r\nBert\r\n", {"Anna", "Bert", ""}},
      {"a blank line is an empty name", "Anna\n\nBert", {"Anna", "", "Bert"}},
      {"only carriage returns at the ends go", "\r\rAnna\r\r\nB\rert\r", {"Anna", "B\rert"}},
      {"blanks stay", " Anna \r\nBert", {" Anna ", "Bert"}},
      {"a lone carriage return", "\r", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartEngine();
    AddFile("Data/maleName.txt", c.text);
    // The female list stays the same in every case, so text of the other two lists turning up in
    // it would show.
    AddFile("Data/femaleName.txt", "F");
    AddFile("Data/surnames.txt", c.text);
    NameLibrary* names = Load();
    EXPECT_EQ(names->maleNames, c.expected);
    EXPECT_EQ(names->femaleNames, Names{"F"});
    EXPECT_EQ(names->surnames, c.expected);
  }
}

// A line far longer than a name (five megabytes of it once made a game take
// half a minute) is named and left out; the names around it stay.
TEST_F(NameLibraryTest, ALineLongerThanANameMayBeIsNamedAndLeftOut) {
  // 64 bytes is the longest name still taken; one more "a" makes the 65 of the second expected
  // error.
  const std::string longest(64, 'a');
  ExpectError("NameLibrary: line 2 of the name list 'Data/surnames' is 5242880 bytes long, more than the 64 a name "
              "may have; it is left out");
  ExpectError("NameLibrary: line 1 of the name list 'Data/maleName' is 65 bytes long");
  // Length counts after the carriage return is stripped: the first line is reported as 65 bytes,
  // not 66, and the second is kept although it has 65 with its carriage return.
  AddFile("Data/maleName.txt", longest + "a\r\n" + longest + "\r\nBert");
  AddFile("Data/femaleName.txt", "F");
  // 5 << 20 is 5 * 1048576 = 5242880, the length the expected error states.
  AddFile("Data/surnames.txt", "Kim\n" + std::string(5 << 20, 'x') + "\nLund");
  NameLibrary* names = Load();
  EXPECT_EQ(names->maleNames, (Names{longest, "Bert"}));
  EXPECT_EQ(names->surnames, (Names{"Kim", "Lund"}));
  EXPECT_EQ(LogTexts(LogLevel::Error).size(), 2u);
}

TEST_F(NameLibraryTest, DrawsCoverTheWholeList) {
  AddFile("Data/maleName.txt", "Adam\nBruno\nCyril");
  AddFile("Data/femaleName.txt", "Dora");
  AddFile("Data/surnames.txt", "Kim\r\nLund");
  NameLibrary* names = Load();
  std::set<std::string> male, family;
  // With even draws, the chance that a given one of three names never comes up in 200 is
  // (2/3)^200, below 1e-34, so the full sets can be demanded.
  for (int i = 0; i < 200; ++i) {
    male.insert(names->GetMaleName());
    family.insert(names->GetSurname());
    EXPECT_EQ(names->GetFemaleName(), "Dora");
  }
  EXPECT_EQ(male, (std::set<std::string>{"Adam", "Bruno", "Cyril"}));
  EXPECT_EQ(family, (std::set<std::string>{"Kim", "Lund"}));
}

TEST_F(NameLibraryTest, NonBinaryNamesTakeTheMaleListOnlyAboveOneHalf) {
  AddFile("Data/maleName.txt", "Adam");
  AddFile("Data/femaleName.txt", "Dora");
  AddFile("Data/surnames.txt", "Kim");
  NameLibrary* names = Load();
  struct Case {
    float value;
    const char* expected;
  };
  // The third value is the smallest float above 0.5, which pins the comparison as strictly
  // greater: 0.5 itself still takes the female list.
  const Case cases[] = {{0.0f, "Dora"}, {0.5f, "Dora"}, {std::nextafter(0.5f, 1.0f), "Adam"}, {1.0f, "Adam"}};
  for (const Case& c : cases) {
    // The queued value decides which list is used; as each list holds one name, the pick within it
    // cannot change the result.
    engine().random().QueueValues({c.value});
    EXPECT_EQ(names->GetNBName(), c.expected) << c.value;
  }
}

TEST_F(NameLibraryTest, AMissingListIsReportedAndDrawsNothing) {
  ExpectError("Data/femaleName");
  AddFile("Data/maleName.txt", "Adam");
  AddFile("Data/surnames.txt", "Kim");
  NameLibrary* names = Load();
  EXPECT_EQ(LogTexts(LogLevel::Error),
            Names{"NameLibrary: the name list 'Data/femaleName' is missing, so no name can be drawn from it"});
  EXPECT_TRUE(names->femaleNames.empty());
  // Drawing from an empty list gives an empty string, and the lists that did load go on working.
  EXPECT_EQ(names->GetFemaleName(), "");
  EXPECT_EQ(names->GetMaleName(), "Adam");
}

}  // namespace
