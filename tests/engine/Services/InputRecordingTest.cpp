/*
 * Checks that a recorded run survives being written, cut short, damaged and replayed. Sample
 * builds one recording that the format tests encode, parse and compare through ExpectSame, and the
 * damaged cases are made by altering its bytes or its values. The last test goes end to end: it
 * records one world to a file, feeds a second world from that file and compares what the two read,
 * line by line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Core/Engine.h"
#include "engine/Services/Audio.h"
#include "engine/Services/Input.h"
#include "engine/Services/InputRecorder.h"
#include "engine/Services/InputRecording.h"
#include "engine/Services/InputReplay.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/ScriptedInput.h"
#include "engine/Ui/Button.h"
#include "tests/Support/ReadFile.h"

using namespace engine;

namespace {

// Pointer, down, up and audio keep their defaults; a test that needs them sets them on the result.
RecordedFrame Frame(float delta, glm::vec2 stick = {0, 0}, bool held = false) {
  RecordedFrame f;
  f.delta = delta;
  f.stick = stick;
  f.held = held;
  return f;
}

// What n, n2 and text hold depends on the kind: Sample puts width and height in the numbers for
// Screen, and a number and a label in n and text for Click.
RecordedEvent Event(RecordedEvent::Kind kind, bool flag = false, std::uint32_t n = 0, std::uint32_t n2 = 0,
                    std::string text = {}) {
  return RecordedEvent{kind, flag, n, n2, std::move(text)};
}

// A run of every kind of record: frames that change each part and frames that change nothing.
Recording Sample() {
  // The seed is above the largest signed 32-bit value, so a signed round trip would show. The
  // first start file holds a NUL, hence its explicit length.
  Recording r;
  r.header.gameVersion = "1.2.3";
  r.header.contentHash = 0x0123456789abcdefULL;
  r.header.seed = 4000000000u;
  r.header.sdkDelay = 0.5f;
  r.header.host = "window";
  r.header.bot = "guidance";
  r.header.restartEvery = 1.5;
  r.header.startFiles = {{"settings.data", std::string("a\0b", 3)}, {"settings.json", "{}"}};
  using K = RecordedEvent::Kind;
  auto add = [&r](RecordedFrame f) { r.items.push_back({true, std::move(f), {}}); };
  auto note = [&r](RecordedEvent e) { r.items.push_back({false, {}, std::move(e)}); };
  note(Event(K::Screen, false, 1280, 720));
  add(Frame(1.0f / 60));
  add(Frame(1.0f / 60));
  // A stick of (0.6, -0.8) has length 1, since 0.36 + 0.64 = 1, so the reader must accept a stick
  // pushed fully out.
  add(Frame(0.0333f, {0.6f, -0.8f}));
  // Same time and stick as the frame before, so only the held, pointer, down and audio parts
  // change.
  RecordedFrame press = Frame(0.0333f, {0.6f, -0.8f}, true);
  press.pointer = {640.5f, 12.25f};
  press.down = true;
  press.audio = {{true, false, 2.75f}, {false, true, 0}, {false, false, 0}};
  add(press);
  note(Event(K::Click, false, 7, 0, "Continue"));
  note(Event(K::Focus, false));
  note(Event(K::Pause, true));
  note(Event(K::Doing, false, 0, 0, "buying Cooking"));
  note(Event(K::Restart, true));
  add(Frame(0.1f));
  note(Event(K::PlayEnds));
  // The last item has to be a frame: AFrameThatChangesNothingIsOneByte appends a copy of it and
  // expects no change to be written.
  add(Frame(0.1f));
  r.ended = true;
  return r;
}

// Floats are compared exactly, because the format must return the same bits for a replay to run
// the same. The warning is left to the callers, since a cut file has one and a whole file does
// not.
void ExpectSame(const Recording& a, const Recording& b) {
  EXPECT_EQ(a.header.gameVersion, b.header.gameVersion);
  EXPECT_EQ(a.header.contentHash, b.header.contentHash);
  EXPECT_EQ(a.header.seed, b.header.seed);
  EXPECT_EQ(a.header.sdkDelay, b.header.sdkDelay);
  EXPECT_EQ(a.header.host, b.header.host);
  EXPECT_EQ(a.header.bot, b.header.bot);
  EXPECT_EQ(a.header.restartEvery, b.header.restartEvery);
  EXPECT_EQ(a.header.startFiles, b.header.startFiles);
  EXPECT_EQ(a.ended, b.ended);
  // Stops here on a mismatch, as the loop indexes both lists by the length of the first.
  ASSERT_EQ(a.items.size(), b.items.size());
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const Recording::Item &x = a.items[i], &y = b.items[i];
    ASSERT_EQ(x.isFrame, y.isFrame);
    if (!x.isFrame) {
      EXPECT_EQ(x.event, y.event);
      continue;
    }
    EXPECT_EQ(x.frame.delta, y.frame.delta);
    EXPECT_EQ(x.frame.stick, y.frame.stick);
    EXPECT_EQ(x.frame.pointer, y.frame.pointer);
    EXPECT_EQ(x.frame.held, y.frame.held);
    EXPECT_EQ(x.frame.down, y.frame.down);
    EXPECT_EQ(x.frame.up, y.frame.up);
    EXPECT_EQ(x.frame.audio, y.frame.audio);
  }
}

using tests::ReadAll;

}  // namespace

TEST(InputRecording, EveryRecordReadsBackAsWritten) {
  const Recording sample = Sample();
  Recording back;
  std::string error;
  ASSERT_TRUE(ParseRecording(EncodeRecording(sample), back, error)) << error;
  EXPECT_TRUE(back.warning.empty()) << back.warning;
  ExpectSame(sample, back);
}

TEST(InputRecording, AFrameThatChangesNothingIsOneByte) {
  Recording r = Sample();
  const std::size_t before = EncodeRecording(r).size();
  r.items.push_back(r.items.back());
  EXPECT_EQ(EncodeRecording(r).size(), before + 1);
}

// The writer streams what EncodeRecording writes, and what a crash leaves (the last flush) reads.
TEST(InputRecording, TheWriterStreamsTheFileAsTheRunGoes) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "streamed.rec";
  // Removes what an earlier run may have left under the same name.
  std::filesystem::remove(file);
  const Recording sample = Sample();
  RecordingWriter writer;
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(file, error)) << error;
  ASSERT_TRUE(writer.Start(std::move(out), sample.header, error)) << error;
  for (const Recording::Item& item : sample.items) item.isFrame ? writer.Frame(item.frame) : writer.Event(item.event);
  ASSERT_TRUE(writer.Flush());
  // Read before End is called, as after a crash: all the items are there, but the recording is not
  // marked as ended.
  Recording cut;
  ASSERT_TRUE(ParseRecording(ReadAll(file), cut, error)) << error;
  EXPECT_FALSE(cut.ended);
  EXPECT_NE(cut.warning.find("no end mark"), std::string::npos) << cut.warning;
  EXPECT_EQ(cut.items.size(), sample.items.size());
  writer.End();
  // Holds only if End has also pushed its last bytes out to the file, as the writer is still in
  // scope here.
  EXPECT_EQ(ReadAll(file), EncodeRecording(sample));
}

// Whatever byte a crash stops at, the reader keeps the whole records before it (or says the
// header is cut), and never reads a record that was not written.
TEST(InputRecording, ACutOffFileKeepsItsWholeRecords) {
  const Recording sample = Sample();
  const std::string bytes = EncodeRecording(sample);
  // Zero means that no cut has parsed yet. Once one has, each longer cut must parse too, because
  // the header is then whole.
  std::size_t headerEnd = 0;
  // Stops one byte short of the full file, so the end mark is never complete and each readable cut
  // must come back unended, with a warning.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Recording back;
    std::string error;
    if (!ParseRecording(std::string_view(bytes).substr(0, n), back, error)) {
      EXPECT_TRUE(error.find("header") != std::string::npos || error.find("not a Magic School") != std::string::npos)
          << n << ": " << error;
      EXPECT_EQ(headerEnd, 0u) << "a cut at byte " << n << " after a readable header";
      continue;
    }
    if (headerEnd == 0) headerEnd = n;
    EXPECT_FALSE(back.ended);
    EXPECT_FALSE(back.warning.empty());
    ASSERT_LE(back.items.size(), sample.items.size());
    // The items read must equal the first ones of the sample, so a half-written record may be
    // dropped but not returned with wrong values.
    Recording prefix = sample;
    prefix.items.resize(back.items.size());
    prefix.ended = false;
    ExpectSame(prefix, back);
  }
  EXPECT_GT(headerEnd, 0u);
}

TEST(InputRecording, ABrokenFileIsRefusedWithWhatIsWrong) {
  const std::string good = EncodeRecording(Sample());
  Recording headerOnly = Sample();
  headerOnly.items.clear();
  // Without an end mark, the encoded header can have raw record bytes appended to it, and the
  // reader will take them as the next record.
  headerOnly.ended = false;
  const std::string head = EncodeRecording(headerOnly);
  // The encoder has to pass bad values through unchecked, so that it is the reader that refuses
  // them.
  auto withFrame = [&head](RecordedFrame f) {
    Recording r;
    r.header = Sample().header;
    r.items.push_back({true, std::move(f), {}});
    return EncodeRecording(r);
  };
  Recording badName = headerOnly;
  badName.header.startFiles = {{"../settings.data", "x"}};
  // The first six bytes are five letters and the format byte, so the format case replaces those
  // six and keeps the rest. Strings that hold a zero byte are given a length, since a bare literal
  // would stop at it.
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"another file", "PNG\r\n", "not a Magic School recording"},
      {"another format", std::string("MSREC\x02", 6) + good.substr(6), "format 2"},
      {"an unknown record", head + "\x20", "unknown record"},
      {"an unknown event", head + "\x40\x63", "unknown kind of event"},
      {"bytes after the end", good + std::string(1, '\0'), "follow its end mark"},
      {"a frame time past 10 s", withFrame(Frame(11.0f)), "frame's time"},
      {"a frame time not a number", withFrame(Frame(std::numeric_limits<float>::quiet_NaN())), "frame's time"},
      {"a stick past its rim", withFrame(Frame(0.1f, {3.0f, 0.0f})), "out of range"},
      {"a save file outside the folder", EncodeRecording(badName), "not a plain file name"},
      {"a zero screen", head + std::string("\x40\x04\x00\x05", 4), "screen size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording back;
    std::string error;
    EXPECT_FALSE(ParseRecording(c.bytes, back, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(InputRecording, TheContentHashChangesWithAnyFile) {
  const auto root = std::filesystem::path(::testing::TempDir()) / "hashed-content";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "assets");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the hash
  // is taken.
  std::ofstream(root / "assets" / "Prices.json") << R"({"price": 10})";
  std::ofstream(root / "build.json") << "{}";
  const std::uint64_t first = ContentHash(root);
  EXPECT_EQ(ContentHash(root), first);
  // The new text is as long as the old, so a hash of names and sizes alone would miss the edit.
  std::ofstream(root / "assets" / "Prices.json") << R"({"price": 11})";
  const std::uint64_t edited = ContentHash(root);
  EXPECT_NE(edited, first);
  // The bytes stay the same and only the name changes, so the name must count in the hash too.
  std::filesystem::rename(root / "assets" / "Prices.json", root / "assets" / "Price.json");
  EXPECT_NE(ContentHash(root), edited);
}

// A world recorded and a second world replayed from the file: the input the game reads, the
// clicks between frames (not the game's own inside one) and the sound device's answers.
TEST(InputRecording, AReplayFeedsTheWorldWhatTheRecordedOneRead) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "world.rec";
  std::filesystem::remove(file);
  // The button handlers keep a reference to their trace, so each trace is declared before its
  // world and outlives it. Clicks and reads share one list, which makes their order part of the
  // comparison.
  struct Trace {
    std::vector<std::string> lines;
  };
  auto build = [](Engine& world, Trace& trace) {
    for (const char* name : {"Cancel", "Continue"}) {
      Button& b = world.CreateGameObject(name).AddComponent<Button>();
      b.OnClick.Subscribe(&trace, [&trace, name] { trace.lines.push_back(std::string("click ") + name); });
    }
  };
  auto read = [](Trace& trace) {
    const glm::vec2 s = Input::Joystick();
    trace.lines.push_back("stick " + std::to_string(s.x) + " held " + std::to_string(Input::IsPointerHeld()) +
                          " length " + std::to_string(AudioDevice::Get().ClipLength("bell")));
  };
  Trace recorded;
  {
    // The block ends the recording world before the replaying one is made, as both are read
    // through the static Input and AudioDevice calls.
    Engine world;
    build(world, recorded);
    auto input = std::make_shared<ScriptedInput>();
    auto sound = std::make_shared<RecordingAudioDevice>();
    sound->SetClipLength("bell", 2.5f);
    InputRecorder recorder;
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(file, error)) << error;
    ASSERT_TRUE(recorder.Start(std::move(out), {}, error)) << error;
    recorder.Attach(world, input, sound);
    std::vector<Button*> buttons = world.FindObjectsOfType<Button>();
    for (int f = 0; f < 3; ++f) {
      input->SetJoystick({0.25f * static_cast<float>(f), 0});
      input->SetPointerHeld(f == 1);
      // Made before BeginFrame, so it belongs in the file. The replay loop makes no such click
      // itself: Next has to deliver it, and ahead of that frame's read.
      if (f == 2) buttons[1]->Click();  // the player's, between frames
      recorder.BeginFrame(0.02f);
      world.Step(0.02f);
      read(recorded);
      if (f == 1) buttons[0]->Click();  // the game's own, inside a frame: it comes back by itself
      recorder.EndFrame();
    }
    recorder.End();
  }
  Trace replayed;
  Engine world;
  build(world, replayed);
  InputReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Open(file, error)) << error;
  replay.Attach(world);
  std::vector<Button*> buttons = world.FindObjectsOfType<Button>();
  float delta = 0;
  for (int f = 0; f < 3; ++f) {
    // Next must come before Step, since it supplies both the frame's time and the input that the
    // world then reads.
    ASSERT_EQ(replay.Next(delta), InputReplay::Step::Frame);
    EXPECT_EQ(delta, 0.02f);
    world.Step(delta);
    read(replayed);
    // Stands in for the game clicking its own button again. Had the recorder also written that
    // click, it would appear twice in the replayed lines.
    if (f == 1) buttons[0]->Click();
  }
  EXPECT_EQ(replay.Next(delta), InputReplay::Step::End);
  EXPECT_FALSE(replay.Diverged());
  // The second world was given no clip length, so the 2.5 s for the bell can match only if it came
  // from the recording.
  EXPECT_EQ(replayed.lines, recorded.lines);
}
