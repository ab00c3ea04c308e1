#include "engine/render/TextureCache.h"

#include "engine/assets/Image.h"

namespace engine {

uint64_t TextureCache::TextureFor(Image* image) {
  if (!image) return 0;
  Texture& t = textures_[image];
  if (t.handle && t.revision == image->revision()) return t.handle;
  // The texture is made before the pixels are asked for (the size is known
  // from the picture's header), so that a picture still decoding on its
  // thread gets that much longer to finish.
  if (!Fit(t, *image)) return 0;
  const auto& pixels = image->pixels();  // waits for the decoding, or decodes now
  if (!Fit(t, *image)) return 0;  // one that failed is 1 x 1
  device_.Upload(t.handle, t.width, t.height, pixels);
  t.revision = image->revision();
  // The texture holds them now; a picture that can decode them again lets
  // them go, so it is not kept twice.
  image->ReleasePixels();
  return t.handle;
}

bool TextureCache::Fit(Texture& t, Image& image) {
  if (t.handle && t.width == image.width() && t.height == image.height()) return true;
  if (t.handle) device_.Free(t.handle);
  t = Texture{};
  t.handle = device_.Make(image.width(), image.height(), image);
  if (!t.handle) return false;
  t.width = image.width();
  t.height = image.height();
  return true;
}

void TextureCache::Clear() {
  for (auto& [image, t] : textures_)
    if (t.handle) device_.Free(t.handle);
  textures_.clear();
}

}  // namespace engine
