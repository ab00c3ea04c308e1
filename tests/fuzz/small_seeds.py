"""Writes small seed files for the fuzzers (scripts/fuzz): PNGs of each colour
type and bit depth stb_image reads, and short WAVs, so that the decoders'
inner paths are reached without mutating megabytes."""
import struct
import sys
import wave
import zlib


def png(path, width, height, colour, depth, interlace=0):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row = (width * channels * depth + 7) // 8
    raw = b"".join(b"\x00" + bytes((x * 37 + y * 11) % 256 for x in range(row)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    if colour == 3:
        data += chunk(b"PLTE", bytes(range(48)))
        data += chunk(b"tRNS", bytes([0, 128, 255]))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


def wav(path, channels, rate, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", (i * 977) % 30000 - 15000) for i in range(frames * channels)))


kind, out = sys.argv[1], sys.argv[2]
if kind == "png":
    for colour, depth in [(0, 1), (0, 8), (0, 16), (2, 8), (2, 16), (3, 4), (3, 8), (4, 8), (6, 8), (6, 16)]:
        png(f"{out}/small-{colour}-{depth}.png", 7, 5, colour, depth)
    png(f"{out}/small-interlaced.png", 9, 9, 6, 8, interlace=1)
else:
    wav(f"{out}/small-mono.wav", 1, 22050, 64)
    wav(f"{out}/small-stereo.wav", 2, 44100, 64)
