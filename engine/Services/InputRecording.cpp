/*
 * Turns a run's inputs into a compact byte stream and back, and checks that a recording suits the
 * game and content at hand. The Put functions and the Read functions mirror each other field by
 * field, so a change on one side needs the same change on the other. RecordingWriter appends
 * records as the run goes, while ParseRecording walks a whole file with a Cursor. Both sides carry
 * the last frame along, because a frame stores only what differs from it. ReadStartFiles and
 * ContentHash supply header values that PrepareReplayFolder and ReplayMismatch use before a
 * replay.
 */
#include "engine/Services/InputRecording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Core/Log.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/DiskFileSystem.h"
#include "engine/Services/FolderLock.h"

#ifndef MAGICSCHOOL_VERSION
// The fallback when the build names no version; ReplayMismatch compares this text exactly.
#define MAGICSCHOOL_VERSION "unknown"
#endif

namespace engine {

namespace {
constexpr std::string_view kMagic = "MSREC";
// ParseRecording accepts only this exact number, so any change to the bytes the Put functions
// write needs a new one.
constexpr std::uint8_t kFormat = 1;

// Record tags. A frame's tag is below kEventTag: its bits say which parts changed since the
// frame before (an unchanged frame is the tag alone, one byte).
constexpr std::uint8_t kDeltaBit = 0x01, kStickBit = 0x02, kPointerBit = 0x04, kButtonsBit = 0x08, kAudioBit = 0x10;
// The frame bits end at 0x10, so 0x20 belongs to no record and ParseRecording refuses a tag that
// has it.
constexpr std::uint8_t kEventTag = 0x40, kEndTag = 0x80;
constexpr std::uint8_t kAnswerStopped = 0, kAnswerPlaying = 1, kAnswerLength = 2;

// Bounds a reader holds a file to: a save, a name or a bot's words are far smaller.
constexpr std::uint64_t kMaxText = 1 << 20;
constexpr std::uint64_t kMaxStartFiles = 64;
constexpr float kMaxDelta = 10.0f;  // seconds; a host caps its frames far below this
constexpr std::uint32_t kMaxScreen = 1 << 16;

// Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC 0x02:
// its low seven bits are 0x2C, plus 0x80, and then 300 >> 7 is 2. Zero still takes one byte.
void PutVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}
// Lowest byte first whatever the machine's own order, so 0x01020304 in 4 bytes is written as 04 03
// 02 01.
void PutFixed(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
// The bit pattern is stored, not a decimal text, so a replay steps by exactly the recorded value
// with no rounding.
void PutFloat(std::string& out, float f) { PutFixed(out, std::bit_cast<std::uint32_t>(f), 4); }
void PutDouble(std::string& out, double d) { PutFixed(out, std::bit_cast<std::uint64_t>(d), 8); }
void PutText(std::string& out, std::string_view s) {
  PutVarint(out, s.size());
  out += s;
}

// The magic and the format byte come first and are read by ParseRecording itself; ReadHeader takes
// over from the game version on, in this same order.
void PutHeader(std::string& out, const RecordingHeader& h) {
  out += kMagic;
  out += static_cast<char>(kFormat);
  PutText(out, h.gameVersion);
  PutFixed(out, h.contentHash, 8);
  PutVarint(out, h.seed);
  PutFloat(out, h.sdkDelay);
  PutText(out, h.host);
  PutText(out, h.bot);
  PutDouble(out, h.restartEvery);
  PutDouble(out, h.killEvery);
  PutVarint(out, h.startFiles.size());
  for (const auto& [name, bytes] : h.startFiles) {
    PutText(out, name);
    PutText(out, bytes);
  }
}

// Only `last`'s delta, stick, pointer and buttons are compared; its audio is ignored. If just the
// stick moved, the record is the tag 0x02 and two floats, nine bytes in all. The fields must
// follow the tag in the order ReadFrame takes them, since nothing else marks where one ends.
void PutFrame(std::string& out, const RecordedFrame& f, const RecordedFrame& last) {
  // Held is 1, down is 2, up is 4. A press gives 3 (held and down), and the next frame of the same
  // press gives 1, so the byte is written again there.
  const std::uint8_t buttons = (f.held ? 1 : 0) | (f.down ? 2 : 0) | (f.up ? 4 : 0);
  const std::uint8_t lastButtons = (last.held ? 1 : 0) | (last.down ? 2 : 0) | (last.up ? 4 : 0);
  std::uint8_t tag = 0;
  // Compared as bits, so that even the smallest difference in time is kept; a value equal to the
  // last one in every bit costs nothing.
  if (std::bit_cast<std::uint32_t>(f.delta) != std::bit_cast<std::uint32_t>(last.delta)) tag |= kDeltaBit;
  if (f.stick != last.stick) tag |= kStickBit;
  if (f.pointer != last.pointer) tag |= kPointerBit;
  if (buttons != lastButtons) tag |= kButtonsBit;
  // Answers belong to one frame and are never inherited, so this bit says that there are some, not
  // that they changed.
  if (!f.audio.empty()) tag |= kAudioBit;
  out += static_cast<char>(tag);
  if (tag & kDeltaBit) PutFloat(out, f.delta);
  if (tag & kStickBit) {
    PutFloat(out, f.stick.x);
    PutFloat(out, f.stick.y);
  }
  if (tag & kPointerBit) {
    PutFloat(out, f.pointer.x);
    PutFloat(out, f.pointer.y);
  }
  if (tag & kButtonsBit) out += static_cast<char>(buttons);
  if (tag & kAudioBit) {
    PutVarint(out, f.audio.size());
    for (const AudioAnswer& a : f.audio) {
      out += static_cast<char>(a.isLength ? kAnswerLength : a.playing ? kAnswerPlaying : kAnswerStopped);
      if (a.isLength) PutFloat(out, a.length);
    }
  }
}

void PutEvent(std::string& out, const RecordedEvent& e) {
  out += static_cast<char>(kEventTag);
  // The enumerator's number goes into the file as it is, so renumbering RecordedEvent::Kind would
  // change what old recordings mean.
  out += static_cast<char>(e.kind);
  using K = RecordedEvent::Kind;
  switch (e.kind) {
    case K::Focus:
    case K::Pause:
    case K::Restart:
      out += static_cast<char>(e.flag ? 1 : 0);
      break;
    case K::Click:
      PutVarint(out, e.number);
      PutText(out, e.text);
      break;
    case K::Screen:
      PutVarint(out, e.number);
      PutVarint(out, e.number2);
      break;
    // The kind alone says it all, so nothing follows the two bytes already written.
    case K::PlayEnds:
      break;
    case K::Doing:
      PutText(out, e.text);
      break;
  }
}

// Reads from the bytes; a read past the end sets `cut`, anything malformed sets `error`.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : _bytes(bytes) {}
  // Counted from where this cursor's bytes begin, not from the start of the file; ParseRecording
  // adds the magic's length back.
  std::size_t Offset() const { return _at; }
  bool AtEnd() const { return _at >= _bytes.size(); }
  bool Cut() const { return _cut; }

  bool Byte(std::uint8_t& v) {
    if (!Need(1)) return false;
    v = static_cast<std::uint8_t>(_bytes[_at++]);
    return true;
  }
  // Leaves `error` alone when the bytes run out, and sets it only for a number that is too long.
  // Ten bytes are the most it takes (shifts 0 to 63); if the tenth still says more follow, the
  // number is refused.
  bool Varint(std::uint64_t& v, std::string& error) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    error = "a number runs past 64 bits";
    return false;
  }
  bool Fixed(std::uint64_t& v, int bytes) {
    if (!Need(static_cast<std::size_t>(bytes))) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(_bytes[_at++])) << (8 * i);
    return true;
  }
  bool Float(float& f) {
    std::uint64_t v = 0;
    if (!Fixed(v, 4)) return false;
    f = std::bit_cast<float>(static_cast<std::uint32_t>(v));
    return true;
  }
  bool Double(double& d) {
    std::uint64_t v = 0;
    if (!Fixed(v, 8)) return false;
    d = std::bit_cast<double>(v);
    return true;
  }
  bool Text(std::string& s, std::string& error) {
    std::uint64_t n = 0;
    if (!Varint(n, error)) return false;
    // The length is checked before anything is copied, so a broken length cannot ask for a huge
    // allocation.
    if (n > kMaxText) {
      error = "a text of " + std::to_string(n) + " bytes (at most " + std::to_string(kMaxText) + ")";
      return false;
    }
    if (!Need(static_cast<std::size_t>(n))) return false;
    s.assign(_bytes.substr(_at, static_cast<std::size_t>(n)));
    _at += static_cast<std::size_t>(n);
    return true;
  }

 private:
  // On a short read this sets _cut and leaves _at where it was, so no caller indexes past the end.
  // The min keeps the unsigned subtraction from wrapping round.
  bool Need(std::size_t n) {
    if (_bytes.size() - std::min(_at, _bytes.size()) >= n) return true;
    _cut = true;
    return false;
  }
  std::string_view _bytes;
  std::size_t _at = 0;
  bool _cut = false;
};

