// Timed commands and scripts: when each command starts within a frame
// sequence, where the nodes end up, and the runner of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scene/command.h"
#include "scene/scene.h"

namespace {

using namespace glScene;

// A scene with one node and helpers to describe commands on it.
class Timeline {
 public:
  // The node is handed to the scene, and node keeps the returned pointer so every helper below can
  // aim its command at it.
  Timeline() { node = scene.Add(std::make_unique<Node>("node")); }

  template <typename T, typename... Args>
  T* Make(const std::string& name, Args&&... args) {
    auto command = std::make_unique<T>(name, std::forward<Args>(args)...);
    T* raw = command.get();
    scene.AddCommand(std::move(command));
    if (script) script->AddCommand(raw);
    return raw;
  }
  // Begin goes through Make, so a script begun while another is current becomes a child of that
  // one. It then becomes current itself. Tests nest scripts or end one by assigning script
  // directly.
  Script* Begin(const std::string& name) {
    Script* s = Make<Script>(name);
    script = s;
    return s;
  }
  // The curve is passed on as given, including nullptr. The node is always this Timeline's node,
  // so a test that wants no node must call SetNode(nullptr) on the result.
  Translation* Move(const std::string& name, float seconds, Vector3 offset, const TimeCurve* curve = nullptr) {
    auto* m = Make<Translation>(name);
    m->SetDuration(seconds);
    m->SetNode(node);
    m->SetOffset(offset);
    m->SetCurve(curve);
    return m;
  }
  Fade* FadeTo(const std::string& name, float seconds, float alpha) {
    auto* f = Make<Fade>(name);
    f->SetDuration(seconds);
    f->SetNode(node);
    f->SetTargetAlpha(alpha);
    return f;
  }
  Sleep* Pause(const std::string& name, float seconds) {
    auto* s = Make<Sleep>(name);
    s->SetDuration(seconds);
    return s;
  }
  // Looks the curve up among the scene's components by the name the curve reports, such as
  // "boing_curve".
  const TimeCurve* Curve(const char* name) { return scene.FindComponentAs<TimeCurve>(name); }

