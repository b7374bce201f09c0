/*
 * Text becomes a mask first and is coloured afterwards. Each character's font bitmap is unpacked
 * into a small canvas, optionally doubled and then thickened, and stamped into one strip for the
 * whole string. Drawing builds that strip once and reuses it for shadow, outline and letters,
 * while centring relies on the same width rule that spaces the characters.
 */
#include "lettering.h"

#include "pc/font8x8.h"

namespace yule::art {

namespace {

// Bytes of 128 and above fall back to the font's entry 0, so the table is never indexed past 127.
// The top bit of a row byte is its leftmost pixel.
Canvas glyph(char ch) {
  Canvas g(8, 8, kClear);
  const unsigned code = static_cast<unsigned char>(ch) < 128 ? static_cast<unsigned char>(ch) : 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (kFont8x8[code][y] & (0x80u >> x)) g.set(x, y, kWhite);
  return g;
}

// Scale2x: doubles the glyph, rounding off its diagonal steps.
Canvas scale2x(const Canvas& s) {
  Canvas d(s.width() * 2, s.height() * 2, kClear);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint8_t p = s.get(x, y), a = s.get(x, y - 1), b = s.get(x + 1, y),
                         c = s.get(x - 1, y), e = s.get(x, y + 1);
      // A quarter copies a neighbour only where the two neighbours at its corner agree and the
      // others differ, so straight edges stay sharp.
      d.set(2 * x, 2 * y, (c == a && c != e && a != b) ? a : p);
      d.set(2 * x + 1, 2 * y, (a == b && a != c && b != e) ? b : p);
      d.set(2 * x, 2 * y + 1, (e == c && e != b && c != a) ? c : p);
      d.set(2 * x + 1, 2 * y + 1, (b == e && b != a && e != c) ? e : p);
    }
  return d;
}

Canvas embolden(const Canvas& s) {
  // The extra column holds the smear of a pixel in the last source column.
  Canvas d(s.width() + 1, s.height(), kClear);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.get(x, y) != kClear) {
        d.set(x, y, kWhite);
        d.set(x + 1, y, kWhite);
      }
  return d;
}

int advance(Lettering style) {
  switch (style) {
    case Lettering::kSmall:
      return 8;
    case Lettering::kBold:
      return 9;
    case Lettering::kLarge:
      return 16;
    case Lettering::kLargeBold:
      return 17;
  }
  return 8;
}

}  // namespace

// A zero or negative step selects the style's own advance.
int textWidth(const std::string& text, Lettering style, int step) {
  return int(text.size()) * (step > 0 ? step : advance(style));
}

Canvas textMask(const std::string& text, Lettering style, int step) {
  const bool large = style == Lettering::kLarge || style == Lettering::kLargeBold;
  const bool bold = style == Lettering::kBold || style == Lettering::kLargeBold;
  Canvas out(textWidth(text, style, step) + 2, large ? 16 : 8, kClear);
  int x = 0;
  for (char ch : text) {
    Canvas g = glyph(ch);
    // Doubling must precede thickening: 8 becomes 16, then 17, the kLargeBold advance; the reverse
    // would give 18.
    if (large) g = scale2x(g);
    if (bold) g = embolden(g);
    out.stamp(g, x, 0);
    x += step > 0 ? step : advance(style);
  }
  return out;
}

void drawText(Canvas& canvas, int x, int y, const std::string& text, Lettering style,
              std::uint8_t c, int outlineColour, int shadowColour, int step) {
  const Canvas mask = textMask(text, style, step);
  // Painting runs from back to front, so the letters end on top. Negative colours switch a layer
  // off, leaving 0 usable as a colour.
  if (shadowColour >= 0) {
    canvas.stampColour(mask, x + 1, y + 1, std::uint8_t(shadowColour));
  }
  if (outlineColour >= 0) {
    Canvas solidMask = mask;
    canvas.outline(solidMask, x, y, std::uint8_t(outlineColour));
  }
  canvas.stampColour(mask, x, y, c);
}

void drawTextCentred(Canvas& canvas, int cx, int y, const std::string& text, Lettering style,
                     std::uint8_t c, int outlineColour, int shadowColour, int step) {
  drawText(canvas, cx - textWidth(text, style, step) / 2, y, text, style, c, outlineColour,
           shadowColour, step);
}

}  // namespace yule::art
