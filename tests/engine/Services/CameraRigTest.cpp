#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Services/Camera.h"
#include "engine/Services/CameraBrain.h"
#include "engine/Services/VirtualCamera.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A main camera with a brain, a player, a follow shot on the player and a fixed shot to the side
// (inactive until a test turns it on), as the campus sets them up.
struct ServicesCameraRig : ::testing::Test {
  Engine engine;
  Camera* camera;
  CameraBrain* brain;
  Transform* player;
  VirtualCamera* follow;
  VirtualCamera* shot;

  void SetUp() override {
    GameObject& cam = engine.CreateGameObject("Main Camera");
    camera = &cam.AddComponent<Camera>();
    brain = &cam.AddComponent<CameraBrain>();
    player = &engine.CreateGameObject("Player").GetTransform();
    player->SetPosition({0, 0, 0});

    GameObject& f = engine.CreateGameObject("FollowCam");
    follow = &f.AddComponent<VirtualCamera>();
    follow->SetFollow(player);
    follow->SetLookAt(player);

    GameObject& s = engine.CreateGameObject("ShotCam");
    s.GetTransform().SetPosition({20, 5, 0});
    s.GetTransform().SetEulerAngles({0, -90, 0});
    shot = &s.AddComponent<VirtualCamera>();
    shot->SetFieldOfView(40);
    s.SetActive(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  glm::vec3 CamPos() const { return camera->GetTransform().Position(); }
};

}  // namespace

TEST_F(ServicesCameraRig, ActivatingAShotBlendsThereAndDeactivatingBlendsBack) {
  Frames(1);  // the first shot is a cut
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CamPos(), {0, 10, -8}, 1e-4f);
  ExpectNear(camera->GetTransform().Forward(), glm::normalize(glm::vec3(0, -10, 8)), 1e-4f);

  shot->GetGameObject().SetActive(true);  // same priority, enabled later: it wins
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shot);
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(CamPos(), {0, 10, -8}, 1e-4f);  // the blend starts from the current view

  Frames(21);  // 0.35 s: an ease-in-out curve is halfway at half time
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(CamPos(), {10, 7.5f, -4}, 0.05f);
  EXPECT_NEAR(camera->FieldOfView(), 50.0f, 0.2f);

  Frames(22);  // past 0.7 s
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CamPos(), {20, 5, 0}, 1e-3f);
  ExpectNear(camera->GetTransform().Forward(), {-1, 0, 0}, 1e-3f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);

  // Back to the follow shot, on real time: a paused game still blends.
  Time::SetTimeScale(0);
  shot->GetGameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_TRUE(brain->IsBlending());
  Frames(21);
  ExpectNear(CamPos(), {10, 7.5f, -4}, 0.05f);
  Frames(22);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CamPos(), {0, 10, -8}, 1e-3f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
}

TEST_F(ServicesCameraRig, HighestPriorityWinsTiesGoToTheLatestEnabled) {
  brain->SetDefaultBlend(0);  // cuts, to read the choice at once
  shot->SetPriority(20);
  shot->GetGameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shot);

  follow->SetEnabled(false);
  follow->SetEnabled(true);  // enabled later, but lower priority
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shot);

  follow->SetPriority(20);  // a tie: the later enabled one wins
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);

  // A changed follow offset moves the live shot, and a moving target is followed.
  follow->SetFollowOffset({0, 4, -3});
  player->SetPosition({5, 0, 5});
  Frames(1);
  ExpectNear(CamPos(), {5, 4, 2}, 1e-4f);

  // Destroying the live shot hands the view back without dangling.
  engine.Destroy(&follow->GetGameObject());
  Frames(2);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shot);
  ExpectNear(CamPos(), {20, 5, 0}, 1e-4f);

  // A disabled brain leaves the camera where it is; enabled again, it takes the best shot.
  brain->SetEnabled(false);
  GameObject& late = engine.CreateGameObject("LateCam");
  late.GetTransform().SetPosition({-7, 3, 1});
  late.AddComponent<VirtualCamera>().SetPriority(30);
  Frames(2);
  ExpectNear(CamPos(), {20, 5, 0}, 1e-4f);
  brain->SetEnabled(true);
  Frames(1);
  ExpectNear(CamPos(), {-7, 3, 1}, 1e-4f);
}

TEST(ServicesCameraBlend, CurvesRunFromZeroToOne) {
  for (BlendCurve c : {BlendCurve::Linear, BlendCurve::EaseIn, BlendCurve::EaseOut, BlendCurve::EaseInOut}) {
    EXPECT_FLOAT_EQ(EvaluateBlend(c, 0), 0);
    EXPECT_FLOAT_EQ(EvaluateBlend(c, 1), 1);
    EXPECT_FLOAT_EQ(EvaluateBlend(c, 2), 1);  // clamped
  }
  EXPECT_LT(EvaluateBlend(BlendCurve::EaseIn, 0.5f), 0.5f);
  EXPECT_GT(EvaluateBlend(BlendCurve::EaseOut, 0.5f), 0.5f);
}
