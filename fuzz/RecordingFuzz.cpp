// The recording reader on any bytes. It must end in one of two ways: refused with a reason, or
// read; a recording read writes back to bytes that read to the same recording, and replaying it
// into a world (clicks on buttons that may not be there, focus, screen sizes, sound answers of
// any kind) runs to its end without a fault.

#include <cstdint>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Audio.h"
#include "engine/Services/InputRecording.h"
#include "engine/Services/InputReplay.h"
#include "engine/Ui/Button.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::Recording recording;
  std::string error;
  if (!engine::ParseRecording(fuzz::Bytes(data, size), recording, error)) {
    fuzz::Expect(!error.empty(), "a recording refused without a reason");
    return 0;
  }
  const std::string bytes = engine::EncodeRecording(recording);
  engine::Recording again;
  fuzz::Expect(engine::ParseRecording(bytes, again, error), "a recording written back does not read: " + error);
  fuzz::Expect(engine::EncodeRecording(again) == bytes, "a recording written back reads as another");

  engine::Engine world;
  world.CreateGameObject("Continue").AddComponent<engine::Button>();
  engine::InputReplay replay;
  replay.Open(std::move(recording));
  replay.Attach(world);
  float delta = 0;
  for (int frames = 0; frames < 2000; ++frames) {
    const engine::InputReplay::Step next = replay.Next(delta);
    if (next == engine::InputReplay::Step::End) break;
    if (next != engine::InputReplay::Step::Frame) continue;
    world.Step(delta);
    engine::AudioDevice::Get().ClipLength("bell");
    engine::AudioDevice::Get().IsPlaying(1);
  }
  return 0;
}