// Returns false with `error` empty when the bytes ran out, and with a reason when a value is
// wrong; ParseRecording tells the two apart by that.
bool ReadHeader(Cursor& c, RecordingHeader& h, std::string& error) {
  std::uint64_t n = 0, seed = 0;
  // The || chain reads strictly left to right and stops at the first failure, which keeps the
  // fields in PutHeader's order.
  if (!c.Text(h.gameVersion, error) || !c.Fixed(h.contentHash, 8) || !c.Varint(seed, error) || !c.Float(h.sdkDelay) ||
      !c.Text(h.host, error) || !c.Text(h.bot, error) || !c.Double(h.restartEvery) || !c.Double(h.killEvery) ||
      !c.Varint(n, error))
    return false;
  // A varint can carry 64 bits but the seed has 32, so a larger one is refused rather than
  // silently shortened by the cast.
  if (seed > 0xffffffffULL) {
    error = "the seed is past 32 bits";
    return false;
  }
  h.seed = static_cast<std::uint32_t>(seed);
  // The finite tests come with the range test because a NaN is not below 0 and would pass that one
  // alone.
  if (!std::isfinite(h.sdkDelay) || h.sdkDelay < 0 || !std::isfinite(h.restartEvery) || !std::isfinite(h.killEvery)) {
    error = "the header's times are not numbers of seconds";
    return false;
  }
  if (n > kMaxStartFiles) {
    error = "the header names " + std::to_string(n) + " save files (at most " + std::to_string(kMaxStartFiles) + ")";
    return false;
  }
  for (std::uint64_t i = 0; i < n; ++i) {
    std::string name, bytes;
    if (!c.Text(name, error) || !c.Text(bytes, error)) return false;
    // A plain file name: a replay writes it into its data folder and nowhere else.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
      error = "a save file is named '" + name + "', not a plain file name";
      return false;
    }
    h.startFiles.emplace_back(std::move(name), std::move(bytes));
  }
  return true;
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool ReadFrame(Cursor& c, std::uint8_t tag, const RecordedFrame& last, RecordedFrame& f, std::string& error) {
  // Starting from the last frame fills in the parts whose bits are clear; the audio is emptied
  // because it is never carried over.
  f = last;
  f.audio.clear();
  std::uint8_t buttons = (last.held ? 1 : 0) | (last.down ? 2 : 0) | (last.up ? 4 : 0);
  if ((tag & kDeltaBit) && !c.Float(f.delta)) return false;
  if ((tag & kStickBit) && !(c.Float(f.stick.x) && c.Float(f.stick.y))) return false;
  if ((tag & kPointerBit) && !(c.Float(f.pointer.x) && c.Float(f.pointer.y))) return false;
  if ((tag & kButtonsBit) && !c.Byte(buttons)) return false;
  if (tag & kAudioBit) {
    std::uint64_t n = 0;
    if (!c.Varint(n, error)) return false;
    // Nothing is reserved from `n` up front. Each answer takes at least one byte, so a count
    // larger than the file can hold simply ends as a cut read.
    for (std::uint64_t i = 0; i < n; ++i) {
      std::uint8_t kind = 0;
      if (!c.Byte(kind)) return false;
      AudioAnswer a;
      if (kind == kAnswerLength) {
        a.isLength = true;
        if (!c.Float(a.length)) return false;
        if (!std::isfinite(a.length) || a.length < 0) {
          error = "a clip length is not a number of seconds";
          return false;
        }
      } else if (kind == kAnswerPlaying || kind == kAnswerStopped) {
        a.playing = kind == kAnswerPlaying;
      } else {
        error = "an unknown kind of sound answer (" + std::to_string(kind) + ")";
        return false;
      }
      f.audio.push_back(a);
    }
  }
  // Only the three low bits have a meaning, so 8 and above mark a broken record.
  if (buttons > 7) {
    error = "unknown pointer bits";
    return false;
  }
  f.held = buttons & 1;
  f.down = buttons & 2;
  f.up = buttons & 4;
  if (!std::isfinite(f.delta) || f.delta < 0 || f.delta > kMaxDelta) {
    error = "a frame's time is not a number of seconds from 0 to 10";
    return false;
  }
  // Each axis is held to its own limit: 1.0005 passes and 1.01 does not. The pointer needs only to
  // be finite, as it has no fixed range here.
  if (!Finite(f.stick) || !Finite(f.pointer) || std::abs(f.stick.x) > 1.001f || std::abs(f.stick.y) > 1.001f) {
    error = "a stick push or pointer position out of range";
    return false;
  }
  return true;
}

