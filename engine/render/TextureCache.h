#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;

// A texture for each picture a draw list uses, kept until the picture
// changes: one of a new size is made anew, new pixels of the same size are
// uploaded again (a picture counts its changes: Image::revision). The
// platform only makes, fills and frees textures, its handles (never 0).
// Once a texture holds a picture's pixels, a picture that can decode them
// again lets them go (Image::ReleasePixels): they are not kept twice.
class TextureCache {
 public:
  class Device {
   public:
    virtual ~Device() = default;
    virtual uint64_t Make(int width, int height, const Image& image) = 0;  // 0 when it cannot (it says why)
    virtual void Upload(uint64_t texture, int width, int height, const std::vector<uint8_t>& rgba) = 0;
    virtual void Free(uint64_t texture) = 0;
  };

  explicit TextureCache(Device& device) : device_(device) {}
  ~TextureCache() { Clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture's texture, made or filled now if need be; 0 for none.
  uint64_t TextureFor(Image* image);
  // Frees them all.
  void Clear();
  // The device lost them all (a lost WebGL context): forget without freeing.
  void Forget() { textures_.clear(); }

 private:
  struct Texture {
    uint64_t handle = 0;
    int width = 0, height = 0;
    uint64_t revision = 0;  // of the pixels uploaded (0: none yet)
  };
  bool Fit(Texture& t, Image& image);  // one of the picture's size

  Device& device_;
  std::unordered_map<Image*, Texture> textures_;
};

}  // namespace engine
