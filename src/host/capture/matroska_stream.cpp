/*
 * Builds a Matroska stream in memory as nested elements, each an ID, a length and a body. Since
 * the length comes before the body, children are gathered in a buffer of their own before the
 * parent is written. The constructor puts the header and track into out_; addFrame() gathers
 * blocks in cluster_, and closeCluster() appends them to out_ as one element. pending() hands out
 * out_ itself, which nothing here empties, so the caller must clear what it has sent.
 */
#include "host/capture/matroska_stream.h"

#include <initializer_list>
#include <string_view>

namespace yule {

namespace {

using Bytes = std::vector<std::uint8_t>;

// How long a cluster runs before the next one starts.
constexpr std::int64_t kClusterMs = 1000;

// Element IDs, with their length marker bits, as they are written.
constexpr std::uint32_t kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7,
                        kEbmlMaxIdLength = 0x42F2, kEbmlMaxSizeLength = 0x42F3, kDocType = 0x4282,
                        kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285;
constexpr std::uint32_t kSegment = 0x18538067, kInfo = 0x1549A966, kTimestampScale = 0x2AD7B1,
                        kMuxingApp = 0x4D80, kWritingApp = 0x5741;
constexpr std::uint32_t kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7,
                        kTrackUid = 0x73C5, kTrackType = 0x83, kFlagLacing = 0x9C, kCodecId = 0x86,
                        kDefaultDuration = 0x23E383;
constexpr std::uint32_t kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA,
                        kDisplayWidth = 0x54B0, kDisplayHeight = 0x54BA, kColourSpace = 0x2EB524;
constexpr std::uint32_t kCluster = 0x1F43B675, kTimestamp = 0xE7, kSimpleBlock = 0xA3;

void putId(Bytes& out, std::uint32_t id) {
  // The marker bits are part of the constant, so its value alone gives its length: 0xA3 is one
  // byte, 0x4286 is written as 42 86.
  int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  while (bytes-- > 0)
    out.push_back(static_cast<std::uint8_t>(id >> (8 * bytes)));
}

// A data size as a variable-length integer of the fewest bytes (all ones is reserved).
void putSize(Bytes& out, std::uint64_t size) {
  int length = 1;
  // Each byte of length gives seven bits of value, less the all-ones pattern. So 126 fits one
  // byte, as FE, while 127 would become FF and takes two, 40 7F.
  while (length < 8 && size >= (std::uint64_t{1} << (7 * length)) - 1)
    ++length;
  const std::uint64_t coded = size | (std::uint64_t{1} << (7 * length));
  for (int i = length - 1; i >= 0; --i)
    out.push_back(static_cast<std::uint8_t>(coded >> (8 * i)));
}

void element(Bytes& out, std::uint32_t id, const Bytes& body) {
  putId(out, id);
  putSize(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
}

// Writes the value high byte first in the fewest bytes, but at least one, so 0 is a single zero
// byte; 1,000,000 becomes 0F 42 40.
void uintElement(Bytes& out, std::uint32_t id, std::uint64_t value) {
  Bytes body;
  int bytes = 1;
  while (bytes < 8 && (value >> (8 * bytes)) != 0)
    ++bytes;
  while (bytes-- > 0)
    body.push_back(static_cast<std::uint8_t>(value >> (8 * bytes)));
  element(out, id, body);
}

void textElement(Bytes& out, std::uint32_t id, std::string_view text) {
  element(out, id, Bytes(text.begin(), text.end()));
}

}  // namespace

MatroskaStream::MatroskaStream(const MatroskaVideo& tracks) {
  Bytes header;
  uintElement(header, kEbmlVersion, 1);
  uintElement(header, kEbmlReadVersion, 1);
  uintElement(header, kEbmlMaxIdLength, 4);
  uintElement(header, kEbmlMaxSizeLength, 8);
  textElement(header, kDocType, "matroska");
  uintElement(header, kDocTypeVersion, 4);
  uintElement(header, kDocTypeReadVersion, 2);
  element(out_, kEbml, header);

  // The segment of unknown size: everything that follows.
  putId(out_, kSegment);
  // An eight-byte length with every value bit set, the pattern that putSize() avoids for real
  // sizes.
  for (std::uint8_t b : {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})
    out_.push_back(b);

  Bytes info;
  uintElement(info, kTimestampScale, 1'000'000);  // nanoseconds a tick: milliseconds
  textElement(info, kMuxingApp, "yulecard");
  textElement(info, kWritingApp, "yulecard");
  element(out_, kInfo, info);

  Bytes video;
  uintElement(video, kPixelWidth, static_cast<std::uint64_t>(tracks.width));
  uintElement(video, kPixelHeight, static_cast<std::uint64_t>(tracks.height));
  // Written only as a pair; without them a reader takes the stored size as the shape.
  if (tracks.displayWidth > 0 && tracks.displayHeight > 0) {
    uintElement(video, kDisplayWidth, static_cast<std::uint64_t>(tracks.displayWidth));
    uintElement(video, kDisplayHeight, static_cast<std::uint64_t>(tracks.displayHeight));
  }
  if (tracks.yuv420) {
    element(video, kColourSpace, Bytes{'I', '4', '2', '0'});
  } else {
    element(video, kColourSpace, Bytes{'P', 'A', 'L', 8});  // 8-bit indices and their palette
  }
  Bytes entry;
  uintElement(entry, kTrackNumber, 1);
  uintElement(entry, kTrackUid, 1);
  uintElement(entry, kTrackType, 1);  // video
  uintElement(entry, kFlagLacing, 0);
  if (tracks.frameNs > 0) uintElement(entry, kDefaultDuration, tracks.frameNs);
  textElement(entry, kCodecId, "V_UNCOMPRESSED");
  element(entry, kVideo, video);
  Bytes track;
  element(track, kTrackEntry, entry);
  element(out_, kTracks, track);
}

void MatroskaStream::addFrame(std::int64_t timeMs, const Bytes& data) {
  // Keeps the time within a cluster small enough for the block's signed 16 bits, given frames in
  // order: in a cluster begun at 0, a frame at 999 still joins and one at 1000 opens the next.
  if (clusterOpen_ && timeMs >= clusterTime_ + kClusterMs) closeCluster();
  if (!clusterOpen_) {
    clusterOpen_ = true;
    // The cluster's own time is unsigned, so a first frame at -5 starts the cluster at 0 and its
    // block carries the -5.
    clusterTime_ = timeMs < 0 ? 0 : timeMs;
    cluster_.clear();
    uintElement(cluster_, kTimestamp, static_cast<std::uint64_t>(clusterTime_));
  }
  const std::int64_t relative = timeMs - clusterTime_;
  putId(cluster_, kSimpleBlock);
  // The 4 counts the bytes ahead of the picture: one for the track, two for the time and one for
  // the flags.
  putSize(cluster_, 4 + data.size());
  cluster_.push_back(0x81);  // track 1, as a one-byte number
  // High byte first: 300 ms after the cluster's start is written as 01 2C.
  cluster_.push_back(static_cast<std::uint8_t>((relative >> 8) & 0xFF));
  cluster_.push_back(static_cast<std::uint8_t>(relative & 0xFF));
  cluster_.push_back(0x80);  // every block stands on its own
  cluster_.insert(cluster_.end(), data.begin(), data.end());
}

void MatroskaStream::closeCluster() {
  if (!clusterOpen_) return;
  // Only here is the cluster's length known, so it enters out_ whole or not at all.
  element(out_, kCluster, cluster_);
  cluster_.clear();
  clusterOpen_ = false;
}

std::vector<std::uint8_t>& MatroskaStream::pending(bool flush) {
  // Without a flush the newest frames stay behind in cluster_, so the last call of a stream must
  // flush. A frame added after a flush simply opens a new cluster.
  if (flush) closeCluster();
  return out_;
}

}  // namespace yule
