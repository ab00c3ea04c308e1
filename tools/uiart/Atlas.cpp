#include "tools/uiart/Atlas.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace uiart {

namespace {

// The repeated edge around each sprite; neighbouring borders touch, so the
// pictures themselves stay two pixels apart.
constexpr int kBorder = 1;
// How far colour is bled into transparent pixels: bilinear filtering reaches
// one texel, a little more covers a sprite drawn at a slight minification.
constexpr int kBleedPasses = 2;
// The sheet's height is cut to what the sprites use, in steps of this.
constexpr int kHeightStep = 16;

struct Segment {
  int x, y, width;
};

// Skyline packing, bottom-left: each cell goes where its bottom edge ends
// up highest on the sheet (y grows downwards), leftmost on a tie.
bool tryPack(const std::vector<std::pair<int, int>>& cells, const std::vector<size_t>& order, int width, int height,
             std::vector<Placement>& placed) {
  placed.assign(cells.size(), Placement{});
  std::vector<Segment> sky{{0, 0, width}};
  for (size_t i : order) {
    const auto [w, h] = cells[i];
    size_t best = sky.size();
    int bestY = 0, bestBottom = INT_MAX;
    for (size_t s = 0; s < sky.size(); ++s) {
      const int x = sky[s].x;
      if (x + w > width) break;
      int y = 0;
      for (size_t j = s, covered = 0; static_cast<int>(covered) < w; ++j) {
        y = std::max(y, sky[j].y);
        covered += static_cast<size_t>(sky[j].width);
      }
      if (y + h > height) continue;
      if (y + h < bestBottom) {
        best = s;
        bestY = y;
        bestBottom = y + h;
      }
    }
    if (best == sky.size()) return false;
    const int x = sky[best].x;
    placed[i] = {x, bestY};

    std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(best));
    next.push_back({x, bestY + h, w});
    for (size_t j = best; j < sky.size(); ++j) {
      const int start = std::max(sky[j].x, x + w);
      const int end = sky[j].x + sky[j].width;
      if (start < end) next.push_back({start, sky[j].y, end - start});
    }
    sky.clear();
    for (const Segment& s : next) {
      if (!sky.empty() && sky.back().y == s.y) sky.back().width += s.width;
      else sky.push_back(s);
    }
  }
  return true;
}

// Gives fully transparent pixels the average colour of their visible (or
// already bled) neighbours, ring by ring; their alpha stays zero.
void bleedColour(vecart::Image& image, int passes) {
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> known(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) known[static_cast<size_t>(y) * w + x] = image.pixel(x, y)[3] > 0;
  }
  std::vector<std::tuple<int, int, uint8_t, uint8_t, uint8_t>> ring;
  for (int pass = 0; pass < passes; ++pass) {
    ring.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (known[static_cast<size_t>(y) * w + x]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
            const uint8_t* p = image.pixel(nx, ny);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
          }
        }
        if (n == 0) continue;
        ring.emplace_back(x, y, static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                          static_cast<uint8_t>(sum[2] / n));
      }
    }
    if (ring.empty()) return;
    for (const auto& [x, y, r, g, b] : ring) {
      uint8_t* p = image.pixel(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      known[static_cast<size_t>(y) * w + x] = 1;
    }
  }
}

// The sprite inside its repeated-edge border, colour bled.
vecart::Image bordered(const vecart::Image& src) {
  const int w = src.width(), h = src.height();
  vecart::Image out(w + 2 * kBorder, h + 2 * kBorder);
  for (int y = 0; y < out.height(); ++y) {
    const int sy = std::clamp(y - kBorder, 0, h - 1);
    for (int x = 0; x < out.width(); ++x) {
      const int sx = std::clamp(x - kBorder, 0, w - 1);
      std::copy(src.pixel(sx, sy), src.pixel(sx, sy) + 4, out.pixel(x, y));
    }
  }
  bleedColour(out, kBleedPasses);
  return out;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string numbers(std::initializer_list<int> values) {
  std::string out = "[";
  for (int v : values) out += (out.size() > 1 ? ", " : "") + std::to_string(v);
  return out + "]";
}

}  // namespace

