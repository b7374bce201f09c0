/*
 * Draws a bordered box of fixed-width bitmap text straight into 32-bit pixels. layout() splits the
 * text and fixes the scale and box for one output size; paint() only reads that result, so the
 * rows can be painted in separate bands, but layout() must run again when the text or the output
 * size changes. Pixels outside the box are left alone.
 */
#include "host/window/key_overlay.h"

#include <algorithm>

#include "pc/font8x8.h"

namespace yule {

namespace {

constexpr int kGlyph = 8;
constexpr int kLineHeight = 10;  // glyph rows and the gap below them, at scale 1
constexpr int kMargin = 8;
constexpr std::uint32_t kBackground = 0xFF000000u;
constexpr std::uint32_t kText = 0xFFFFFFFFu;
constexpr std::uint32_t kEdge = 0xFF55FFFFu;

}  // namespace

void TextOverlay::layout(const std::string& text, int width, int height, Place place) {
  lines_.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines_.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::size_t columns = 1;
  for (const std::string& l : lines_)
    columns = std::max(columns, l.size());
  const int textW = static_cast<int>(columns) * kGlyph + 2 * kMargin;
  const int textH = static_cast<int>(lines_.size()) * kLineHeight + 2 * kMargin;
  const int largest = place == Place::kTop ? 2 : 3;
  // A whole-number scale keeps glyph pixels square. For 40 columns and 10 lines on 960x720,
  // 864/336 gives 2 and 648/116 gives 5, so 2 is used. Text too big even at 1 stays at 1, and the
  // box is cut to the output.
  scale_ = std::clamp(std::min(width * 9 / 10 / textW, height * 9 / 10 / textH), 1, largest);
  box_.w = std::max(0, std::min(width, textW * scale_));
  box_.h = std::max(0, std::min(height, textH * scale_));
  box_.x = (width - box_.w) / 2;
  box_.y =
      place == Place::kTop ? std::min(height - box_.h, kMargin * scale_) : (height - box_.h) / 2;
}

void TextOverlay::paint(std::uint32_t* out, int pitch, int y0, int y1) const {
  const int from = std::max(y0, box_.y), to = std::min(y1, box_.y + box_.h);
  for (int y = from; y < to; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y - y0) * pitch + box_.x;
    const int by = y - box_.y;
    const bool edge = by < scale_ || by >= box_.h - scale_;
    std::fill(row, row + box_.w, edge ? kEdge : kBackground);
    if (edge) continue;
    std::fill(row, row + scale_, kEdge);
    std::fill(row + box_.w - scale_, row + box_.w, kEdge);
    const int ty = by / scale_ - kMargin;
    if (ty < 0) continue;
    const std::size_t line = static_cast<std::size_t>(ty / kLineHeight);
    const int gy = ty % kLineHeight;
    if (line >= lines_.size() || gy >= kGlyph) continue;
    const std::string& text = lines_[line];
    for (std::size_t c = 0; c < text.size(); ++c) {
      const unsigned char ch = static_cast<unsigned char>(text[c]);
      // Bytes from 128 up show as '?', one cell for each byte.
      const std::uint8_t bits = kFont8x8[ch < 128 ? ch : '?'][gy];
      for (int gx = 0; gx < kGlyph; ++gx) {
        if (!(bits & (0x80u >> gx))) continue;
        const int x = (kMargin + static_cast<int>(c) * kGlyph + gx) * scale_;
        if (x + scale_ > box_.w) break;
        std::fill(row + x, row + x + scale_, kText);
      }
    }
  }
}

}  // namespace yule
