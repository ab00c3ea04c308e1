// Writes the fuzzer's seed inputs into the folder given on the command line:
// one small valid file of each profile type, and the same graphs as bare
// payloads behind their type selector byte (see ProfileLoaderFuzz.cpp).

#include <cstdio>
#include <fstream>
#include <string>

#include "korvane/core/DailyLoginData.h"
#include "korvane/core/LevelRecord.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/core/StackableItem.h"

namespace {

using Korvane::PayloadCodec;
using Korvane::ProfileFileFormat;

// Binary mode keeps payload bytes that look like line breaks unchanged, and an older seed of the
// same name is replaced. The folder must already exist: the stream does not create it, the open
// fails and the result is false.
bool Write(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

template <class T>
bool WriteBoth(const std::string& dir, const std::string& name, char selector, const T& graph) {
  // The bare payload carries no header or checksum, because the fuzz target cuts off the selector
  // and frames the rest itself. The selector must therefore be the target's number for T.
  std::string payload = ProfileFileFormat::EncodePayload(PayloadCodec<T>::Encode(graph));
  return Write(dir, name + ".dat", ProfileFileFormat::Encode(graph)) &&
         Write(dir, name + ".payload", std::string(1, selector) + payload);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];

  engine::OrderedMap<std::string, Korvane::LevelRecord> levels;
  levels.insert("hero", Korvane::LevelRecord("hero", 1, -50));
  levels.insert("sidekick", Korvane::LevelRecord("sidekick", 0, 7));

  Korvane::DailyLoginData login;
  // A leap day, valid because 2024 is a leap year.
  login.lastLogin = {2024, 2, 29, 23, 59, 58};
  login.dailyLoginStreak = 3;
  login.totalDailyLogin = 9;

  engine::OrderedMap<std::string, Korvane::StackableItem> items;
  items.insert("gem-red", Korvane::StackableItem("gem", "red", -3));
  // The hyphen inside "a-b" makes the key ambiguous: "a" with "b-c" would join to the same text.
  items.insert("a-b-c", Korvane::StackableItem("a-b", "c", 5));

  engine::OrderedMap<std::string, int32_t> counters;
  counters.insert("matches", 12);
  counters.insert("days", 30);

  // The selectors are the byte values 0 to 3, not digits: '0' would be 48, which the target treats
  // as the start of a whole file. The first failed write skips the rest, and files already written
  // stay.
  bool ok = WriteBoth(dir, "levelManager", '\0', levels) && WriteBoth(dir, "dailyLogin", '\1', login) &&
            WriteBoth(dir, "stackableInventory", '\2', items) && WriteBoth(dir, "statistics", '\3', counters) &&
            Write(dir, "fresh-dailyLogin.dat", ProfileFileFormat::Encode(Korvane::DailyLoginData()));
  if (!ok) {
    std::fprintf(stderr, "cannot write the seeds into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
