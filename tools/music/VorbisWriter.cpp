/*
 * Turns mono float samples into a complete Ogg Vorbis stream in memory, then puts it on disk
 * through a temporary file. Encode sets up an Encoder, emits the three header packets, and feeds
 * the samples in chunks. After each chunk Drain moves whatever libvorbis has ready through blocks
 * and packets into Ogg pages, which Append adds to the result. Write runs the whole encode before
 * it opens a file, so an encoding error leaves the disk untouched.
 */
#include "tools/music/VorbisWriter.h"

#include <fmt/format.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace music {

namespace {

constexpr int kSerial = 0x4D4D;  // any fixed number: one stream per file
constexpr int kChunk = 1024;     // frames handed to the encoder at a time

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// libvorbis's encoder state, released however Encode leaves.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set once dsp, block and stream are initialised. If the encoder setup throws before that, the
  // destructor must clear only info and comment.
  bool started = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (started) {
      ogg_stream_clear(&stream);
      // The block refers to the dsp state and that to info, so they are cleared in the reverse
      // order of their setup.
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would share libvorbis's internal pointers and free them twice.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Encodes what the encoder holds and appends every finished page.
  void Drain(std::string& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // The packet argument is null because packets come from the bitrate manager below, not
      // straight from the analysis.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
      }
    }
  }
};

}  // namespace

std::string VorbisWriter::Encode(const std::vector<float>& samples, int sampleRate, float quality) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, quality) != 0)
    throw std::runtime_error(fmt::format("Vorbis cannot encode {} Hz mono at quality {}", sampleRate, quality));
  vorbis_comment_add_tag(&e.comment, "ENCODER", "mm_music");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, kSerial);
  e.started = true;

  std::string out;
  // Vorbis requires these three packets first and in this order.
  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &identification);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  // The headers end on a page of their own, as decoders expect.
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page)) Append(out, page);

  for (size_t at = 0; at < samples.size(); at += kChunk) {
    const int n = int(std::min<size_t>(kChunk, samples.size() - at));
    // Asked for anew each round, since libvorbis may move its buffer as it grows. For 2500 samples
    // n is 1024, 1024, then 452.
    float** buffer = vorbis_analysis_buffer(&e.dsp, n);
    for (int i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[at + size_t(i)], -1.0f, 1.0f);
    vorbis_analysis_wrote(&e.dsp, n);
    e.Drain(out);
  }
  // Without this zero-length write the last samples would stay in the encoder and the final packet
  // would lack its end mark.
  vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
  e.Drain(out);
  while (ogg_stream_flush(&e.stream, &page)) Append(out, page);
  return out;
}

void VorbisWriter::Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate) {
  const std::string bytes = Encode(samples, sampleRate);
  std::filesystem::path partial = path;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(fmt::format("{}: cannot write the file", partial.string()));
  }
  // The stream's scope has closed the file by now, so the rename sees all its bytes.
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) throw std::runtime_error(fmt::format("{}: cannot replace the file: {}", path.string(), ec.message()));
}

}  // namespace music
