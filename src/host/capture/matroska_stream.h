#pragma once
// Just enough Matroska to hand ffmpeg raw frames, each with its own time, through a pipe: one
// uncompressed video track in clusters of at most a second. Timestamps are in
// milliseconds. The segment's size is left open, as in a live stream, so nothing is ever
// written twice.
#include <cstdint>
#include <vector>

namespace yule {

struct MatroskaVideo {
  int width = 0, height = 0;                // the stored picture, in pixels
  int displayWidth = 0, displayHeight = 0;  // how it is shown (the aspect ratio)
  bool yuv420 = false;  // planar Y, U and V (U and V at half the size each way), or palette
  // How long a frame shows when no later frame ends it, in nanoseconds (the last frame's
  // length, and the rate the reader takes the stream to have); 0 leaves it unsaid.
  std::uint64_t frameNs = 0;
};

class MatroskaStream {
 public:
  // Starts the stream: its header and the track.
  explicit MatroskaStream(const MatroskaVideo& video);

  // A video frame: width x height bytes of palette indices, then its palette as 0xAARRGGBB
  // words, low byte first; or, for yuv420, its three planes. Frames come in the order of their
  // times.
  void addFrame(std::int64_t timeMs, const std::vector<std::uint8_t>& frame);
  // Bytes ready to be sent: the header and every finished cluster. `flush` also finishes the
  // cluster being filled.
  std::vector<std::uint8_t>& pending(bool flush = false);

 private:
  void closeCluster();

  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> cluster_;  // the blocks of the cluster being filled
  std::int64_t clusterTime_ = 0;
  bool clusterOpen_ = false;
};

}  // namespace yule
