// The art generators' command line: positional arguments, options with
// their values, and when the tool stops at once with the usage.

#include "tools/vecart/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::map<std::string, int> kOptions{{"--seed", 1}, {"--catalogue", 2}};

vecart::CommandLine read(std::vector<std::string> args, std::string* printed) {
  args.insert(args.begin(), "mm_tool");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  vecart::CommandLine line = vecart::readCommandLine(static_cast<int>(argv.size()), argv.data(), kOptions, 2, "USAGE\n");
  *printed = testing::internal::GetCapturedStderr();
  return line;
}

TEST(CommandLine, StopsWithTheUsageForHelpOrAWrongLine) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::vector<Case> cases{
      {{"--help"}, 0},
      {{"a", "b", "-h"}, 0},
      {{"-h", "too", "many", "positionals"}, 0},  // what comes first decides
      {{}, 2},
      {{"a"}, 2},
      {{"a", "b", "c"}, 2},
      {{"--bogus", "a", "b"}, 2},
      {{"--bogus", "--help"}, 2},
      {{"-", "a", "b"}, 2},
      {{"a", "b", "--seed"}, 2},
      {{"a", "b", "--catalogue", "hair"}, 2},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string printed;
    const vecart::CommandLine line = read(c.args, &printed);
    EXPECT_TRUE(line.stop());
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_EQ(printed, "USAGE\n");
  }
}

TEST(CommandLine, KeepsPositionalsInOrderAndTheLastValuesOfAnOption) {
  std::string printed;
  const vecart::CommandLine line =
      read({"--seed", "1", "art", "--catalogue", "hair", "out.png", "--seed", "--help", ""}, &printed);
  ASSERT_FALSE(line.stop()) << printed;
  EXPECT_EQ(printed, "");
  // An empty argument is a positional; a value is taken as it stands, even
  // when it looks like an option.
  EXPECT_EQ(line.positional, (std::vector<std::string>{"art", ""}));
  EXPECT_EQ(line.value("--seed"), "--help");
  EXPECT_EQ(line.value("--catalogue", 0), "hair");
  EXPECT_EQ(line.value("--catalogue", 1), "out.png");
  EXPECT_EQ(line.value("--missing", 0, "12"), "12");
}

}  // namespace
