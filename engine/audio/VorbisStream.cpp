#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

// The declarations only; the decoder itself is compiled in StbVorbis.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY

namespace engine {

namespace {

constexpr size_t kPageHeader = 27;  // up to the segment count
constexpr unsigned char kEndOfStream = 0x04;
constexpr unsigned char kBeginningOfStream = 0x02;

uint32_t Read32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int64_t Read64(const unsigned char* p) { return int64_t(uint64_t(Read32(p)) | uint64_t(Read32(p + 4)) << 32); }

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, most significant
// bit first, no reflection, starting from 0. Eight tables, so the body of a
// page goes eight bytes a step: every page of the music is checked at load.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables kCrc = [] {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[0][i] = r;
  }
  for (size_t k = 1; k < 8; ++k)
    for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}();

uint32_t CrcByte(uint32_t crc, unsigned char byte) { return (crc << 8) ^ kCrc[0][((crc >> 24) ^ byte) & 0xFF]; }
uint32_t BigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// What the pages of a file say: the stream's first packet and its length.
struct PageWalk {
  const unsigned char* firstPacket = nullptr;
  size_t firstPacketSize = 0;
  int64_t lastGranule = -1;
};

// Walks every page of one logical Ogg stream; an empty string when all are
// there, whole, undamaged and in order, and the stream ends with its last page.
std::string WalkPages(const unsigned char* data, size_t size, PageWalk* walk) {
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return "not an Ogg Vorbis file (no Ogg page at its start)";
  size_t at = 0;
  uint32_t serial = 0, sequence = 0;
  for (uint32_t page = 0;; ++page) {
    if (at == size)
      return fmt::format("the file is cut short: it ends after page {} without the stream's last page", page - 1);
    const unsigned char* p = data + at;
    const size_t left = size - at;
    if (left < kPageHeader || left < kPageHeader + p[26])
      return fmt::format("the file is cut short: page {} at byte {} is incomplete", page, at);
    if (std::memcmp(p, "OggS", 4) != 0) return fmt::format("the file is damaged: no Ogg page at byte {}", at);
    if (p[4] != 0) return fmt::format("page {} at byte {} has Ogg version {}, not 0", page, at, p[4]);
    const size_t segments = p[26];
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += p[kPageHeader + s];
    const size_t pageSize = kPageHeader + segments + body;
    if (pageSize > left) return fmt::format("the file is cut short: page {} at byte {} is incomplete", page, at);
    if (VorbisStream::PageChecksum(p, pageSize) != Read32(p + 22))
      return fmt::format("the file is damaged: page {} at byte {} fails its checksum", page, at);
    const unsigned char flags = p[5];
    if (page == 0) {
      if (!(flags & kBeginningOfStream) || segments == 0)
        return "not an Ogg Vorbis file (its first page does not begin a stream)";
      serial = Read32(p + 14);
      sequence = Read32(p + 18);
      walk->firstPacket = p + kPageHeader + segments;
      walk->firstPacketSize = p[kPageHeader];  // the identification header fits one segment
    } else {
      if (Read32(p + 14) != serial) return fmt::format("page {} belongs to another stream (only one is supported)", page);
      if (Read32(p + 18) != ++sequence)
        return fmt::format("the file is damaged: page {} at byte {} follows page number {} with number {}", page, at,
                           sequence - 1, Read32(p + 18));
    }
    walk->lastGranule = Read64(p + 6);
    at += pageSize;
    if (flags & kEndOfStream) {
      if (at != size) return fmt::format("{} bytes follow the end of the stream (one stream per file)", size - at);
      return "";
    }
  }
}

// The comment and setup headers (the second and third packets), which
// begin on the second page: the first holds the identification header alone.
// The pages have passed WalkPages.
struct HeaderPackets {
  std::string comment, setup;
  bool commentWhole = false, setupWhole = false;
};

