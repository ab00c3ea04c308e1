/*
 * Checks the two text helpers of TextAssetTool: reading a text resource into lines, and parsing
 * three numbers separated by semicolons into a Vector3. The reading tests write files into the
 * fixture's assets or start an engine on the shipped ones, and tell a missing resource (no value)
 * from an empty text (one empty piece). The parsing tests tell bad input from a real zero vector
 * by the logged error, since both return (0, 0, 0).
 */
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "korvane/core/TextAssetTool.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vector3;
using Korvane::TextAssetTool;
using Strings = std::vector<std::string>;

class TextAssetToolTest : public testsupport::EngineTest {};

TEST_F(TextAssetToolTest, ReadTextAssetDataSplitsAtLineFeedsOnlyAndKeepsEverythingElse) {
  struct Case {
    const char* what;
    std::string text;
    Strings pieces;
  };
  const std::vector<Case> cases = {
      {"final line feed gives an empty last piece", "a\nb\n", {"a", "b", ""}},
      {"carriage returns stay", "a\r\nb\r\n", {"a\r", "b\r", ""}},
      {"no final line feed", "Ann\nBea", {"Ann", "Bea"}},
      {"empty lines stay", "\n\nc", {"", "", "c"}},
      {"an empty text is one empty piece", "", {""}},
      {"blanks are not trimmed", " x \t\n", {" x \t", ""}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Each case gets a path of its own, so no case can be answered with a text loaded for an
    // earlier one.
    std::string path = "Data/case" + std::to_string(i);
    AddFile(path + ".txt", cases[i].text);
    auto pieces = TextAssetTool::ReadTextAssetData(path);
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ(*pieces, cases[i].pieces);
  }
}

TEST_F(TextAssetToolTest, ReadTextAssetDataGivesNothingSilentlyForAMissingResource) {
  AddFile("Data/present.txt", "x");
  EXPECT_EQ(TextAssetTool::ReadTextAssetData("Data/absent"), std::nullopt);
  EXPECT_EQ(TextAssetTool::ReadTextAssetData("Data/present.txt"), std::nullopt) << "paths have no extension";
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(TextAssetToolTest, ReadTextAssetDataReadsTheShippedNameLists) {
  engine::EngineOptions o = Options();
  o.assetRoot = ShippedAssets();
  // The reader is given only a path, so the fixture's engine makes way for one whose asset root is
  // the shipped folder. The options are taken before the stop.
  StopEngine();
  engine::Engine shipped(o);
  for (const char* list : {"Data/maleName", "Data/femaleName", "Data/surnames"}) {
    SCOPED_TRACE(list);
    auto names = TextAssetTool::ReadTextAssetData(list);
    ASSERT_TRUE(names.has_value());
    EXPECT_GT(names->size(), 10u);
  }
}

TEST_F(TextAssetToolTest, VectorParserReadsThreeDotDecimalNumbers) {
  struct Case {
    const char* text;
    Vector3 expected;
  };
  const std::vector<Case> cases = {
      {"1.5;2;-3", {1.5f, 2, -3}},
      {"0;0;0", {0, 0, 0}},
      {"-0.25;1e2;.5", {-0.25f, 100, 0.5f}},
      {" 1 ; 2 ;3 ", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextAssetTool::VectorParser(c.text), c.expected);
  }
  // Checked because \"0;0;0\" returns the same vector as a failure; only the silent log shows that
  // it was accepted.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(TextAssetToolTest, VectorParserGivesZeroWithAMessageForAnyOtherShape) {
  ExpectError("Wrong string format!");
  // Both the number of pieces and their content are checked: \"1;2;3;\" fails through its empty
  // fourth piece, \"1;;3\" through an empty middle one, and \"1.5f\" through the letter left after
  // the number.
  for (const char* text : {"1;2", "1;2;3;4", "", "1;;3", "1;x;3", "1,5;2;3", "1.5f;2;3", "1;2;3;", "one;two;three"}) {
    SCOPED_TRACE(text);
    ClearLog();
    EXPECT_EQ(TextAssetTool::VectorParser(text), Vector3(0, 0, 0));
    EXPECT_EQ(LogLines(), (Strings{"error: Wrong string format!"}));
  }
}

// The decimal comma and digit grouping of many European locales.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character is a group size, not a digit: digits are grouped in threes.
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(TextAssetToolTest, VectorParserIgnoresTheLocale) {
  // The new locale takes ownership of the facet, so nothing here deletes it. Streams created from
  // now on use it by default.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  Vector3 parsed = TextAssetTool::VectorParser("1.5;2.25;-3.5");
  Vector3 grouped = TextAssetTool::VectorParser("1,5;2;3");
  // The locale is global to the process, so it is put back before any expectation runs.
  std::locale::global(saved);
  EXPECT_EQ(parsed, Vector3(1.5f, 2.25f, -3.5f));
  EXPECT_EQ(grouped, Vector3(0, 0, 0));
  // The error comes from \"1,5;2;3\", which is refused even while the comma is the decimal point.
  ExpectError("Wrong string format!");
}

}  // namespace
