// libFuzzer target over the profile loader's decoding: whatever the bytes,
// loading ends in the expected type or in a refusal that says why, never in
// a crash, a hang or an unbounded allocation; and whatever loads saves and
// loads back to the same graph.
//
// The first byte picks how the input is used:
//   0..3  the rest is a payload, framed with a valid header and checksum
//         for profile type 0..3, so the fuzzer reaches the CBOR reader and
//         the typed conversions instead of stopping at the checksum;
//   else  the whole input is a file and is loaded as each of the four types.
// Built and run by scripts/fuzz (scripts/fuzz-profile runs it alone).

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "korvane/core/DailyLoginData.h"
#include "korvane/core/LevelRecord.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/core/StackableItem.h"

namespace {

using Korvane::PayloadCodec;
using Korvane::ProfileFileFormat;
using LevelMap = engine::OrderedMap<std::string, Korvane::LevelRecord>;
using ItemMap = engine::OrderedMap<std::string, Korvane::StackableItem>;
using Counters = engine::OrderedMap<std::string, int32_t>;

[[noreturn]] void Finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "profile loader finding: %s: %s\n", what, detail.c_str());
  std::abort();
}

template <class T>
void Load(std::string_view file) {
  T loaded;
  std::string error;
  if (ProfileFileFormat::Decode(file, loaded, error) != ProfileFileFormat::Verdict::Good) {
    if (error.empty()) Finding("a refusal without a reason", PayloadCodec<T>::TypeName());
    return;
  }
  std::string saved = ProfileFileFormat::Encode(loaded);
  T back;
  if (ProfileFileFormat::Decode(saved, back, error) != ProfileFileFormat::Verdict::Good) Finding("a loaded graph does not load after saving", error);
  if (!(back == loaded)) Finding("a loaded graph changes when saved and loaded", PayloadCodec<T>::TypeName());
}

template <class T>
void LoadPayload(std::string_view payload) {
  Load<T>(ProfileFileFormat::Frame(PayloadCodec<T>::TypeName(), payload));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] < 4) {
    std::string_view payload = input.substr(1);
    switch (data[0]) {
      case 0: LoadPayload<LevelMap>(payload); break;
      case 1: LoadPayload<Korvane::DailyLoginData>(payload); break;
      case 2: LoadPayload<ItemMap>(payload); break;
      default: LoadPayload<Counters>(payload); break;
    }
    return 0;
  }
  Load<LevelMap>(input);
  Load<Korvane::DailyLoginData>(input);
  Load<ItemMap>(input);
  Load<Counters>(input);
  return 0;
}