  Scene scene;
  Node* node = nullptr;
  // The script that Make appends to. While it is nullptr, commands stand alone and are started by
  // their own names.
  Script* script = nullptr;
};

// Runs the frames and notes, for every command of the script, the first
// frame (from 1) after which the script had started it.
std::map<std::string, int> StartFrames(Timeline& t, const std::string& scriptName, const std::vector<float>& dts) {
  auto* script = dynamic_cast<Script*>(t.scene.FindScript(scriptName));
  std::map<std::string, int> starts;
  t.scene.StartScript(scriptName);
  for (size_t frame = 0; frame < dts.size(); ++frame) {
    t.scene.Update(dts[frame]);
    for (size_t i = 0; i < script->GetCursor(); ++i)
      starts.emplace(script->GetCommands()[i]->GetName(), static_cast<int>(frame) + 1);
  }
  return starts;
}

// Builds count frames of equal length, for example Frames(12, 0.125f) for 1.5 s.
std::vector<float> Frames(int count, float dt) { return std::vector<float>(static_cast<size_t>(count), dt); }

struct ScriptCase {
  const char* what;
  void (*describe)(Timeline&);  // builds script "S"
  std::vector<float> dts;
  // Each command name maps to the first frame, counted from 1, in which it is seen started.
  // position and alpha are the node's state after the last frame.
  std::map<std::string, int> starts;
  Vector3 position;
  float alpha;
};

TEST(Scripts, CommandsStartInTheirFrameAndNodesEndWhereTheyShould) {
  const ScriptCase cases[] = {
      {"two moves and a sleep start together, the fade after the sleep",
       [](Timeline& t) {
         t.Begin("S");
         // The 0.5 s sleep spans frames 1 to 4 at 0.125 s each, so the fade behind it is first
         // seen in frame 5. The two moves run beside the sleep and reach (100, 50) long before
         // frame 12.
         t.Move("m1", 1.0f, {100, 0, 0});
         t.Move("m2", 1.0f, {0, 50, 0});
         t.Pause("sleep", 0.5f);
         t.FadeTo("fade", 0.5f, 0.0f);
       },
       Frames(12, 0.125f),
       {{"m1", 1}, {"m2", 1}, {"sleep", 1}, {"fade", 5}},
       {100, 50, 0},
       0.0f},
      {"a sleep of 0 lets the move start in the same frame",
       [](Timeline& t) {
         t.Begin("S");
         t.Pause("sleep", 0.0f);
         t.Move("move", 0.5f, {10, 0, 0});
       },
       Frames(4, 0.25f),
       {{"sleep", 1}, {"move", 1}},
       {10, 0, 0},
       1.0f},
      {"a step longer than the duration finishes at once",
       [](Timeline& t) {
         t.Begin("S");
         // With 1 s frames the 0.3 s move ends in frame 1 despite boing's overshoot. The sleep
         // also ends in frame 1, yet the fade only starts in the next pass, frame 2.
         t.Move("move", 0.3f, {0, 0, 30}, t.Curve("boing_curve"));
         t.Pause("sleep", 0.1f);
         t.FadeTo("fade", 0.2f, 0.25f);
       },
       {1.0f, 1.0f, 1.0f},
       {{"move", 1}, {"sleep", 1}, {"fade", 2}},
       {0, 0, 30},
       0.25f},
      {"zero and negative durations leave the node alone",
       [](Timeline& t) {
         t.Begin("S");
         t.Move("zero", 0.0f, {100, 0, 0});
         t.Move("negative", -1.0f, {0, 100, 0});
         t.FadeTo("fade zero", 0.0f, 0.0f);
         // Rotation and scale have no Timeline helper, so they are built by hand with a zero and a
         // negative duration.
         auto* r = t.Make<RotateCommand>("rotate");
         r->SetNode(t.node);
         r->SetDuration(0.0f);
         r->SetAngle(90);
         auto* s = t.Make<ScaleCommand>("scale");
         s->SetNode(t.node);
         s->SetDuration(-2.0f);
         s->SetChange({1, 1, 1});
       },
       Frames(3, 0.1f),
       {{"zero", 1}, {"negative", 1}, {"fade zero", 1}, {"rotate", 1}, {"scale", 1}},
       {0, 0, 0},
       1.0f},
      {"a nested script holds back what follows until it has started everything",
       [](Timeline& t) {
         // The inner sleep covers frames 1 and 2, and the inner move starts in frame 3. Only then
         // has inner started everything, so "after" starts in frame 4.
         Script* outer = t.Begin("S");
         Script* inner = t.Make<Script>("inner");
         t.script = inner;
         t.Pause("inner sleep", 0.25f);
         t.Move("inner move", 0.25f, {8, 0, 0});
         t.script = outer;
         t.Move("after", 0.25f, {0, 8, 0});
       },
       Frames(8, 0.125f),
       {{"inner", 1}, {"after", 4}},
       {8, 8, 0},
       1.0f},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Timeline per case, so no node state carries over between cases.
    Timeline t;
    c.describe(t);
    EXPECT_EQ(StartFrames(t, "S", c.dts), c.starts);
    const Vector3& p = t.node->GetPosition();
    EXPECT_NEAR(p.x, c.position.x, 1e-4f);
    EXPECT_NEAR(p.y, c.position.y, 1e-4f);
    EXPECT_NEAR(p.z, c.position.z, 1e-4f);
    EXPECT_NEAR(t.node->GetColorChannel(kChannelAlpha), c.alpha, 1e-5f);
    // With zero durations the step must not come out as NaN, which would also fail the equality
    // check below.
    EXPECT_FALSE(std::isnan(t.node->GetRotation()));
    EXPECT_EQ(t.node->GetRotation(), 0.0f);
    EXPECT_EQ(t.node->GetScale().x, 1.0f);
    EXPECT_FALSE(t.scene.IsScriptRunning("S")) << "finished scripts leave the running list";
  }
}

TEST(Scripts, AWaitHoldsItsScriptUntilTheOtherScriptHasFinished) {
  Timeline t;
  t.Begin("B");
  t.Pause("b sleep", 1.0f);
  // Ends script B, so that the Begin of A makes a top-level script instead of nesting A inside B.
  t.script = nullptr;
  Script* a = t.Begin("A");
  t.Make<Wait>("wait")->SetCommand(t.scene.FindScript("B"));
  t.Move("after", 0.25f, {4, 0, 0});
  t.scene.StartScript("B");
  t.scene.StartScript("A");
  int frame = 0;
  // The loop runs until A has started both its wait and its move. B's 1 s sleep at 0.25 s per
  // frame ends in frame 4.
  while (a->GetCursor() < 2 && frame < 20) {
    t.scene.Update(0.25f);
    ++frame;
  }
  EXPECT_EQ(frame, 4) << "the move starts in the frame the waited script finishes";
  EXPECT_TRUE(t.scene.IsScriptRunning("B")) << "dropped only at the next pass";
  t.scene.Update(0.25f);
  EXPECT_FALSE(t.scene.IsScriptRunning("B"));
  // The 0.25 s move has had exactly one frame since it started, so it ends on its offset.
  EXPECT_NEAR(t.node->GetPosition().x, 4.0f, 1e-5f);

  Wait alone("alone");
  EXPECT_TRUE(alone.IsFinished()) << "nothing to wait for";
}

// Found by fuzzing: a wait for itself asked itself without end.
TEST(Scripts, WaitsForWaitsAskTheEndOfTheChainAndRingsHaveNothingToWaitFor) {
  // A wait that points at itself reports finished instead of asking itself again.
  Wait self("self");
  self.SetCommand(&self);
  EXPECT_TRUE(self.IsFinished());

  Wait a("a"), b("b"), c("c");
  a.SetCommand(&b);
  b.SetCommand(&c);
  // b and c point at each other, so a's chain runs into a ring that has no end to wait for.
  c.SetCommand(&b);
  EXPECT_TRUE(a.IsFinished()) << "a ring further down the chain";

  Sleep sleep("sleep");
  sleep.SetDuration(1.0f);
  sleep.Start();
  std::vector<std::unique_ptr<Wait>> chain;
  Command* last = &sleep;
  // 200000 links, with the still-running sleep at the far end, so the answer must come from the
  // end of the chain.
  for (int i = 0; i < 200000; ++i) {
    chain.push_back(std::make_unique<Wait>("w"));
    chain.back()->SetCommand(last);
    last = chain.back().get();
  }
  EXPECT_FALSE(chain.back()->IsFinished()) << "the sleep at the end still runs";
  sleep.Update(1.0f);
  EXPECT_TRUE(chain.back()->IsFinished());
}

TEST(Scripts, AFinishedScriptStartedAgainRunsFromItsFirstCommand) {
  Timeline t;
  t.Begin("S");
  t.Move("move", 0.5f, {100, 0, 0}, t.Curve("slow_down_curve"));
  // Each run restarts from the first command and adds another 100, so after run 3 the node is at
  // 300. Five frames of 0.25 s are more than the 0.5 s move needs.
  for (int run = 1; run <= 3; ++run) {
    t.scene.StartScript("S");
    for (int i = 0; i < 5; ++i) t.scene.Update(0.25f);
    EXPECT_FALSE(t.scene.IsScriptRunning("S"));
    EXPECT_NEAR(t.node->GetPosition().x, 100.0f * run, 1e-3f) << run;
  }
}

TEST(Commands, MovesEndExactlyOnTheirOffsetWhateverTheFrameTimes) {
  // A fixed seed keeps the frame times the same on every run. The times range over [0, 0.4) and
  // include zero-length frames.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> dt(0.0f, 0.4f);
  for (const char* curve : {"slow_down_curve", "speed_up_curve", "boing_curve", "none"}) {
    for (int run = 0; run < 50; ++run) {
      Timeline t;
      t.node->SetPosition(-3, 7, 0);
      // Move is called without Begin, so the move stands alone and is started by its own name. It
      // starts at (-3, 7, 0) and ends at (-3 + 100, 7 - 20, 0 + 5) = (97, -13, 5).
      t.Move("move", 1.0f, {100, -20, 5}, t.Curve(curve));
      t.scene.StartScript("move");
      for (int frame = 0; frame < 1000 && t.scene.IsScriptRunning("move"); ++frame) t.scene.Update(dt(random));
      ASSERT_FALSE(t.scene.IsScriptRunning("move"));
      const Vector3& p = t.node->GetPosition();
      EXPECT_NEAR(p.x, 97.0f, 1e-4f) << curve << " " << run;
      EXPECT_NEAR(p.y, -13.0f, 1e-4f) << curve << " " << run;
      EXPECT_NEAR(p.z, 5.0f, 1e-4f) << curve << " " << run;
    }
  }
}

TEST(Commands, RotationsAndScalingsAddTheirCurveSteps) {
  Timeline t;
  auto* rotate = t.Make<RotateCommand>("rotate");
  rotate->SetNode(t.node);
  rotate->SetDuration(1.0f);
  rotate->SetAngle(-90.0f);
  rotate->SetCurve(t.Curve("speed_up_curve"));
  auto* scale = t.Make<ScaleCommand>("scale");
  scale->SetNode(t.node);
  scale->SetDuration(0.5f);
  scale->SetChange({1, -0.5f, 0});
  t.node->SetRotation(10.0f);
  t.scene.StartScript("rotate");
  t.scene.StartScript("scale");
  // Halfway through on the speed_up curve, the rotation is 10 - 45. The scale is x = 1 + 1 at the
  // end of its 0.5 s.
  t.scene.Update(0.5f);
  EXPECT_NEAR(t.node->GetRotation(), 10.0f - 45.0f, 1e-4f);
  EXPECT_NEAR(t.node->GetScale().x, 2.0f, 1e-5f) << "no curve: linear";
  t.node->SetRotation(t.node->GetRotation() + 100.0f);  // screen code in between stays in effect
  t.scene.Update(0.75f);
  // The 100 added in between is kept: 10 - 45 + 100 = 65, and the remaining -45 gives 20. Commands
  // add steps and do not set absolute values.
  EXPECT_NEAR(t.node->GetRotation(), 20.0f, 1e-4f);
  EXPECT_NEAR(t.node->GetScale().y, 0.5f, 1e-5f);
}

TEST(Commands, FadesEndOnTheirTargetAndTwoFadesOnANodeAddUp) {
  Timeline t;
  t.FadeTo("half", 1.0f, 0.5f);
  t.scene.StartScript("half");
  for (int i = 0; i < 8; ++i) t.scene.Update(0.125f);
  // Eight steps of 0.0625 take the alpha from 1 to 0.5.
  EXPECT_NEAR(t.node->GetColorChannel(kChannelAlpha), 0.5f, 1e-6f);

  Timeline both;
  both.FadeTo("first", 1.0f, 0.5f);
  both.FadeTo("second", 1.0f, 0.9f);
  both.scene.StartScript("first");
  for (int i = 0; i < 4; ++i) both.scene.Update(0.125f);
  // The second fade starts in the next pass, after the first has stepped to
  // 0.6875, and takes its change from there.
  both.scene.StartScript("second");
  for (int i = 0; i < 12; ++i) both.scene.Update(0.125f);
  // The first fade adds its whole -0.5 and the second adds 0.9 - 0.6875 = 0.2125, giving 0.7125.
  // Each fade adds its own change and neither sets the alpha outright.
  EXPECT_NEAR(both.node->GetColorChannel(kChannelAlpha), 1.0f - 0.5f + (0.9f - 0.6875f), 1e-5f);

  Timeline clamped;
  clamped.node->SetColorChannel(kChannelAlpha, 0.2f);
  clamped.FadeTo("down", 0.5f, 0.0f);
  // Both fades start from 0.2 and each takes -0.2 as its change. Together that is -0.4, but the
  // alpha stops at 0.
  clamped.FadeTo("down too", 0.5f, 0.0f);
  clamped.scene.StartScript("down");
  clamped.scene.StartScript("down too");
  for (int i = 0; i < 4; ++i) clamped.scene.Update(0.25f);
  EXPECT_EQ(clamped.node->GetColorChannel(kChannelAlpha), 0.0f) << "never below 0";
}

TEST(Runner, ACommandStartedTwiceIsAdvancedOncePerFrame) {
  Timeline t;
  t.Move("move", 1.0f, {100, 0, 0});
  EXPECT_TRUE(t.scene.StartScript("move"));
  EXPECT_TRUE(t.scene.StartScript("move"));
  // The second start does not add a second entry, so one frame of 0.25 s moves only 25 of the 100.
  EXPECT_EQ(t.scene.GetRunning().size(), 1u);
  t.scene.Update(0.25f);
  EXPECT_NEAR(t.node->GetPosition().x, 25.0f, 1e-5f);
  EXPECT_FALSE(t.scene.StartScript("no such command"));
}

TEST(Runner, InstantCommandsTakeEffectAndLeaveInOnePass) {
  Timeline t;
  auto* set = t.Make<SetNode>("set");
  set->SetNodeTarget(t.node);
  set->SetPosition({5, 6, 7});
  set->SetRotation(30.0f);
  auto* hide = t.Make<SetVisibility>("hide", false);
  hide->SetNode(t.node);
  t.Move("zero", 0.0f, {100, 100, 100});
  // Each instant command is listed as running right after its start and is gone after one Update.
  // The zero-length move runs last and leaves the position it found.
  for (const char* name : {"set", "hide", "zero"}) {
    t.scene.StartScript(name);
    EXPECT_TRUE(t.scene.IsScriptRunning(name));
    t.scene.Update(0.1f);
    EXPECT_FALSE(t.scene.IsScriptRunning(name)) << name;
  }
  EXPECT_EQ(t.node->GetPosition().x, 5.0f);
  EXPECT_EQ(t.node->GetPosition().z, 7.0f);
  EXPECT_EQ(t.node->GetRotation(), 30.0f);
  // Only position and rotation were given to set, so it leaves the scale alone.
  EXPECT_EQ(t.node->GetScale().x, 1.0f) << "scale was not flagged";
  EXPECT_FALSE(t.node->IsVisible());
  EXPECT_FALSE(set->IsRunning());
}

TEST(Runner, CommandsWithoutANodeChangeNothing) {
  Timeline t;
  // Set, hide and rotate are never given a node. The move and fade lose theirs before they start.
  t.Move("move", 0.5f, {1, 1, 1})->SetNode(nullptr);
  t.FadeTo("fade", 0.5f, 0.0f)->SetNode(nullptr);
  t.Make<SetNode>("set")->SetPosition({9, 9, 9});
  t.Make<SetVisibility>("hide", false);
  auto* rotate = t.Make<RotateCommand>("rotate");
  rotate->SetDuration(0.5f);
  rotate->SetAngle(45);
  for (const char* name : {"move", "fade", "set", "hide", "rotate"}) t.scene.StartScript(name);
  // One second in total, long enough for every 0.5 s command to finish without touching the node.
  for (int i = 0; i < 4; ++i) t.scene.Update(0.25f);
  EXPECT_TRUE(t.scene.GetRunning().empty());
  EXPECT_EQ(t.node->GetPosition().x, 0.0f);
  EXPECT_EQ(t.node->GetColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(t.node->IsVisible());
  EXPECT_EQ(t.node->GetRotation(), 0.0f);
}

TEST(Runner, StoppingByNameStopsTheScriptAndItsRunningCommands) {
  Timeline t;
  Script* s = t.Begin("S");
  Translation* move = t.Move("move", 1.0f, {100, 0, 0});
  t.scene.StartScript("S");
  t.scene.Update(0.25f);
  EXPECT_TRUE(move->IsRunning());
  // StopScript also stops the move the script had started, so the next Update leaves x at 25.
  EXPECT_TRUE(t.scene.StopScript("S"));
  EXPECT_FALSE(s->IsRunning());
  EXPECT_FALSE(move->IsRunning());
  EXPECT_FALSE(t.scene.IsScriptRunning("S"));
  t.scene.Update(0.25f);
  EXPECT_NEAR(t.node->GetPosition().x, 25.0f, 1e-5f) << "a stopped move stays where it was";
}

}  // namespace