bool ReadEvent(Cursor& c, RecordedEvent& e, std::string& error) {
  std::uint8_t kind = 0, flag = 0;
  if (!c.Byte(kind)) return false;
  using K = RecordedEvent::Kind;
  e = RecordedEvent{};
  // The enum has a fixed one-byte type, so the cast is defined for any byte. One that names no
  // kind, such as 0 or 8, matches no case and reaches the error below the switch.
  e.kind = static_cast<K>(kind);
  std::uint64_t a = 0, b = 0;
  switch (e.kind) {
    case K::Focus:
    case K::Pause:
    case K::Restart:
      if (!c.Byte(flag)) return false;
      if (flag > 1) {
        error = "a yes-or-no byte of " + std::to_string(flag);
        return false;
      }
      e.flag = flag == 1;
      return true;
    case K::Click:
      if (!c.Varint(a, error) || !c.Text(e.text, error)) return false;
      if (a > 0xffffffffULL) {
        error = "a button's place is past 32 bits";
        return false;
      }
      e.number = static_cast<std::uint32_t>(a);
      return true;
    case K::Screen:
      if (!c.Varint(a, error) || !c.Varint(b, error)) return false;
      // The lower bound refuses a drawable with no width or height; the upper one also keeps both
      // sizes well inside the int that a replay casts them to.
      if (a < 1 || b < 1 || a > kMaxScreen || b > kMaxScreen) {
        error = "a screen size out of range";
        return false;
      }
      e.number = static_cast<std::uint32_t>(a);
      e.number2 = static_cast<std::uint32_t>(b);
      return true;
    case K::PlayEnds:
      return true;
    case K::Doing:
      return c.Text(e.text, error);
  }
  error = "an unknown kind of event (" + std::to_string(kind) + ")";
  return false;
}
}  // namespace

