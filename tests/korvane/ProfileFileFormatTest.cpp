/*
 * Pins down the bytes of a profile file and the answers ProfileFileFormat gives for good, newer
 * and damaged ones. Encode wraps a type's CBOR payload in a header with marker, version, type
 * name, payload length and checksum, and Decode checks these before it believes the payload.
 * Damage is made in two ways: bytes of a finished file are altered, which the header checks must
 * notice, or FileOf frames a wrong payload under a correct header, so that the checks behind the
 * checksum are reached. The expected messages are compared too, so rewording one in the format
 * means changing it here.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "korvane/core/AchievementData.h"
#include "korvane/core/DailyLoginData.h"
#include "korvane/core/LevelRecord.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/core/StackableItem.h"

namespace {

using Korvane::DailyLoginData;
using Korvane::LevelRecord;
using Korvane::PayloadCodec;
using Korvane::ProfileFileFormat;
using Korvane::StackableItem;
using Verdict = Korvane::ProfileFileFormat::Verdict;
using nlohmann::json;

using LevelMap = engine::OrderedMap<std::string, LevelRecord>;
using ItemMap = engine::OrderedMap<std::string, StackableItem>;
using AchievementMap = engine::OrderedMap<std::string, Korvane::Achievements::AchievementData>;
using Counters = engine::OrderedMap<std::string, int32_t>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Takes the payload as raw bytes, for content that the json overload below could not produce, such
// as broken CBOR. The header is framed for T, so Decode gets as far as the payload.
template <class T>
std::string FileOf(const std::string& payloadBytes) {
  return ProfileFileFormat::Frame(PayloadCodec<T>::TypeName(), payloadBytes);
}
// Encodes the json first and then hands the bytes to the overload above. A std::string argument
// picks that one directly as the exact match, so text passed as a string is taken as payload
// bytes, not as a json string.
template <class T>
std::string FileOf(const json& payload) {
  return FileOf<T>(ProfileFileFormat::EncodePayload(payload));
}

// Returns the message of a decode that has to end as Damaged. T is named by the caller because it
// decides which type the file is read as, whatever it was written from.
template <class T>
std::string DecodeError(const std::string& file) {
  T out;
  std::string error;
  // EXPECT, since GoogleTest's ASSERT macros need a function returning void; the message is
  // returned even when the verdict is wrong.
  EXPECT_EQ(ProfileFileFormat::Decode(file, out, error), ProfileFileFormat::Verdict::Damaged)
      << "decoded a file that should fail as damaged";
  return error;
}

TEST(ProfileFileFormat, EveryTypeRoundTripsWithEveryField) {
  LevelMap levels;
  levels.insert("hero", LevelRecord("hero", 3, -50));
  // The empty string is a legal key, and both ends of int32 have to survive in either field.
  levels.insert("", LevelRecord("", kMin, kMax));
  // The literal is split because a hex escape takes every hex digit after it: without the break,
  // the 'b' of "bra" would become part of \xa9.
  levels.insert("z\xc3\xa9" "bra", LevelRecord("z\xc3\xa9" "bra", kMax, kMin));
  LevelMap levelsBack;
  std::string error;
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(levels), levelsBack, error)) << error;
  EXPECT_EQ(levelsBack, levels);
  EXPECT_EQ(levelsBack.keys(), (std::vector<std::string>{"hero", "", "z\xc3\xa9" "bra"}));  // insertion order kept

  ItemMap items;
  items.insert("gem-red", StackableItem("gem", "red", -3));
  // The key alone does not tell where the first part ends: "a-b-c" could be "a" and "b-c" as well.
  // The record has to bring back its own two parts, "a-b" and "c".
  items.insert("a-b-c", StackableItem("a-b", "c", kMax));
  ItemMap itemsBack;
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(items), itemsBack, error)) << error;
  EXPECT_EQ(itemsBack, items);

  Counters counters;
  counters.insert("matches", 12);
  counters.insert("lowest", kMin);
  Counters countersBack;
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(counters), countersBack, error)) << error;
  EXPECT_EQ(countersBack, counters);

  DailyLoginData login;
  // A leap day, so a calendar check that knows only 28 days in February would refuse a real date.
  login.lastLogin = {2024, 2, 29, 23, 59, 58};
  login.dailyLoginStreak = 4;
  login.totalDailyLogin = 17;
  DailyLoginData loginBack;
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(login), loginBack, error)) << error;
  EXPECT_EQ(loginBack, login);
  AchievementMap achievements;
  achievements.insert("firstMatch", {"firstMatch", "matchesMade", 1, 1, true});
  // Progress equals the goal while the flag is false, so the flag must come back as stored and not
  // be worked out from the two numbers.
  achievements.insert("tenMatches", {"tenMatches", "", kMax, kMax, false});
  AchievementMap achievementsBack;
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(achievements), achievementsBack, error))
      << error;
  EXPECT_EQ(achievementsBack, achievements);

  // The fresh record, with the smallest date, survives as well.
  ASSERT_EQ(Verdict::Good, ProfileFileFormat::Decode(ProfileFileFormat::Encode(DailyLoginData()), loginBack, error)) << error;
  // loginBack still held the leap-day record before this decode, so a field that was not
  // overwritten would show here.
  EXPECT_EQ(loginBack, DailyLoginData());
}

// Reads the header by fixed offsets, without help from Decode, so that a layout change made alike
// in Encode and Decode still fails. The fixed parts take 16 bytes: 4 for the marker, 2 for the
// version, 2 for the name length, then, after the name, 4 for the payload length and 4 for the
// checksum.
TEST(ProfileFileFormat, HeaderFieldsSitWhereTheLayoutSays) {
  Counters counters;
  counters.insert("a", 1);
  std::string file = ProfileFileFormat::Encode(counters);
  std::string name = "map<string, int32>";
  // Stops the test before the indexing below could run past a file that came out too short.
  ASSERT_GE(file.size(), 16 + name.size());
  EXPECT_EQ(file.substr(0, 4), "KVPF");
  // Both numbers are little-endian. The cast to uint8_t keeps a byte of 0x80 or more from being
  // sign-extended where char is signed.
  EXPECT_EQ(uint8_t(file[4]) | uint8_t(file[5]) << 8, 1);  // the version of int32
  EXPECT_EQ(size_t(uint8_t(file[6]) | uint8_t(file[7]) << 8), name.size());
  EXPECT_EQ(file.substr(8, name.size()), name);
  // Only the lowest of the four length bytes is read, which is enough for a payload under 256
  // bytes; this one has 5, so the file has 16 + 18 + 5 = 39.
  size_t payloadLength = size_t(uint8_t(file[8 + name.size()]));
  EXPECT_EQ(file.size(), 16 + name.size() + payloadLength);
  EXPECT_EQ(ProfileFileFormat::Crc32("123456789"), 0xCBF43926u);  // the standard check value
}

// Files written before types had versions must stay readable and be written
// again byte for byte: a type at version 1 writes exactly these bytes.
TEST(ProfileFileFormat, VersionOneFilesKeepTheirBytes) {
  // The length is given because the bytes contain zeros: built from the bare literal, the string
  // would end after the fifth byte.
  const std::string before(
      "KVPF\x01\x00\x12\x00map<string, int32>\x05\x00\x00\x00\x51\x5f\x48\x8e\x81\x82\x61\x61\x01", 39);
  Counters counters;
  counters.insert("a", 1);
  EXPECT_EQ(ProfileFileFormat::Encode(counters), before);
  Counters back;
  std::string error;
  ASSERT_EQ(ProfileFileFormat::Decode(before, back, error), Verdict::Good) << error;
  EXPECT_EQ(back, counters);
}

// A stand-in for a record whose payload changed twice.
struct ThirdVersionRecord {
  static constexpr const char* PayloadTypeName = "Test.ThirdVersionRecord";
  // No oldest version is declared, so Decode accepts exactly 3: version 2 is damage and version 4
  // is newer.
  static constexpr uint16_t PayloadVersion = 3;
  int32_t value = 0;
  json ToPayload() const { return value; }
  static ThirdVersionRecord FromPayload(const json& payload) {
    return {Korvane::PayloadReader::ToInt32(payload, "the value")};
  }
};

// The version is believed only once the checksum holds, and only a sound
// file of a newer version is "newer"; everything else is damage.
TEST(ProfileFileFormat, VersionsAreReadAfterTheChecksum) {
  // One payload serves all cases, so the outcomes differ by the version and the checksum alone.
  const std::string payload = ProfileFileFormat::EncodePayload(json(7));
  const std::string name = ThirdVersionRecord::PayloadTypeName;
  std::string newer = ProfileFileFormat::Frame(name, payload, 4);
  std::string damagedCurrent = ProfileFileFormat::Frame(name, payload, 3);
  // Sets the low version byte to 4 without a new checksum. Had Decode looked at the version first,
  // this damaged file would pass for a newer one.
  damagedCurrent[4] = 4;

  struct Case {
    const char* what;
    std::string file;
    Verdict verdict;
    std::string reason;
  };
  const Case cases[] = {
      {"the same version", ProfileFileFormat::Frame(name, payload, 3), Verdict::Good, ""},
      {"a newer version", newer, Verdict::Newer,
       "it holds version 4 of 'Test.ThirdVersionRecord', newer than the 3 this game reads"},
      {"a damaged version byte", damagedCurrent, Verdict::Damaged, "its checksum does not match"},
      {"an older version", ProfileFileFormat::Frame(name, payload, 2), Verdict::Damaged,
       "it holds version 2 of 'Test.ThirdVersionRecord', older than the 3 this game reads"},
      {"version 0", ProfileFileFormat::Frame(name, payload, 0), Verdict::Damaged, "it has version 0, which no type ever had"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ThirdVersionRecord out;
    std::string error;
    EXPECT_EQ(ProfileFileFormat::Decode(c.file, out, error), c.verdict);
    // Compares only the start of the message, so text after the expected reason is allowed.
    EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    // A refused file must leave the default 0 in place, for a newer version as well as for damage.
    EXPECT_EQ(out.value, c.verdict == Verdict::Good ? 7 : 0);
  }
  EXPECT_EQ(ProfileFileFormat::Encode(ThirdVersionRecord{7}), ProfileFileFormat::Frame(name, payload, 3));
}

// A stand-in for a record at version 3 that still reads its version 2.
struct ReadsOlderRecord {
  static constexpr const char* PayloadTypeName = "Test.ReadsOlderRecord";
  static constexpr uint16_t PayloadVersion = 3;
  // Widens the accepted range to 2 up to 3; FromPayload then takes the file's version as a second
  // argument, so that it can tell the payloads apart.
  static constexpr uint16_t PayloadOldestVersion = 2;
  int32_t value = 0;
  uint16_t readFrom = 0;  // the version its payload came from
  json ToPayload() const { return value; }
  static ReadsOlderRecord FromPayload(const json& payload, uint16_t version) {
    return {Korvane::PayloadReader::ToInt32(payload, "the value"), version};
  }
};

// A type that still reads older versions is handed each file's own; older
// than its oldest is damage, as for any type.
TEST(ProfileFileFormat, OlderVersionsLoadDownToTheOldestATypeReads) {
  const std::string payload = ProfileFileFormat::EncodePayload(json(7));
  const std::string name = ReadsOlderRecord::PayloadTypeName;
  struct Case {
    uint16_t version;
    Verdict verdict;
    std::string reason;
  };
  const Case cases[] = {
      {3, Verdict::Good, ""},
      {2, Verdict::Good, ""},
      {1, Verdict::Damaged, "it holds version 1 of 'Test.ReadsOlderRecord', older than the 2 to 3 this game reads"},
      {4, Verdict::Newer, "it holds version 4 of 'Test.ReadsOlderRecord', newer than the 3 this game reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ReadsOlderRecord out;
    std::string error;
    EXPECT_EQ(ProfileFileFormat::Decode(ProfileFileFormat::Frame(name, payload, c.version), out, error), c.verdict);
    EXPECT_EQ(error, c.reason);
    // Shows which version reached FromPayload: 2 for a file of version 2, not the current 3. A
    // refused file never sets it, so it stays 0.
    EXPECT_EQ(out.readFrom, c.verdict == Verdict::Good ? c.version : 0);
  }
  // Written always at the newest.
  EXPECT_EQ(ProfileFileFormat::Encode(ReadsOlderRecord{7}), ProfileFileFormat::Frame(name, payload, 3));
}

// A record carries its own key; filed under another one it would answer for
// the wrong level or stack.
TEST(ProfileFileFormat, ARecordFiledUnderAnotherKeyIsDamage) {
  // Encode writes the mismatch without objecting; it is Decode that compares each key with the one
  // its record gives.
  LevelMap levels;
  levels.insert("hero", LevelRecord("villain", 3));
  EXPECT_EQ(DecodeError<LevelMap>(ProfileFileFormat::Encode(levels)),
            "map entry 0 is filed under 'hero' but holds the record of 'villain'");
  ItemMap items;
  items.insert("gem-red", StackableItem("gem", "red", 1));
  // Entry 0 is sound, so the message has to count to entry 1. The record's key is joined from its
  // parts, "gem" and "green".
  items.insert("gem-blue", StackableItem("gem", "green", 1));
  EXPECT_EQ(DecodeError<ItemMap>(ProfileFileFormat::Encode(items)),
            "map entry 1 is filed under 'gem-blue' but holds the record of 'gem-green'");
  AchievementMap achievements;
  achievements.insert("tenMatches", {"firstMatch", "matchesMade", 1, 1, true});
  EXPECT_EQ(DecodeError<AchievementMap>(ProfileFileFormat::Encode(achievements)),
            "map entry 0 is filed under 'tenMatches' but holds the record of 'firstMatch'");
}

// Every way a file can be wrong, each with the words that tell the player's
// support what happened.
TEST(ProfileFileFormat, DamagedFilesGiveTheirReason) {
  Counters counters;
  counters.insert("matches", 12);
  // 45 bytes long: 16 fixed, 18 for the type name and 11 of payload. The cases below rely on these
  // offsets.
  const std::string good = ProfileFileFormat::Encode(counters);
  const size_t nameLength = PayloadCodec<Counters>::TypeName().size();

  // Changes one byte in a copy and leaves the stored checksum as it was; `good` itself stays
  // intact for the next case.
  auto with = [&](size_t at, char byte) {
    std::string f = good;
    f[at] = byte;
    return f;
  };
  // Loses the last payload byte, so the header promises 11 while 45 - 17 - 18 = 10 follow, the
  // number the message has to give.
  std::string cut = good.substr(0, good.size() - 1);
  // Appended as a char, the zero counts as a byte; the string literal "\0" would add nothing.
  std::string longer = good + '\0';
  // Turns the stored 12 into 13, still a valid payload, so nothing but the checksum can notice it.
  std::string flippedPayload = with(good.size() - 1, char(good.back() ^ 0x01));
  // The name starts at byte 8, so this alters its second letter and keeps its length.
  std::string flippedName = with(9, 'X');

  struct Case {
    const char* what;
    std::string file;
    std::string reason;
  };
  // Bytes 4 and 6 are the low bytes of the version and the name length. A name length of 200
  // cannot fit in 45 bytes and has to be refused before anything is read at the offsets it leads
  // to; a wrong version is left to the checksum.
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"a few bytes", "KVPF\x01", "too short for the header"},
      {"no marker", "JUNKJUNKJUNKJUNKJUNKJUNK", "does not start with the profile file marker"},
      {"a damaged version", with(4, 2), "checksum does not match"},
      {"version 0", with(4, 0), "checksum does not match"},
      {"no type name", with(6, 0), "type name length 0"},
      {"a type name past the end", with(6, char(200)), "too short for its own header"},
      {"a changed type name", flippedName, "checksum does not match"},
      {"cut short", cut, "but " + std::to_string(good.size() - 17 - nameLength) + " follow: the file is cut short"},
      {"a byte too many", longer, "follow"},
      {"a flipped payload bit", flippedPayload, "checksum does not match"},
      {"too large", std::string(ProfileFileFormat::kMaxFileSize + 1, 'K'), "more than the 1048576"},
  };
  for (const auto& c : cases)
    EXPECT_NE(DecodeError<Counters>(c.file).find(c.reason), std::string::npos)
        << c.what << ": " << DecodeError<Counters>(c.file);
}

// Both maps are stored as lists of pairs, so it is the type name in the header that tells them
// apart, before the payload is looked at.
TEST(ProfileFileFormat, AFileOfAnotherTypeNeverLoads) {
  Counters counters;
  counters.insert("hero", 5);
  std::string file = ProfileFileFormat::Encode(counters);
  EXPECT_EQ(DecodeError<LevelMap>(file), "it holds 'map<string, int32>', not 'map<string, Korvane.LevelRecord>'");
  EXPECT_EQ(DecodeError<DailyLoginData>(file), "it holds 'map<string, int32>', not 'Korvane.DailyLoginData'");
}

// Payloads that pass the header and checksum but are not what the type holds.
TEST(ProfileFileFormat, WrongPayloadsNameTheFieldAtFault) {
  json record = {{"key", "hero"}, {"level", 1}, {"exp", 2}};
  // json::array is spelled out because nlohmann's braces turn a list of pairs that start with a
  // string into an object, while a map is stored as a list of [key, value] entries.
  auto levels = [](json entryValue) { return json::array({json::array({"hero", entryValue})}); };
  auto login = [](json lastLogin) {
    return json{{"lastLogin", lastLogin}, {"dailyLoginStreak", 1}, {"totalDailyLogin", 1}};
  };
  json stringLevel = record;
  stringLevel["level"] = "1";
  json floatExp = record;
  floatExp["exp"] = 2.5;
  json hugeExp = record;
  // Widened before adding, since kMax + 1 would overflow int32_t; the result is 2147483648, one
  // past the range.
  hugeExp["exp"] = int64_t(kMax) + 1;
  json extra = record;
  extra["bonus"] = 1;
  json missing = record;
  missing.erase("exp");

  struct Case {
    const char* what;
    std::string file;
    const char* reason;
    // Each DecodeError<T> is a function of its own with the same signature, so a pointer lets one
    // table mix the types.
    std::string (*decode)(const std::string&);
  };
  // Each payload breaks one rule, and the cases given as strings go in as raw bytes. The deep
  // nesting is 100001 bytes, well below the file limit of 1048576, so it is the depth limit that
  // has to stop it and not the size check.
  const Case cases[] = {
      {"a string level", FileOf<LevelMap>(levels(stringLevel)),
       "map entry 0 ('hero'): the level record field 'level' is a string, not a whole number", DecodeError<LevelMap>},
      {"a fractional exp", FileOf<LevelMap>(levels(floatExp)), "field 'exp' is a fractional number",
       DecodeError<LevelMap>},
      {"an exp past 32 bits", FileOf<LevelMap>(levels(hugeExp)), "is 2147483648, outside the 32-bit range",
       DecodeError<LevelMap>},
      {"an unknown field", FileOf<LevelMap>(levels(extra)), "has an unknown field 'bonus'", DecodeError<LevelMap>},
      {"a missing field", FileOf<LevelMap>(levels(missing)), "has no field 'exp'", DecodeError<LevelMap>},
      {"not a record", FileOf<LevelMap>(levels(7)), "the level record is a whole number, not a record",
       DecodeError<LevelMap>},
      {"a map as a record", FileOf<LevelMap>(record), "the map is a record, not a list of entries",
       DecodeError<LevelMap>},
      {"an entry that is no pair", FileOf<LevelMap>(json::array({json::array({"hero"})})),
       "map entry 0 is not a [key, value] pair", DecodeError<LevelMap>},
      {"a number as key", FileOf<Counters>(json::array({json::array({1, 2})})),
       "the key of map entry 0 is a whole number", DecodeError<Counters>},
      {"a repeated key", FileOf<Counters>(json::array({json::array({"a", 1}), json::array({"a", 2})})),
       "map entry 1 repeats the key 'a'", DecodeError<Counters>},
      {"February 30", FileOf<DailyLoginData>(login({2023, 2, 30, 0, 0, 0})), "2023-02-30 00:00:00 is not a calendar date",
       DecodeError<DailyLoginData>},
      {"month 13", FileOf<DailyLoginData>(login({2023, 13, 1, 0, 0, 0})), "the month of lastLogin is 13",
       DecodeError<DailyLoginData>},
      {"a short date", FileOf<DailyLoginData>(login({2023, 1, 1})), "field 'lastLogin' has 3 values, not 6",
       DecodeError<DailyLoginData>},
      {"not CBOR", FileOf<Counters>(std::string("\xff\xff", 2)), "its payload is not valid CBOR",
       DecodeError<Counters>},
      {"CBOR with bytes after it", FileOf<Counters>(std::string("\x80\x80", 2)), "its payload is not valid CBOR",
       DecodeError<Counters>},
      {"deep nesting", FileOf<Counters>(std::string(100000, '\x81') + '\x80'), "nested deeper than 16 levels",
       DecodeError<Counters>},
      // A list that claims 2^64-1 entries must fail on the bytes that are
      // there, not try to make room for what it claims.
      {"a list that claims too much", FileOf<Counters>(std::string("\x9b\xff\xff\xff\xff\xff\xff\xff\xff", 9)),
       "its payload", DecodeError<Counters>},
      {"a string that claims too much", FileOf<Counters>(std::string("\x81\x82\x7b\x7f\xff\xff\xff\xff\xff\xff\xff", 11)),
       "its payload is not valid CBOR", DecodeError<Counters>},
  };
  for (const auto& c : cases) {
    std::string error = c.decode(c.file);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ProfileFileFormat, AFailedDecodeLeavesTheTargetAlone) {
  Counters target;
  target.insert("kept", 1);
  std::string error;
  EXPECT_EQ(ProfileFileFormat::Decode(std::string("KVPF"), target, error), Verdict::Damaged);
  // The first entry is sound and the second is not, so a decoder that filled the target as it went
  // would leave 'a' behind. The four-byte file above fails earlier, in the header.
  std::string file = FileOf<Counters>(json::array({json::array({"a", 1}), json::array({"b", "x"})}));
  EXPECT_EQ(ProfileFileFormat::Decode(file, target, error), Verdict::Damaged);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target.at("kept"), 1);
}

TEST(ProfileFileFormat, StoredTextInMessagesIsMadeSafe) {
  // 68 characters with a line break and a control character. The value "x" is not a number, which
  // makes Decode quote the key in its message.
  std::string key = "bad\nkey\x01" + std::string(60, 'k');
  std::string file = FileOf<Counters>(json::array({json::array({key, "x"})}));
  std::string error = DecodeError<Counters>(file);
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // Each unprintable character becomes one '?', and the long key is cut and ended with dots inside
  // the quotes, so a damaged file can neither break up a log line nor flood it.
  EXPECT_NE(error.find("'bad?key?kkk"), std::string::npos) << error;
  EXPECT_NE(error.find("...'"), std::string::npos) << error;
}

}  // namespace