// False when a packet is larger than a clip's may be.
bool ReadHeaderPackets(const unsigned char* data, size_t size, HeaderPackets* headers) {
  constexpr size_t kMaxHeader = size_t(1) << 20;
  size_t at = 0;
  for (int page = 0; at + kPageHeader <= size && !headers->setupWhole; ++page) {
    const unsigned char* p = data + at;
    const size_t segments = p[26];
    size_t body = at + kPageHeader + segments;
    for (size_t s = 0; s < segments; ++s) {
      const size_t lace = p[kPageHeader + s];
      if (page > 0 && !headers->setupWhole) {
        const bool comment = !headers->commentWhole;
        std::string& packet = comment ? headers->comment : headers->setup;
        packet.append(reinterpret_cast<const char*>(data + body), lace);
        if (packet.size() > kMaxHeader) return false;
        (comment ? headers->commentWhole : headers->setupWhole) = lace < 255;
      }
      body += lace;
    }
    at = body;
  }
  return true;
}

// The comment header, checked the way the decoder reads it: stb_vorbis
// sizes its allocations from these counts without checking them against
// the packet, so a hostile count overruns its memory.
std::string CheckCommentHeader(const std::string& packet, bool complete) {
  const auto* c = reinterpret_cast<const unsigned char*>(packet.data());
  const size_t length = packet.size();
  if (!complete || length < 7 || c[0] != 3 || std::memcmp(c + 1, "vorbis", 6) != 0)
    return "its comment header is missing or damaged";
  size_t pos = 7;
  auto text = [&]() {
    if (pos + 4 > length) return false;
    const uint32_t n = Read32(c + pos);
    pos += 4;
    if (n > length - pos) return false;
    pos += n;
    return true;
  };
  if (!text() || pos + 4 > length) return "its comment header is damaged (the vendor text runs past it)";
  const uint32_t comments = Read32(c + pos);
  pos += 4;
  if (comments > (length - pos) / 4) return "its comment header is damaged (more comments than it holds)";
  for (uint32_t i = 0; i < comments; ++i)
    if (!text()) return "its comment header is damaged (a comment runs past it)";
  if (pos >= length || !(c[pos] & 1)) return "its comment header is damaged (no framing bit)";
  return "";
}

// Vorbis packs its fields least significant bit first.
class BitReader {
 public:
  explicit BitReader(const std::string& bytes) : bytes_(bytes) {}
  // Past the end, reads give 0 and ended() turns true.
  uint32_t Read(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++at_)
      if (at_ < bytes_.size() * 8 && (uint8_t(bytes_[at_ / 8]) >> (at_ % 8) & 1)) value |= uint32_t(1) << i;
    return value;
  }
  void Skip(uint64_t bits) { at_ += bits; }
  bool ended() const { return at_ > bytes_.size() * 8; }

 private:
  const std::string& bytes_;
  uint64_t at_ = 0;
};

