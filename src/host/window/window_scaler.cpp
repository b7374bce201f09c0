#include "host/window/window_scaler.h"

#include <algorithm>

namespace yule {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// The taps of `length` output pixels filtering `source` pixels repeated `repeat` times each:
// each output pixel samples the repeated line at its centre, linearly between its two nearest
// neighbours.
std::vector<WindowScaler::Tap> taps(int source, int repeat, int length) {
  std::vector<WindowScaler::Tap> out(static_cast<std::size_t>(length));
  const long long repeated = static_cast<long long>(source) * repeat;
  const long long den = 2LL * length;
  for (int i = 0; i < length; ++i) {
    // The centre of output pixel i in the repeated line, less half a pixel, times 2 * length.
    const long long num = (2LL * i + 1) * repeated - length;
    WindowScaler::Tap& t = out[static_cast<std::size_t>(i)];
    if (num <= 0) {
      t.first = t.second = 0;
      continue;
    }
    const long long q0 = std::min(num / den, repeated - 1);
    const long long q1 = std::min(q0 + 1, repeated - 1);
    t.first = static_cast<int>(q0 / repeat);
    t.second = static_cast<int>(q1 / repeat);
    t.weight = t.first == t.second ? 0 : static_cast<int>((num - q0 * den) * 256 / den);
    if (t.weight == 0) t.second = t.first;
  }
  return out;
}

// (a * (256 - w) + b * w) / 256 for each of the three colours, rounded.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int w) {
  if (w == 0 || a == b) return a;
  const std::uint32_t wa = static_cast<std::uint32_t>(256 - w), wb = static_cast<std::uint32_t>(w);
  const std::uint32_t rb =
      (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t g =
      (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb + 0x008000u) >> 8) & 0xFF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

std::optional<ScalingMode> parseScalingMode(std::string_view name) {
  for (const ScalingModeName& mode : kScalingModes) {
    if (name == mode.name) return mode.value;
  }
  return std::nullopt;
}

const char* scalingModeName(ScalingMode mode) {
  for (const ScalingModeName& known : kScalingModes) {
    if (known.value == mode) return known.name;
  }
  return kScalingModes[0].name;
}

PixelRect pictureRect(ScalingMode mode, int outW, int outH) {
  constexpr int kW = WindowScaler::kSourceWidth, kH = WindowScaler::kSourceHeight;
  PixelRect r;
  if (outW <= 0 || outH <= 0) return r;
  if (mode == ScalingMode::kInteger) {
    // The widest whole multiple across, with the whole multiple down that comes nearest to 4:3
    // (6/5 of it) and fits; never flatter than the screen's own 320 x 200.
    r.w = kW;
    r.h = kH;
    for (int kx = std::max(1, outW / kW); kx >= 1; --kx) {
      const int ky = std::min(outH / kH, (12 * kx + 5) / 10);
      if (ky >= kx) {
        r.w = kW * kx;
        r.h = kH * ky;
        break;
      }
    }
  } else if (static_cast<long long>(outW) * 3 >= static_cast<long long>(outH) * 4) {
    r.h = outH;
    r.w = std::max(1, outH * 4 / 3);
  } else {
    r.w = outW;
    r.h = std::max(1, outW * 3 / 4);
  }
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

void WindowScaler::resize(ScalingMode mode, int outW, int outH) {
  width_ = std::max(0, outW);
  height_ = std::max(0, outH);
  picture_ = pictureRect(mode, width_, height_);
  // Sharp repeats each pixel as often as it takes to reach the picture's size or just beyond,
  // so that the filter only ever shrinks, by less than one pixel in each repeat: where two
  // pixels meet, one output row or column at most is blended.
  const auto repeat = [mode](int length, int source) {
    return mode == ScalingMode::kSmooth ? 1 : std::max(1, (length + source - 1) / source);
  };
  const int repeatX = repeat(picture_.w, kSourceWidth);
  const int repeatY = repeat(picture_.h, kSourceHeight);
  columns_ = taps(kSourceWidth, repeatX, picture_.w);
  rows_.assign(static_cast<std::size_t>(height_), Tap{});
  const std::vector<Tap> inside = taps(kSourceHeight, repeatY, picture_.h);
  for (int y = 0; y < picture_.h; ++y)
    rows_[static_cast<std::size_t>(picture_.y + y)] = inside[static_cast<std::size_t>(y)];
}

bool WindowScaler::rowShows(int y, int row) const {
  const Tap& t = rows_[static_cast<std::size_t>(y)];
  return t.first == row || t.second == row;
}

void WindowScaler::scaleRows(const std::uint32_t* src, std::uint32_t* out, int pitch, int y0,
                             int y1) const {
  std::vector<std::uint32_t> lines[2];
  int lineRow[2] = {-1, -1};
  // One source row filtered across the picture's width, kept while the next output rows use it.
  auto line = [&](int row) -> const std::vector<std::uint32_t>& {
    for (int k = 0; k < 2; ++k)
      if (lineRow[k] == row) return lines[k];
    const int k = lineRow[0] == -1 || (lineRow[1] != -1 && lineRow[0] < lineRow[1]) ? 0 : 1;
    std::vector<std::uint32_t>& l = lines[k];
    l.resize(columns_.size());
    const std::uint32_t* s = src + static_cast<std::size_t>(row) * kSourceWidth;
    for (std::size_t x = 0; x < columns_.size(); ++x) {
      const Tap& t = columns_[x];
      l[x] = blend(s[t.first], s[t.second], t.weight);
    }
    lineRow[k] = row;
    return l;
  };
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* o = out + static_cast<std::ptrdiff_t>(y - y0) * pitch;
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    if (t.first < 0) {
      std::fill(o, o + width_, kBlack);
      continue;
    }
    std::fill(o, o + picture_.x, kBlack);
    std::fill(o + picture_.x + picture_.w, o + width_, kBlack);
    std::uint32_t* p = o + picture_.x;
    const std::vector<std::uint32_t>& a = line(t.first);
    if (t.weight == 0) {
      std::copy(a.begin(), a.end(), p);
    } else {
      const std::vector<std::uint32_t>& b = line(t.second);
      for (std::size_t x = 0; x < a.size(); ++x)
        p[x] = blend(a[x], b[x], t.weight);
    }
  }
}

}  // namespace yule