std::string GameVersion() { return MAGICSCHOOL_VERSION; }

// An empty folder with no overrides hashes to the starting constant, which keeps it apart from the
// 0 of an unreadable one. The overrides are mixed in the order given, so the same texts in another
// order give another hash.
std::uint64_t ContentHash(const std::filesystem::path& folder, const std::vector<std::string>& overrides) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder));
  if (ec && files.empty()) return 0;
  // A directory is walked in no promised order, so without the sort the same content could hash
  // differently on two machines.
  std::sort(files.begin(), files.end());
  // FNV-1a, 64 bits: not a defence against a forger, a check that nothing was edited.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&h](std::string_view bytes) {
    for (unsigned char ch : bytes) h = (h ^ ch) * 0x100000001b3ULL;
  };
  // Sizes go in before the bytes so that the borders count: a file \"ab\" holding \"c\" and a file
  // \"a\" holding \"bc\" would otherwise mix the same three bytes. generic_string gives forward
  // slashes on every platform.
  for (const auto& rel : files) {
    std::ifstream in(folder / rel, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string name = rel.generic_string(), data = bytes.str();
    std::string sizes;
    PutVarint(sizes, name.size());
    PutVarint(sizes, data.size());
    mix(sizes);
    mix(name);
    mix(data);
  }
  for (const std::string& text : overrides) {
    std::string size;
    PutVarint(size, text.size());
    mix(size);
    mix(text);
  }
  return h;
}