int BitsFor(uint32_t value) {  // the bits needed to write value
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// Whether base to the power exponent is at most limit.
bool PowerAtMost(uint64_t base, uint32_t exponent, uint64_t limit) {
  uint64_t power = 1;
  for (uint32_t i = 0; i < exponent; ++i)
    if ((power *= base) > limit) return false;
  return true;
}

// The values of a lookup of type 1: the largest number whose dimensions-th
// power is at most entries (both above 0).
uint64_t Lookup1Values(uint32_t entries, uint32_t dimensions) {
  auto values = uint64_t(std::pow(double(entries), 1.0 / dimensions));
  while (values > 1 && !PowerAtMost(values, dimensions, entries)) --values;
  while (PowerAtMost(values + 1, dimensions, entries)) ++values;
  return values;
}

// The codebooks at the start of the setup header, walked as the decoder
// reads them: stb_vorbis trusts their dimensions and entries (a lookup over
// a codebook of dimension 0 converts an infinite float to an integer).
std::string CheckSetupHeader(const std::string& packet, bool complete) {
  if (!complete || packet.size() < 8 || packet[0] != 5 || packet.compare(1, 6, "vorbis") != 0)
    return "its setup header is missing or damaged";
  BitReader bits(packet);
  bits.Skip(7 * 8);
  const uint32_t codebooks = bits.Read(8) + 1;
  for (uint32_t book = 0; book < codebooks; ++book) {
    const std::string cut = fmt::format("its setup header is damaged (it ends inside codebook {})", book);
    if (bits.Read(24) != 0x564342) return fmt::format("its setup header is damaged (codebook {} has no sync pattern)", book);
    const uint32_t dimensions = bits.Read(16), entries = bits.Read(24);
    if (bits.Read(1)) {  // ordered: runs of entries, each a bit longer than the last
      bits.Skip(5);
      for (uint32_t entry = 0; entry < entries;) {
        entry += bits.Read(BitsFor(entries - entry));
        if (bits.ended()) return cut;
        if (entry > entries) return fmt::format("its setup header is damaged (codebook {} has too many codewords)", book);
      }
    } else {
      const bool sparse = bits.Read(1);
      for (uint32_t entry = 0; entry < entries && !bits.ended(); ++entry)
        if (!sparse || bits.Read(1)) bits.Skip(5);
    }
    const uint32_t lookup = bits.Read(4);
    if (lookup > 2) return fmt::format("its setup header is damaged (codebook {} has lookup type {})", book, lookup);
    if (lookup > 0) {
      if (dimensions == 0 || entries == 0)
        return fmt::format("its setup header is damaged (codebook {} has a lookup but no {})", book,
                           dimensions == 0 ? "dimensions" : "entries");
      bits.Skip(32 + 32);  // the least value and the step between values
      const uint32_t valueBits = bits.Read(4) + 1;
      bits.Skip(1);  // whether the values add up along a vector
      const uint64_t values = lookup == 1 ? Lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
      bits.Skip(values * valueBits);
    }
    if (bits.ended()) return cut;
  }
  return "";
}

}  // namespace

std::unique_ptr<VorbisStream> VorbisStream::Open(std::string bytes, const std::string& file, std::string* problem) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<VorbisStream> {
    *problem = file + ": " + what;
    return nullptr;
  };
  PageWalk walk;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string broken = WalkPages(data, bytes.size(), &walk);
  if (!broken.empty()) return fail(broken);

  // The identification header: type 1, "vorbis", version 0, channels, rate.
  const unsigned char* id = walk.firstPacket;
  if (walk.firstPacketSize < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
    return fail("not an Ogg Vorbis file (its stream is not Vorbis)");
  if (Read32(id + 7) != 0) return fail(fmt::format("Vorbis version {} is not supported", Read32(id + 7)));
  const int channels = id[11];
  const uint32_t rate = Read32(id + 12);
  if (channels != 1 && channels != 2)
    return fail(fmt::format("{} channels are not supported (mono or stereo only)", channels));
  if (rate == 0 || rate > 384000) return fail(fmt::format("sample rate {} is not usable", rate));
  if (walk.lastGranule <= 0 || walk.lastGranule > int64_t(UINT32_MAX)) return fail("the stream holds no sound");
  HeaderPackets headers;
  if (!ReadHeaderPackets(data, bytes.size(), &headers)) return fail("its Vorbis headers are larger than a clip's may be");
  if (std::string comments = CheckCommentHeader(headers.comment, headers.commentWhole); !comments.empty())
    return fail(comments);
  if (std::string setup = CheckSetupHeader(headers.setup, headers.setupWhole); !setup.empty()) return fail(setup);

  std::unique_ptr<VorbisStream> stream(new VorbisStream());
  stream->bytes_ = std::move(bytes);
  stream->file_ = file;
  stream->sampleRate_ = int(rate);
  stream->channels_ = channels;
  stream->frames_ = walk.lastGranule;
  return stream;
}

uint32_t VorbisStream::PageChecksum(const unsigned char* page, size_t size) {
  uint32_t crc = 0;
  size_t i = 0;
  for (; i < size && i < kPageHeader; ++i) crc = CrcByte(crc, (i >= 22 && i < 26) ? 0 : page[i]);
  for (; i + 8 <= size; i += 8) {
    const uint32_t hi = crc ^ BigEndian32(page + i), lo = BigEndian32(page + i + 4);
    crc = kCrc[7][hi >> 24] ^ kCrc[6][(hi >> 16) & 0xFF] ^ kCrc[5][(hi >> 8) & 0xFF] ^ kCrc[4][hi & 0xFF] ^
          kCrc[3][lo >> 24] ^ kCrc[2][(lo >> 16) & 0xFF] ^ kCrc[1][(lo >> 8) & 0xFF] ^ kCrc[0][lo & 0xFF];
  }
  for (; i < size; ++i) crc = CrcByte(crc, page[i]);
  return crc;
}

