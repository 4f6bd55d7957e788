/*
 * Exercises a fill bar against a small scene loaded from JSON text, checking when showing and
 * hiding start a pop animation and how progress becomes the image's fill. Each test calls Build
 * first, which loads the scene and sets the pointers the other helpers rely on. Time moves only
 * through engine.Step, so a started pop stays registered until Run advances the frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Ui/Image.h"
#include "game/UI/FillBar.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

using game::FillBar;
using game::TweenExtensions;

namespace {

constexpr float kFrame = 1 / 60.0f;

// A bar of scale 2 whose image is on a child, as plates and students carry it.
struct FillBarTest : ::testing::Test {
  engine::Engine engine;
  FillBar* bar = nullptr;
  engine::Image* image = nullptr;

  // The fields text is spliced into the component's JSON, so it must be a complete object. The
  // default "{}" leaves the bar with no image assigned.
  void Build(const std::string& fields = "{}") {
    testsupport::LoadSceneText(engine, R"({"objects": [{"name": "Holder", "components": [
        {"type": "FillBar", "fields": )" + fields +
                                           R"(}],
        "children": [{"id": "img", "name": "Img", "scale": [2, 2, 2],
                      "components": [{"type": "Image", "fields": {"_type": "Filled", "_fillAmount": 0.5}}]}]}]})");
    bar = testsupport::FindComponent<FillBar>(engine, "Holder");
    image = testsupport::FindComponent<engine::Image>(engine, "Img");
    ASSERT_TRUE(bar && image);
  }
  engine::Transform& BarTransform() const { return image->GetTransform(); }
  // Gives the sequence registered for the image's transform, which tests false when there is none.
  // Comparing two results tells a pop that is still the same from one that was started anew.
  engine::Sequence Pop() const { return TweenExtensions::RegisteredSequence(BarTransform()); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so 0.5 s gives 30 steps even if the float
    // division lands just under 30.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
};

}  // namespace

TEST_F(FillBarTest, ShowAndHideEachPopOnce) {
  Build(R"({"_bar": "img"})");
  EXPECT_EQ(BarTransform().LocalScale(), glm::vec3(0.0f));  // hidden on init
  bar->Hide();
  EXPECT_FALSE(Pop());

  bar->Show();
  engine::Sequence shown = Pop();
  ASSERT_TRUE(shown);
  // A repeated Show must keep the running sequence instead of starting the pop again.
  bar->Show();
  EXPECT_TRUE(Pop() == shown);
  Run(0.5f);
  EXPECT_EQ(BarTransform().LocalScale(), glm::vec3(2.0f));

  bar->Hide();
  engine::Sequence hidden = Pop();
  EXPECT_FALSE(hidden == shown);
  bar->Hide();
  EXPECT_TRUE(Pop() == hidden);
  Run(0.5f);
  EXPECT_EQ(BarTransform().LocalScale(), glm::vec3(0.0f));
  EXPECT_FALSE(bar->IsShown());
}

TEST_F(FillBarTest, AnAlmostFullBarIsMarkedShownWithoutAPop) {
  Build(R"({"_bar": "img", "_blockShowIfAlmostFull": true})");
  image->SetFillAmount(0.995f);
  bar->Show();
  EXPECT_TRUE(bar->IsShown());
  EXPECT_FALSE(Pop());
  bar->Hide();  // still pops down, since it counts as shown
  EXPECT_TRUE(Pop());

  Run(0.5f);
  image->SetFillAmount(0.98f);  // not almost full: pops
  bar->Show();
  Run(0.5f);
  EXPECT_EQ(BarTransform().LocalScale(), glm::vec3(2.0f));
}

TEST_F(FillBarTest, InitAndCurrentSetTheFill) {
  Build(R"({"_bar": "img", "_hideOnInit": false})");
  EXPECT_EQ(BarTransform().LocalScale(), glm::vec3(2.0f));
  bar->Init(4, false);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
  EXPECT_FALSE(Pop());
  // 1 of 4 gives 0.25, while 9 of 4 would be 2.25 and has to end at 1.
  bar->SetCurrent(1);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
  bar->SetCurrent(9);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);

  bar->Init(2, true);  // shows and pops; the fill stays
  EXPECT_TRUE(bar->IsShown());
  EXPECT_TRUE(Pop());
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);

  // A bar of no length never shows NaN: empty until there is progress, then full.
  bar->SetMax(0);
  bar->SetCurrent(0);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
  bar->SetCurrent(0.1f);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(FillBarTest, ABarWithoutImageIsReportedAndHarmless) {
  // The capture has to exist before Build, because the error is logged while the scene loads.
  engine::LogCapture log;
  Build();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no _bar image"));
  bar->Init(3, true);
  bar->SetCurrent(1);
  bar->Show();
  bar->Hide();
  bar->PopUp(1.2f, true);
  Run(0.5f);
  // 0.5 is the fill written in the scene, so none of the calls above reached the image.
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
}