namespace {
constexpr std::uintmax_t kMaxStartFileBytes = 16u << 20;

// is_regular_file follows a link to its target, so links need the test of their own.
bool IsStartFile(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  const std::string name = entry.path().filename().string();
  return entry.is_regular_file(ec) && !entry.is_symlink(ec) && name != FolderLock::kFileName &&
         name != SdkEventLog::kFileName;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> ReadStartFiles(const std::filesystem::path& dataDir) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
    if (!IsStartFile(entry)) continue;
    if (entry.file_size(ec) > kMaxStartFileBytes) {
      Log::Warning("recording: '" + entry.path().string() + "' is over 16 MB and is not kept in the recording");
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files.emplace_back(entry.path().filename().string(), bytes.str());
    // Stops at the most files ReadHeader accepts, since a longer list would make the recording
    // unreadable.
    if (files.size() == kMaxStartFiles) break;
  }
  // Puts the files in name order, as the directory may list them in any.
  std::sort(files.begin(), files.end());
  return files;
}

// The version is compared first and ends the check if it differs, so the content is read and
// hashed only when needed. Only the first difference found is told.
std::string ReplayMismatch(const RecordingHeader& header, const std::filesystem::path& contentRoot,
                           const std::vector<std::string>& overrides) {
  if (header.gameVersion != GameVersion())
    return "it was recorded by version " + header.gameVersion + " of the game; this is version " + GameVersion();
  if (header.contentHash != ContentHash(contentRoot, overrides))
    return "it was recorded on other content than '" + contentRoot.string() + "' holds now" +
           (overrides.empty() ? std::string(" (or with --set overrides: give the recorded run's again)")
                              : std::string(" with these --set overrides"));
  return {};
}

bool PrepareReplayFolder(const RecordingHeader& header, const std::filesystem::path& dataDir, std::string& error) {
  std::error_code ec;
  // The whole folder is checked before the first write, so a refusal leaves it untouched.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec))
    if (entry.path().filename() != FolderLock::kFileName) {
      error = "the data folder '" + dataDir.string() + "' holds '" + entry.path().filename().string() +
              "': a replay starts from the save in its recording, in an empty folder";
      return false;
    }
  DiskFileSystem disk;
  for (const auto& [name, bytes] : header.startFiles)
    if (!disk.Write(dataDir / name, bytes, error)) {
      error = "cannot write '" + (dataDir / name).string() + "': " + error;
      return false;
    }
  return true;
}

// Nothing here resets _last, _buffer or _ended, so a writer serves one recording. On failure the
// output is dropped for a default one, which IsOpen() then asks.
bool RecordingWriter::Start(OutputFile file, const RecordingHeader& header, std::string& error) {
  _file = std::move(file);
  std::string bytes;
  PutHeader(bytes, header);
  if (!_file.Replace(bytes, error)) {
    _file = OutputFile();
    return false;
  }
  return true;
}

// Does nothing before a successful Start or after End. The caller must pass frames in the order
// they were stepped, as each is encoded against the one before.
void RecordingWriter::Frame(const RecordedFrame& frame) {
  if (!IsOpen() || _ended) return;
  PutFrame(_buffer, frame, _last);
  _last = frame;
  _last.audio.clear();
  if (++_framesSinceFlush >= kFlushFrames) Flush();
}

// Leaves _last alone, so the next frame is still compared with the frame before the event. Events
// don't count towards kFlushFrames and wait in the buffer for the next flush.
void RecordingWriter::Event(const RecordedEvent& event) {
  if (!IsOpen() || _ended) return;
  PutEvent(_buffer, event);
}

// After a failed append the buffer is kept, so the next flush tries the same bytes again with the
// newer ones behind them. The frame count is reset first, so that the retry comes 60 frames later
// and not on every frame.
bool RecordingWriter::Flush() {
  _framesSinceFlush = 0;
  if (!IsOpen() || _buffer.empty()) return true;
  std::string error;
  if (!_file.Append(_buffer, error)) {
    if (!_warned) Log::Warning("the recording '" + _file.Path().string() + "' cannot be written: " + error);
    _warned = true;
    return false;
  }
  _buffer.clear();
  return true;
}

void RecordingWriter::End() {
  if (!IsOpen() || _ended) return;
  _buffer += static_cast<char>(kEndTag);
  // Set before the flush, so no record can get in behind the end mark even if the write fails; a
  // later Flush() can still write the mark.
  _ended = true;
  Flush();
}

// `error` must come in empty: an empty one after a failed read is the sign that the bytes ran out.
// A cut header is an error, since nothing can start from it, while a cut record is only a warning.
// On false, `out` may be partly filled.
bool ParseRecording(std::string_view bytes, Recording& out, std::string& error) {
  out = Recording{};
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    error = "it is not a Magic School recording";
    return false;
  }
  Cursor c(bytes.substr(kMagic.size()));
  std::uint8_t format = 0;
  if (!c.Byte(format)) {
    error = "it ends inside its header";
    return false;
  }
  if (format != kFormat) {
    error =
        "it is in recording format " + std::to_string(format) + "; this game reads format " + std::to_string(kFormat);
    return false;
  }
  if (!ReadHeader(c, out.header, error)) {
    if (error.empty()) error = "it ends inside its header";
    error = "its header is broken: " + error;
    return false;
  }
  RecordedFrame last;
  while (!c.AtEnd()) {
    // The record's place in the whole file, for the messages: the cursor starts after the five
    // bytes of the magic, so its offset 0 is byte 5.
    const std::size_t at = c.Offset() + kMagic.size();
    std::uint8_t tag = 0;
    c.Byte(tag);
    Recording::Item item;
    bool ok = false;
    if (tag == kEndTag) {
      if (!c.AtEnd()) {
        error = "bytes follow its end mark (at byte " + std::to_string(at) + ")";
        return false;
      }
      out.ended = true;
      return true;
    } else if (tag == kEventTag) {
      item.isFrame = false;
      ok = ReadEvent(c, item.event, error);
    } else if (tag < kEventTag && !(tag & ~(kDeltaBit | kStickBit | kPointerBit | kButtonsBit | kAudioBit))) {
      ok = ReadFrame(c, tag, last, item.frame, error);
    } else {
      error = "an unknown record (tag " + std::to_string(tag) + ")";
    }
    if (!ok && c.Cut() && error.empty()) {
      out.warning = "the recording was cut off inside its last record (at byte " + std::to_string(at) +
                    "), which is dropped; it plays up to there";
      return true;
    }
    if (!ok) {
      error = "it is broken at byte " + std::to_string(at) + ": " + error;
      return false;
    }
    // Must come before the move below, which empties the item. Events leave `last` as it is, just
    // as the writer does.
    if (item.isFrame) last = item.frame;
    out.items.push_back(std::move(item));
  }
  out.warning = "the recording has no end mark (the run was cut off); it plays up to its last frame";
  return true;
}

// Passing each frame with its audio as `last` matches the writer, which clears it, because
// PutFrame never looks there. The warning is not encoded, and the end mark is written only if the
// recording had one.
std::string EncodeRecording(const Recording& recording) {
  std::string out;
  PutHeader(out, recording.header);
  RecordedFrame last;
  for (const Recording::Item& item : recording.items) {
    if (item.isFrame) {
      PutFrame(out, item.frame, last);
      last = item.frame;
    } else {
      PutEvent(out, item.event);
    }
  }
  if (recording.ended) out += static_cast<char>(kEndTag);
  return out;
}

}  // namespace engine