Sheet packSprites(const std::vector<UiSprite>& sprites, int maxSide) {
  std::vector<std::pair<int, int>> cells;
  long long area = 0;
  for (const UiSprite& s : sprites) {
    cells.emplace_back(s.image.width() + 2 * kBorder, s.image.height() + 2 * kBorder);
    area += static_cast<long long>(cells.back().first) * cells.back().second;
  }
  std::vector<size_t> order(sprites.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(cells[a].second, cells[a].first) > std::tie(cells[b].second, cells[b].first);
  });

  // Each power-of-two width gets a tall sheet; its height is then cut down
  // to what the packing used. The smallest result wins, the squarer one on
  // a tie.
  Sheet best;
  long long bestArea = 0;
  std::vector<Placement> placed;
  for (int w = 64; w <= maxSide; w *= 2) {
    if (static_cast<long long>(w) * maxSide < area || !tryPack(cells, order, w, maxSide, placed)) continue;
    int used = 0;
    for (size_t i = 0; i < cells.size(); ++i) used = std::max(used, placed[i].y + cells[i].second);
    const int h = (used + kHeightStep - 1) / kHeightStep * kHeightStep;
    const long long a = static_cast<long long>(w) * h;
    if (best.width > 0 && (a > bestArea || (a == bestArea && std::max(w, h) >= std::max(best.width, best.height)))) continue;
    best.width = w;
    best.height = h;
    best.at = placed;
    bestArea = a;
  }
  if (best.width > 0) {
    // The skyline never lets cells overlap; a packing bug would silently
    // paint one sprite over another, so say so instead.
    for (size_t a = 0; a < cells.size(); ++a) {
      for (size_t b = a + 1; b < cells.size(); ++b) {
        const Placement &pa = best.at[a], &pb = best.at[b];
        if (pa.x < pb.x + cells[b].first && pb.x < pa.x + cells[a].first && pa.y < pb.y + cells[b].second &&
            pb.y < pa.y + cells[a].second) {
          throw std::logic_error("packing placed '" + sprites[a].name + "' over '" + sprites[b].name + "'");
        }
      }
    }
    for (Placement& p : best.at) {
      p.x += kBorder;
      p.y += kBorder;
    }
    return best;
  }
  throw std::runtime_error("the " + std::to_string(sprites.size()) + " UI sprites do not fit on a " +
                           std::to_string(maxSide) + "x" + std::to_string(maxSide) + " sheet");
}

vecart::Image renderSheet(const std::vector<UiSprite>& sprites, const Sheet& sheet) {
  vecart::Image image(sheet.width, sheet.height);
  for (size_t i = 0; i < sprites.size(); ++i) {
    image.paste(bordered(sprites[i].image), sheet.at[i].x - kBorder, sheet.at[i].y - kBorder);
  }
  return image;
}

std::string atlasJson(const std::vector<UiSprite>& sprites, const Sheet& sheet, const std::string& imageName) {
  std::string out = "{\"image\": " + jsonString(imageName) + ", \"sprites\": [\n";
  for (size_t i = 0; i < sprites.size(); ++i) {
    const UiSprite& s = sprites[i];
    const int w = s.image.width(), h = s.image.height();
    out += "  {\"name\": " + jsonString(s.name) + ", \"rect\": " + numbers({sheet.at[i].x, sheet.at[i].y, w, h}) +
           ", \"offset\": [0, 0], \"canvas\": " + numbers({w, h});
    if (!s.areas.empty()) {
      out += ", \"areas\": {";
      for (size_t a = 0; a < s.areas.size(); ++a) {
        const vecart::PixelRect& r = s.areas[a].rect;
        out += (a ? ", " : "") + jsonString(s.areas[a].name) + ": " + numbers({r.x, r.y, r.width, r.height});
      }
      out += "}";
    }
    out += i + 1 < sprites.size() ? "},\n" : "}\n";
  }
  return out + "]}\n";
}

}  // namespace uiart