VorbisStream::~VorbisStream() {
  if (decoder_) stb_vorbis_close(decoder_);
}

// stb_vorbis's own seek searches the pages by their positions and trusts
// what it finds there: a damaged file that passes every check at load can
// still stop it on an assertion. So a jump goes forward by decoding, and a
// jump back starts again from the top. The game jumps rarely (a song swapped
// for another at the same point), and the clip keeps what is decoded.
std::string VorbisStream::SkipTo(int64_t frame) {
  if (next_ < 0 || frame < next_) {
    if (!stb_vorbis_seek_start(decoder_))
      return fmt::format("cannot return to the start (decoder error {})", stb_vorbis_get_error(decoder_));
    next_ = 0;
  }
  while (next_ < frame) {
    const int want = int(std::min<int64_t>(frame - next_, kConvertFrames));
    const int got = stb_vorbis_get_samples_float_interleaved(decoder_, channels_, convert_, want * channels_);
    if (got <= 0) {
      const int64_t stopped = next_;
      next_ = -1;
      return fmt::format("the sound stops at frame {} of {} (decoder error {})", stopped, frames_,
                         stb_vorbis_get_error(decoder_));
    }
    next_ += got;
  }
  return "";
}

bool VorbisStream::Decode(int64_t first, int64_t count, int16_t* out, std::string* problem) {
  const int64_t end = std::min(first + count, frames_);
  int64_t at = first;
  std::string failure;
  // The decoder is set up on first use: it costs more than checking the file
  // did, and a clip that never plays never needs it.
  if (!decoder_ && unusable_.empty()) {
    int error = 0;
    // Uninitialised: the decoder touches only the part it uses (about a tenth).
    if (!decoderMemory_) decoderMemory_.reset(new char[kDecoderMemory]);
    stb_vorbis_alloc memory{decoderMemory_.get(), int(kDecoderMemory)};
    decoder_ = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes_.data()), int(bytes_.size()),
                                      &error, &memory);
    if (!decoder_ && error == VORBIS_outofmem)
      unusable_ = fmt::format("its Vorbis headers ask for more than the {} bytes a clip's decoder may use", kDecoderMemory);
    else if (!decoder_)
      unusable_ = fmt::format("its Vorbis headers cannot be read (decoder error {})", error);
  }
  if (!decoder_) failure = unusable_;
  if (failure.empty() && at != next_) failure = SkipTo(at);
  while (failure.empty() && at < end) {
    // Decoded as floats and converted here: the decoder's own conversion to
    // 16 bits overflows an int on the wild values a damaged file can decode
    // to, where this one clamps (and makes anything that is not a number
    // silence).
    const int want = int(std::min<int64_t>(end - at, kConvertFrames));
    const int got = stb_vorbis_get_samples_float_interleaved(decoder_, channels_, convert_, want * channels_);
    for (int i = 0; i < (got > 0 ? got : 0) * channels_; ++i) {
      const float v = convert_[i];
      const float clamped = v >= 1.0f ? 1.0f : v <= -1.0f ? -1.0f : v == v ? v : 0.0f;
      out[(at - first) * channels_ + i] = int16_t(std::lrint(clamped * 32767.0f));
    }
    if (got <= 0)
      failure = fmt::format("the sound stops at frame {} of {} (decoder error {})", at, frames_,
                            stb_vorbis_get_error(decoder_));
    at += got > 0 ? got : 0;
  }
  next_ = failure.empty() ? at : -1;  // after a failure, the next decode starts from the top
  std::fill(out + (at - first) * channels_, out + count * channels_, int16_t(0));
  if (failure.empty()) return true;
  *problem = file_ + ": " + failure;
  return false;
}

}  // namespace engine
