/*
 * Checks the engine's basic helpers one by one: enum names, random numbers, the ordered map,
 * events, the calendar, file storage, data paths and command line options. Most tests build the
 * object they need directly; the storage test alone runs inside an engine, whose storage it uses.
 * The fixed clock and the environment variables are shared by the whole process, so the tests that
 * change them undo the change before they end. Many expected values are exact texts, including
 * error messages and help layout, and must be changed along with the code that writes them.
 */
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/app/Runner.h"
#include "engine/core/Clock.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/RandomSource.h"
#include "engine/storage/Storage.h"
#include "tests/support/EngineFixture.h"

namespace {
// 3 and 7 are sums of other members but have names of their own, while 5 and 6 have none; the
// table below relies on both kinds.
enum class Identity : int32_t { Male = 1, Female = 2, NonBinary = 4, Bisexual = 3, Pansexual = 7 };
// The first five are single bits, 31 is all of them together and 30 is all but Perk.
enum class Feeling : int32_t { Perk = 1, Ideal = 2, Like = 4, Dislike = 8, Hate = 16, Default = 31, Affinity = 30 };
enum class Tone { black = 0, brown = 1, white = 2 };
}  // namespace
// The second argument tells whether values combine as flags. With true, 5 is written as "Male,
// NonBinary"; with false, a value without a name is written as its number and a list of names does
// not parse.
ENGINE_ENUM(Identity, true, Male, Female, NonBinary, Bisexual, Pansexual)
ENGINE_ENUM(Feeling, true, Perk, Ideal, Like, Dislike, Hate, Default, Affinity)
ENGINE_ENUM(Tone, false, black, brown, white)

