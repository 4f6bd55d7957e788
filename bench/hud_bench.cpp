// CPU cost of the 2D layer: the HUD overlay plus the world widgets of 80 students (wish bubble
// with its background and icon, take bar, emoji) turned into Dear ImGui triangles per frame.
// No GL is involved: the painter only fills the draw lists the backend would upload.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "app/CanvasPainter.h"
#include "app/SpriteAtlas.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"

namespace {

// The new object is parented before it is returned, so callers set its position or add components
// with it already under the parent.
engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, const char* name) {
  engine::GameObject& go = e.CreateGameObject(name);
  go.GetTransform().SetParent(&parent.GetTransform(), false);
  return go;
}

// Returns the image so callers can go on to its fill settings, or reach the RectTransform added
// here through GetComponent.
engine::Image& AddImage(engine::GameObject& go, const char* sprite, glm::vec2 size) {
  go.AddComponent<engine::RectTransform>().SetSizeDelta(size);
  auto& image = go.AddComponent<engine::Image>();
  image.SetSprite(sprite);
  return image;
}

// A HUD like the shipped one: four counters with icons and texts, a level bar, the quest text.
void BuildHud(engine::Engine& e) {
  engine::GameObject& root = e.CreateGameObject("Hud");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetReferenceResolution({1920, 1080});
  root.AddComponent<engine::RectTransform>();
  // The pills sit 280 apart and centred on zero: i = 0 gives x = -700 and i = 5 gives x = 700.
  // Each is 300 wide, so neighbours overlap by 20.
  for (int i = 0; i < 6; ++i) {
    engine::GameObject& pill = Child(e, root, "Pill");
    AddImage(pill, "Pill", {300, 84})
        .GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({-700.0f + 280 * i, 480});
    AddImage(Child(e, pill, "Icon"), "MoneyIcon", {80, 80});
    engine::GameObject& label = Child(e, pill, "Text");
    label.AddComponent<engine::RectTransform>().SetSizeDelta({200, 84});
    label.AddComponent<engine::Text>().SetText("12.5k");
  }
  engine::GameObject& quest = Child(e, root, "Quest");
  AddImage(quest, "Panel", {760, 96});
  engine::GameObject& text = Child(e, quest, "Text");
  text.AddComponent<engine::RectTransform>().SetSizeDelta({600, 80});
  text.AddComponent<engine::Text>().SetText("Take the first students to the Azure Owls' classroom");
}

// Lays the students out in rows of ten, 3 apart. For i = 79 the remainder 9 gives x = 12 and the
// integer quotient 7 gives z = 11. Each student brings four images, so 80 students add 320 to what
// the painter walks.
void BuildStudents(engine::Engine& e, int count) {
  for (int i = 0; i < count; ++i) {
    engine::GameObject& student = e.CreateGameObject("Student");
    student.GetTransform().SetPosition({static_cast<float>(i % 10) * 3 - 15, 0, static_cast<float>(i / 10) * 3 - 10});
    engine::GameObject& bubble = Child(e, student, "Bubble");
    bubble.GetTransform().SetLocalPosition({0, 2.3f, 0});
    Child(e, bubble, "Bg").AddComponent<engine::Image>().SetSprite("bg_blue");
    Child(e, bubble, "Icon").AddComponent<engine::Image>().SetSprite("icon_cooking");
    engine::GameObject& bar = Child(e, student, "Bar");
    bar.GetTransform().SetLocalPosition({0, 2.0f, 0});
    auto& fill = AddImage(bar, "Pill", {1.2f, 0.2f});
    // A fill amount below 1 leaves the bar partly filled, as while a student is being taken.
    fill.SetType(engine::ImageType::Filled);
    fill.SetFillAmount(0.6f);
    engine::GameObject& emoji = Child(e, student, "Emoji");
    emoji.GetTransform().SetLocalPosition({0.5f, 2.6f, 0});
    emoji.AddComponent<engine::Image>().SetSprite("emoji_happy");
  }
}

void BM_HudWith80StudentsWidgets(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);  // the unloaded atlas reports each sprite once
  engine::Engine e;
  engine::Screen::SetSize(1280, 720);
  engine::GameObject& cam = e.CreateGameObject("Camera");
  cam.GetTransform().SetPosition({0, 18, -25});
  cam.GetTransform().SetEulerAngles({40, 0, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  BuildHud(e);
  BuildStudents(e, static_cast<int>(state.range(0)));
  // The only engine step, taken before timing starts. The loop just paints, so every pass sees the
  // same scene.
  e.Step(1 / 60.0f);

  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With a null name ImGui neither reads nor writes its settings file.
  io.IniFilename = nullptr;
  // No platform backend fills this in, so it is set by hand before NewFrame, to the same size as
  // the Screen above.
  io.DisplaySize = ImVec2(1280, 720);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->AddFontDefault();
  // Called for its side effect of building the font atlas, which ImGui needs before NewFrame when
  // no renderer backend does it; the pixels go unused.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  app::SpriteAtlas atlas;  // not uploaded: images draw plain, the geometry is the same
  app::CanvasPainter painter(atlas, io.Fonts->Fonts[0], nullptr);
  std::size_t graphics = 0;
  for (auto _ : state) {
    ImGui::NewFrame();
    painter.BeginFrame({1280, 720}, {1, 1});
    // NewFrame empties this list, so triangles do not pile up over the passes.
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    painter.PaintWorld(e, &camera, dl);
    painter.PaintOverlays(e, dl);
    // Overwritten on each pass, so the counter reports one frame and not a sum.
    graphics = painter.Figures().graphics;
    ImGui::Render();
  }
  state.counters["graphics"] = static_cast<double>(graphics);
  // The library may call this function several times to settle on an iteration count, and each
  // call creates its own context.
  ImGui::DestroyContext();
}
BENCHMARK(BM_HudWith80StudentsWidgets)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
