#pragma once
// How the 320 x 200 screen fills a window of any size, worked out on the CPU so that every way
// of putting it on the screen shows the same pixels. The screen is shown at 4:3, as on the
// monitor (its pixels are 1.2 times as tall as wide).
//   sharp:   each pixel is first repeated a whole number of times, then the result is filtered
//            linearly to the window, so every row and column is equally thick and only the
//            rows and columns where two pixels meet are blended;
//   integer: whole multiples only (as near 4:3 as they allow), the rest black;
//   smooth:  plain linear filtering from 320 x 200 to the window.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace yule {

enum class ScalingMode { kSharp, kInteger, kSmooth };

// The modes by name, as the command line, the settings file and the help spell them; the
// first is the default.
struct ScalingModeName {
  const char* name;
  ScalingMode value;
  const char* what;  // for the help
};
inline constexpr ScalingModeName kScalingModes[] = {
    {"sharp", ScalingMode::kSharp, "even rows, edges blended"},
    {"integer", ScalingMode::kInteger, "whole multiples, black borders"},
    {"smooth", ScalingMode::kSmooth, "plain linear filtering"},
};

std::optional<ScalingMode> parseScalingMode(std::string_view name);
const char* scalingModeName(ScalingMode mode);

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the picture lies in an output of `outW` x `outH` pixels.
PixelRect pictureRect(ScalingMode mode, int outW, int outH);

class WindowScaler {
 public:
  static constexpr int kSourceWidth = 320;
  static constexpr int kSourceHeight = 200;

  void resize(ScalingMode mode, int outW, int outH);
  int width() const { return width_; }
  int height() const { return height_; }
  const PixelRect& picture() const { return picture_; }

  // Output rows [y0, y1) from the 320 x 200 picture `src` (0xAARRGGBB, rows top to bottom) into
  // `out`, whose rows are `pitch` pixels apart; row y0 of the output is out[0].
  void scaleRows(const std::uint32_t* src, std::uint32_t* out, int pitch, int y0, int y1) const;

  // Whether output row y shows anything of source row `row`.
  bool rowShows(int y, int row) const;
  // The source rows output row y is made of, and the weight of the second (0 to 255; 0 when the
  // row shows one source row alone). Rows outside the picture give -1.
  struct Tap {
    int first = -1, second = -1;
    int weight = 0;
  };
  const Tap& rowTap(int y) const { return rows_[y]; }

 private:
  int width_ = 0, height_ = 0;
  PixelRect picture_;
  std::vector<Tap> columns_;  // one per output column inside the picture
  std::vector<Tap> rows_;     // one per output row (outside the picture: -1)
};

}  // namespace yule