namespace {

TEST(EnumNames, DeclaredNamesAndFlagBreakdown) {
  struct Case {
    int value;
    const char* identity;
    const char* feeling;
  };
  // A value with a name of its own gets that name, even if it could be split: 7 is "Pansexual",
  // not three names. Otherwise it is split into members, and if a bit is left over the whole
  // number is written: 33 is 32 + 1, and gives "33" rather than "Perk, 32". Zero has no member in
  // either type, so it stays "0".
  Case cases[] = {
      {1, "Male", "Perk"},
      {3, "Bisexual", "Perk, Ideal"},
      {5, "Male, NonBinary", "Perk, Like"},
      {6, "Female, NonBinary", "Ideal, Like"},
      {7, "Pansexual", "Perk, Ideal, Like"},
      {0, "0", "0"},
      {8, "8", "Dislike"},
      {30, "30", "Affinity"},
      {31, "31", "Default"},
      {15, "15", "Perk, Ideal, Like, Dislike"},
      {32, "32", "32"},
      {33, "33", "33"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(engine::EnumName(Identity(c.value)), c.identity);
    EXPECT_EQ(engine::EnumName(Feeling(c.value)), c.feeling);
  }
  EXPECT_EQ(engine::EnumName(Tone::brown), "brown");
  EXPECT_EQ(engine::EnumName(Tone(9)), "9");
  EXPECT_EQ(fmt::format("{0}_{1}", "face", Tone::white), "face_white");
  // The parts are combined as bits, 1 | 4 = 5, which need not be a declared member.
  EXPECT_EQ(engine::EnumParse<Feeling>("Perk, Like"), Feeling(5));
  EXPECT_EQ(engine::EnumParse<Feeling>("Default"), Feeling::Default);
  EXPECT_EQ(engine::EnumParse<Tone>("brown, white"), std::nullopt);
  // One unknown name fails the whole text; the known part is not returned by itself.
  EXPECT_EQ(engine::EnumParse<Feeling>("Perk, Nope"), std::nullopt);
}

// The upper end of Range is excluded: 21 to 50 gives 21 up to 49, and 20000 draws over these 29
// values leave ample room to meet both ends.
TEST(RandomSource, RangesAndBothEndsOfTheValueDraw) {
  engine::RandomSource r(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(21, 50);
    ASSERT_GE(v, 21);
    ASSERT_LT(v, 50);
    sawLow |= v == 21;
    sawHigh |= v == 49;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty or reversed range gives its first argument instead of failing.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-3, -2), -3);

  // The value draw maps 24 bits onto [0, 1]: find raw words that give the ends.
  engine::RandomSource a(1), b(1);
  EXPECT_EQ(a.Value(), b.Value());  // a seed replays
  // Each starts at the opposite end, so neither check below can pass without a draw that reached
  // its end.
  float lowest = 1, highest = 0;
  engine::RandomSource v(99);
  // At most 2^25 draws, on average two for each 24-bit value, and the loop stops once both ends
  // were seen. A seed can still miss an end within that limit, so changing the 99 may make this
  // test fail.
  for (int i = 0; i < 1 << 25 && (lowest > 0 || highest < 1); ++i) {
    float x = v.Value();
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_EQ(highest, 1.0f);
}

// Any point of a seeded stream is told as a seed that starts a stream there.
TEST(RandomSource, SeedOfStateStartsTheSameStreamHere) {
  for (uint64_t seed : {uint64_t(0), uint64_t(7), uint64_t(1) << 63, ~uint64_t(0)}) {
    engine::RandomSource r(seed);
    EXPECT_EQ(r.SeedOfState(), seed);
    // The draws add up, so the stream is checked after 1, 3 and 1003 numbers.
    for (int draws : {1, 2, 1000}) {
      for (int i = 0; i < draws; ++i) r.NextU32();
      std::optional<uint64_t> here = r.SeedOfState();
      ASSERT_TRUE(here);
      engine::RandomSource again(*here);
      EXPECT_EQ(again.State(), r.State()) << seed << " after " << draws;
    }
  }
  // Another stream's state (a foreign increment) has no such seed.
  engine::RandomSource odd;
  ASSERT_TRUE(odd.SetState("6364136223846793005 3 12345"));
  // No seed is told by an empty optional, since 0 is itself a valid seed, as the loop above shows.
  EXPECT_EQ(odd.SeedOfState(), std::nullopt);
}

TEST(OrderedMap, KeepsFirstAddedOrder) {
  engine::OrderedMap<std::string, int> m;
  m["b"] = 1;
  m["a"] = 2;
  // insert refuses a key that is already there, whereas the indexing below overwrites its value
  // and leaves its place: "b" stays first.
  EXPECT_FALSE(m.insert("b", 9));
  m["b"] = 3;
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(m.at("b"), 3);
  // Erasing also gives up the place, so a key added again goes to the end.
  m.erase("b");
  m["b"] = 4;
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*m.find("a"), 2);
  EXPECT_EQ(m.find("zz"), nullptr);
}

TEST(Event, SubscribersInOrderRemovableAndSafeDuringInvoke) {
  engine::Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead of the first subscriber, which captures it by reference; the id is filled in
  // only once the second one is added.
  engine::Event<int>::Id second = 0;
  e += [&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.Unsubscribe(second);  // takes effect from the next invoke
  };
  // += returns the id of the new subscription, which is then assigned to second.
  second = e += [&](int v) { calls.push_back("second " + std::to_string(v)); };
  e(1);
  // Only the first subscriber is left. It unsubscribes the same id again, which must be harmless.
  e(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

// A subscription held by its owner ends with it, once, wherever it was moved
// to, and may outlive its event.
TEST(Event, ASubscriptionEndsWithItsHolderAndMayOutliveItsEvent) {
  engine::Event<> e;
  int calls = 0;
  {
    engine::Subscription held = e.Listen([&] { ++calls; });
    e();
    // Moving hands the subscription over without ending it: the next invoke still counts. The
    // callback goes when the new holder leaves the block, so the third invoke adds nothing and
    // calls stays 2.
    engine::Subscription moved = std::move(held);
    EXPECT_FALSE(held.active());
    e();
  }
  e();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(e.Empty());
  engine::Subscription outliving;
  {
    engine::Event<> gone;
    outliving = gone.Listen([&] { ++calls; });
    // A copy is another event: the subscription does not end its callback.
    engine::Event<> copy = gone;
    outliving.Cancel();
    EXPECT_TRUE(gone.Empty());
    EXPECT_EQ(copy.Count(), 1u);
    // Subscribed once more, so that the event is destroyed while a subscription to it is still
    // held.
    outliving = gone.Listen([&] { ++calls; });
  }
  // active() tells that the holder has not cancelled, not that the event still exists.
  EXPECT_TRUE(outliving.active());
  outliving.Cancel();  // nothing left to remove, and no harm
}

TEST(Clock, CalendarArithmetic) {
  engine::DateTime d{2026, 12, 31, 10, 0, 0};
  EXPECT_EQ(d.AddDays(1), (engine::DateTime{2027, 1, 1, 10, 0, 0}));
  // 2028 is a leap year, so February has a 29th; in 2026 the day after the 28th is 1 March, hence
  // the difference of 1 below.
  EXPECT_EQ((engine::DateTime{2028, 2, 28}).AddDays(1), (engine::DateTime{2028, 2, 29}));
  EXPECT_EQ((engine::DateTime{2026, 3, 1}).DayNumber() - (engine::DateTime{2026, 2, 28}).DayNumber(), 1);
  // The fixed time applies to the whole process and would reach later tests if not cleared. The
  // check in between is an EXPECT, so the clearing runs even when it fails.
  engine::Clock::SetFixed(d);
  EXPECT_EQ(engine::Clock::Now(), d);
  engine::Clock::ClearFixed();
}

class StorageTest : public testsupport::EngineTest {};

TEST_F(StorageTest, AtomicReplaceSurvivesAFailureAtEveryStep) {
  engine::Storage& s = engine().storage();
  std::string path = s.Path("sub/profile.dat");
  std::string error;
  ASSERT_TRUE(s.WriteAtomic(path, "first", &error)) << error;  // creates the folder
  using Step = engine::Storage::Step;
  // Whichever step fails, the old content must still be readable and no temporary file may stay
  // beside it. The folder already exists by now, yet its step is still run and can fail.
  for (Step step : {Step::CreateDirectory, Step::Open, Step::Write, Step::Flush, Step::Rename}) {
    // The failure is used up by one write: the plain write after the loop succeeds without any
    // reset.
    s.FailNext(step);
    EXPECT_FALSE(s.WriteAtomic(path, "second", &error));
    EXPECT_NE(error.find("injected failure"), std::string::npos);
    EXPECT_EQ(s.Read(path, &error), std::optional<std::string>("first"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
  ASSERT_TRUE(s.WriteAtomic(path, "second", &error));
  EXPECT_EQ(s.Read(path, &error), std::optional<std::string>("second"));
  EXPECT_TRUE(s.Delete(path, &error));
  EXPECT_FALSE(s.Exists(path));
  EXPECT_FALSE(s.Read(path, &error));
}

// Sets an environment variable for one scope (nullptr: unset).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the variable is changed, because setenv and
    // unsetenv may invalidate the pointer that getenv returned.
    const char* old = std::getenv(name);
    if (old) saved_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive this object; the tests pass literals.
  const char* name_;
  // Empty means the variable was not set, which the destructor restores by unsetting it; a
  // variable set to an empty text is kept apart from that.
  std::optional<std::string> saved_;
};

TEST(StoragePaths, FollowTheDataHomeAndNeverASharedFolder) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-here");
    EXPECT_EQ(engine::Storage::DefaultDataDir(), "/tmp/xdg-here/matchmaker");
  }
  // The home folder from the user database is the expected answer when the environment names none.
  // The path is copied into a string, as getpwuid's result may be overwritten by a later call.
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  const std::string fromDatabase = std::string(me->pw_dir) + "/.local/share/matchmaker";
  {
    // A relative data home is invalid under the XDG rules and ignored.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/place");
    // Set to a known folder, so that the result shows HOME was used once the relative path had
    // been passed over.
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(engine::Storage::DefaultDataDir(), "/home/someone/.local/share/matchmaker");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(engine::Storage::DefaultDataDir(), fromDatabase);
  }
}

TEST(RunnerOptions, ParsesAndRejectsWithClearMessages) {
  engine::AppInfo app;
  // Values are accepted both after an equals sign and as the next argument; the list mixes the two
  // forms.
  auto ok = engine::ParseRunnerOptions({"--headless", "--seed", "42", "--data-dir=/tmp/d", "--assets", "a"}, app);
  EXPECT_EQ(ok.error, "");
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.seed, std::optional<uint64_t>(42));
  EXPECT_EQ(ok.options.dataDir, "/tmp/d");
  EXPECT_EQ(ok.options.assetRoot, "a");
  EXPECT_FALSE(ok.options.version);
  EXPECT_TRUE(engine::ParseRunnerOptions({"--version"}, app).options.version);
  // An empty value counts as a missing one: "--seed=" gives the same message as "--seed" alone.
  // Switches refuse any value, so "--headless=no" is an error and does not turn the option on.
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--seed", "x"}, "matchmaker: --seed needs a whole number, got 'x'"},
      {{"--seed", "-1"}, "matchmaker: --seed needs a whole number, got '-1'"},
      {{"--seed"}, "matchmaker: --seed needs a whole number"},
      {{"--frobnicate"}, "matchmaker: unknown option '--frobnicate' (see --help)"},
      {{"--data-dir="}, "matchmaker: --data-dir needs a directory"},
      {{"--headless=no"}, "matchmaker: --headless takes no value (got '--headless=no')"},
      {{"--version=2"}, "matchmaker: --version takes no value (got '--version=2')"},
      {{"--script"}, "matchmaker: --script needs a file"},
      {{"--seed="}, "matchmaker: --seed needs a whole number"},
      {{"--text", "--script", "s"}, "matchmaker: --text and --script cannot be used together"},
  };
  for (auto& c : cases) EXPECT_EQ(engine::ParseRunnerOptions(c.args, app).error, c.error);
  EXPECT_TRUE(engine::ParseRunnerOptions({"-h"}, app).options.help);
}

// The help is written from the option table: names and values in one
// column, the text (and its further lines) in the next.
TEST(RunnerOptions, HelpListsTheTableInColumns) {
  engine::AppInfo app;
  app.summary = "A game.";
  std::string help = engine::RunnerHelp(app);
  // rfind with position 0 can match only at the start, so this checks that the help begins with
  // the text.
  EXPECT_EQ(help.rfind("usage: matchmaker [options]\nA game.\n\noptions:\n  --headless        run without a window", 0), 0u)
      << help;
  // The text column starts after 20 characters, "  --screenshot FILE " being exactly that long,
  // and the further line is indented by the same 20 spaces.
  EXPECT_NE(help.find("\n  --screenshot FILE write what the screen shows as a 720x1280 PNG when the script ends\n"
                      "                    (or after the first frame), drawn without a display\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("\n  --help            show this text\n"), std::string::npos) << help;
}

}  // namespace
