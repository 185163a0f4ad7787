// The scene host and its Lua scene description: built-in components, the
// twenty functions and their keys, name lookups across scenes, the failure
// paths of bad scripts, destruction order and the localisation pass.
//
// Sections, in order: Keys; Connections and lookups across scenes; Bad scripts;
// The script's budget; Destruction; Localisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/input_source.h"
#include "data/strings.h"
#include "scene/factory.h"
#include "scene/localise.h"
#include "scene/scene.h"
#include "string_table.h"
#include "support/temp_dir.h"

namespace {

using namespace glScene;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Keeps the commands' order, so a script's contents can be compared with one list literal.
std::vector<std::string> Names(const std::vector<Command*>& commands) {
  std::vector<std::string> names;
  for (const Command* c : commands) names.push_back(c->GetName());
  return names;
}

// Runs the script in a factory on the scene and returns the Lua error text.
std::string RunScene(Scene& scene, const std::string& script) {
  // Each call builds a new factory with no appended scenes, so names resolve only inside this
  // scene. The run starts with a new budget; the scene keeps what the script made after the
  // factory goes away.
  Factory factory(&scene);
  return factory.RunString(script);
}

// A new scene already holds four components and no commands. Later tests rely on this, for example
// the budget bound that adds four to the node and resource limits.
TEST(SceneHost, ANewSceneHoldsTheRootAndTheThreeCurves) {
  Scene scene;
  std::vector<std::string> names;
  for (const auto& c : scene.GetComponents()) names.push_back(c->GetName());
  // The order is fixed: the root comes first, then the three curves in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"root", "speed_up_curve", "slow_down_curve", "boing_curve"}));
  EXPECT_NE(scene.GetRoot(), nullptr);
  EXPECT_NE(scene.FindComponentAs<HermitCurve>("speed_up_curve"), nullptr);
  EXPECT_NE(scene.FindComponentAs<SinCurve>("slow_down_curve"), nullptr);
  EXPECT_NE(scene.FindComponentAs<BoingCurve>("boing_curve"), nullptr);
  EXPECT_TRUE(scene.GetCommands().empty());
}

TEST(SceneHost, ScriptsNestWhereTheyStartAndEndScriptLeavesEveryScript) {
  Scene scene;
  // StartScript opens a script that takes every following command until EndScript. B is opened
  // inside A, so B becomes one of A's commands.
  EXPECT_EQ(RunScene(scene,
                     "StartScript{ name = 'A' }\n"
                     "Move{ name = 'M1' }\n"
                     "StartScript{ name = 'B' }\n"
                     "Sleep{ name = 'S' }\n"
                     "EndScript()\n"
                     "Move{ name = 'M2' }\n"),
            "");
  auto* a = dynamic_cast<Script*>(scene.FindScript("A"));
  auto* b = dynamic_cast<Script*>(scene.FindScript("B"));
  ASSERT_TRUE(a && b);
  // A lists B itself but not S. A nested script holds its own commands, and the parent holds only
  // the nested script.
  EXPECT_EQ(Names(a->GetCommands()), (std::vector<std::string>{"M1", "B"}));
  EXPECT_EQ(Names(b->GetCommands()), (std::vector<std::string>{"S"}));
  // After EndScript, M2 belongs to no script. FindScript finds it anyway, because it looks up any
  // command by name, not only scripts.
  EXPECT_NE(scene.FindScript("M2"), nullptr);
  std::vector<std::string> all;
  for (const auto& c : scene.GetCommands()) all.push_back(c->GetName());
  // The scene's command list is flat and in creation order, whatever the nesting.
  EXPECT_EQ(all, (std::vector<std::string>{"A", "M1", "B", "S", "M2"}));
}

TEST(SceneHost, TheLastOfSeveralNamesakesWinsAndEachExtraMatchIsReported) {
  Scene scene;
  // Two sprites share the name 'twin'. 'triple' is used by two groups and a sprite, so the typed
  // lookup must pass over the groups.
  RunScene(scene,
           "CreateSprite{ name = 'twin', pos = { x = 1 } }\n"
           "CreateSprite{ name = 'twin', pos = { x = 2 } }\n"
           "CreateNodeGroup{ name = 'triple' } CreateNodeGroup{ name = 'triple' } CreateSprite{ name = 'triple' }\n");
  // Each lookup prints one line for every match after the first, so three matches give two lines.
  // The output is captured around each lookup to count them.
  CaptureStdout();
  auto* twin = scene.FindComponentAs<Sprite>("twin");
  EXPECT_EQ(GetCapturedStdout(), "Duplicate component name : twin\n");
  ASSERT_NE(twin, nullptr);
  // The sprite made last wins: its x is 2, not 1.
  EXPECT_EQ(twin->GetPosition().x, 2.0f);
  CaptureStdout();
  EXPECT_NE(scene.FindComponentAs<Sprite>("triple"), nullptr);
  EXPECT_EQ(GetCapturedStdout(), "Duplicate component name : triple\nDuplicate component name : triple\n");
  CaptureStdout();
  // A lookup that matches nothing prints nothing, unlike a duplicate.
  EXPECT_EQ(scene.FindComponent("Twin"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(GetCapturedStdout(), "");
}

// --- Keys -------------------------------------------------------------------------

struct KeyCase {
  const char* script;  // creates a component named "x"
  // Each check casts to the type its script should have made. A wrong type would yield null and
  // fail the check.
  bool (*check)(Component*);
};

// Each case runs in a new scene, so every case finds its own 'x' and nothing carries over between
// cases.
TEST(SceneHost, KeysDecodeAsDescribedAndWrongTypesKeepTheDefaults) {
  const KeyCase cases[] = {
      {"CreateText{ name='x', text = { 'a', 'b', 3, 'c' } }",
       [](Component* c) {
         // Reading a text's lines stops at the first value that is not a string. The 3 ends the
         // list, so 'c' is lost even though it is a string.
         return dynamic_cast<Text*>(c)->GetLines() == std::vector<std::string>{"a", "b"};
       }},
      {"CreateText{ name='x', text = 'KEY' }",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetLines() == std::vector<std::string>{"KEY"}; }},
      {"CreateText{ name='x', text = 5 }", [](Component* c) { return dynamic_cast<Text*>(c)->GetLines().empty(); }},
      {"CreateSprite{ name='x', color = 4294967296 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0xFFFFFFFFu; }},
      {"CreateSprite{ name='x', color = 1/0 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0xFFFFFFFFu; }},
      {"CreateSprite{ name='x', color = -1 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0xFFFFFFFFu; }},
      {"CreateSprite{ name='x', color = 0/0 }", [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0u; }},
      {"CreateSprite{ name='x', color = -1/0 }", [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0u; }},
      {"CreateSprite{ name='x', color = -1e300 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0u; }},
      {"CreateSprite{ name='x', color = 0x80FF00FF }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0x80FF00FFu; }},
      {"CreateSprite{ name='x', color = -4294967296 + 0x12 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0x12u; }},
      {"CreateSprite{ name='x', color = 18.9 }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0x12u; }},
      {"CreateSprite{ name='x', color = '0x00000000' }",
       [](Component* c) { return dynamic_cast<Node*>(c)->GetColor() == 0xFFFFFFFFu; }},
      {"CreateText{ name='x', xAlign = 'Right' }",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetAlignment() == 12; }},
      {"CreateText{ name='x', xAlign = 'left', yAlign = 'bottom' }",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetAlignment() == 16; }},
      {"CreateText{ name='x', xAlign = 'right', yAlign = 'Top' }",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetAlignment() == 4; }},
      {"CreateText{ name='x', xAlign = 'Right', yAlign = 'Bottom' } ",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetAlignment() == 20; }},
      {"CreateText{ name='x', xAlign = 'middle', yAlign = 7 }",
       [](Component* c) { return dynamic_cast<Text*>(c)->GetAlignment() == 10; }},
      {"CreateText{ name='x', fontSize = 40, size = { x = 300, y = 80 } }",
       [](Component* c) {
         // Font size and box size are read as separate keys. Both axes of size are taken from the
         // table.
         auto* t = dynamic_cast<Text*>(c);
         return t->GetFontSize() == 40.0f && t->GetBoxSize().x == 300.0f && t->GetBoxSize().y == 80.0f;
       }},
      {"CreateSprite{ name='x', drawOrigin = 'center' }",
       [](Component* c) { return dynamic_cast<Sprite*>(c)->GetDrawOrigin() == kDrawOriginCentre; }},
      {"CreateSprite{ name='x', drawOrigin = 'Middle' }",
       [](Component* c) { return dynamic_cast<Sprite*>(c)->GetDrawOrigin() == kDrawOriginTopLeft; }},
      {"CreateSprite{ name='x', pos = { y = 5 }, scale = { x = 2 }, rot = 45 }",
       [](Component* c) {
         // Only the fields given are set; the rest keep their defaults. Here pos x and z stay 0,
         // scale y stays 1, pos y becomes 5 and scale x becomes 2.
         auto* n = dynamic_cast<Node*>(c);
         return n->GetPosition().x == 0.0f && n->GetPosition().y == 5.0f && n->GetPosition().z == 0.0f &&
                n->GetScale().x == 2.0f && n->GetScale().y == 1.0f && n->GetRotation() == 45.0f;
       }},
      {"CreateSprite{ name='x', pos = 5, rot = '90', visible = 0, size = { x = 'wide', y = 3 } }",
       [](Component* c) {
         // Each value of the wrong type keeps its default. A number for pos, a string for rot and
         // 0 for visible all change nothing. Inside size each field is read on its own: x 'wide'
         // reads 0 while y reads 3.
         auto* s = dynamic_cast<Sprite*>(c);
         return s->GetPosition().x == 0.0f && s->GetRotation() == 0.0f && s->IsVisible() && s->GetSize().x == 0.0f &&
                s->GetSize().y == 3.0f;
       }},
      {"CreateNodeGroup{ name='x', visible = false }",
       [](Component* c) { return !dynamic_cast<Node*>(c)->IsVisible(); }},
      {"CreateTexture{ name='x', filename = 'textures/a.tex' }",
       [](Component* c) { return dynamic_cast<Texture*>(c)->GetFileName() == "textures/a.tex"; }},
      {"CreateFont{ name='x', filename = 'fonts/a.fnt' }",
       [](Component* c) { return dynamic_cast<glScene::Font*>(c)->GetFileName() == "fonts/a.fnt"; }},
      {"CreateUserData{ name='x', filename = 3 }",
       [](Component* c) { return dynamic_cast<UserDataResource*>(c)->GetFileName().empty(); }},
  };
  // SCOPED_TRACE labels any failure with the script that caused it. The ASSERTs inside the loop
  // end the whole test, not just the current case.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    Scene scene;
    ASSERT_EQ(RunScene(scene, c.script), "");
    Component* made = scene.FindComponent("x");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.check(made));
  }
}

// One script makes every kind of command. The test then checks each one's fields, and the node and
// curve it resolved by name.
TEST(SceneHost, CommandsReadTheirKeysAndFindTheirNodesAndCurves) {
  Scene scene;
  ASSERT_EQ(
      RunScene(scene,
               "CreateNodeGroup{ name = 'n' }\n"
               "Move{ name = 'move', node = 'n', duration = 2, translation = { x = 10 }, timeCurve = 'boing_curve' }\n"
               "Rotate{ name = 'rotate', node = 'n', rotation = 90 }\n"
               "Scale{ name = 'scale', node = 'n', duration = 1, scale = { y = 2 }, timeCurve = 'nothing' }\n"
               "Fade{ name = 'fade', node = 'n', alpha = 0.5 }\n"
               "FadeIn{ name = 'in', node = 'n', alpha = 0.5 }\n"
               "FadeOut{ name = 'out', node = 'n', alpha = 0.5 }\n"
               "Sleep{ name = 'sleep', duration = 0.25 }\n"
               "Wait{ name = 'wait', command = 'sleep' }\n"
               "Hide{ name = 'hide', node = 'n' } Show{ name = 'show', node = 'missing' }\n"
               "SetNode{ name = 'set', node = 'n', pos = { x = 3 }, rot = 7 }\n"
               "Move{ name = 'curve is no curve', node = 'n', timeCurve = 'n' }\n"),
      "");
  // Every command that names 'n' must hold this exact node.
  auto* n = scene.FindComponentAs<Node>("n");
  auto* move = dynamic_cast<Translation*>(scene.FindScript("move"));
  ASSERT_TRUE(move);
  EXPECT_EQ(move->GetNode(), n);
  EXPECT_EQ(move->GetDuration(), 2.0f);
  EXPECT_EQ(move->GetOffset().x, 10.0f);
  EXPECT_EQ(move->GetCurve(), scene.FindComponent("boing_curve"));
  auto* rotate = dynamic_cast<RotateCommand*>(scene.FindScript("rotate"));
  EXPECT_EQ(rotate->GetDuration(), 0.0f) << "absent duration reads 0";
  EXPECT_EQ(rotate->GetAngle(), 90.0f);
  EXPECT_EQ(rotate->GetCurve(), scene.FindComponent("slow_down_curve")) << "the default curve";
  auto* scale = dynamic_cast<ScaleCommand*>(scene.FindScript("scale"));
  // An unknown curve name gives no curve at all. The slow_down_curve default applies only when
  // timeCurve is absent.
  EXPECT_EQ(scale->GetCurve(), nullptr);
  // A scale change axis that is not given reads 0, not the 1 that a node's own scale defaults to.
  EXPECT_EQ(scale->GetChange().x, 0.0f);
  EXPECT_EQ(scale->GetChange().y, 2.0f);
  EXPECT_EQ(dynamic_cast<Fade*>(scene.FindScript("fade"))->GetTargetAlpha(), 0.5f);
  // FadeIn and FadeOut ignore the alpha key. They always aim for 1 and 0, while Fade takes the 0.5
  // it was given.
  EXPECT_EQ(dynamic_cast<Fade*>(scene.FindScript("in"))->GetTargetAlpha(), 1.0f);
  EXPECT_EQ(dynamic_cast<Fade*>(scene.FindScript("out"))->GetTargetAlpha(), 0.0f);
  EXPECT_EQ(dynamic_cast<Sleep*>(scene.FindScript("sleep"))->GetDuration(), 0.25f);
  // Wait resolves its command key to the command object named 'sleep'.
  EXPECT_EQ(dynamic_cast<Wait*>(scene.FindScript("wait"))->GetCommand(), scene.FindScript("sleep"));
  EXPECT_EQ(dynamic_cast<SetVisibility*>(scene.FindScript("hide"))->GetNode(), n);
  EXPECT_FALSE(dynamic_cast<SetVisibility*>(scene.FindScript("hide"))->GetVisibility());
  // Show names a node that does not exist. It is still made, with a null node, and the script
  // reports no error.
  EXPECT_EQ(dynamic_cast<SetVisibility*>(scene.FindScript("show"))->GetNode(), nullptr);
  auto* set = dynamic_cast<SetNode*>(scene.FindScript("set"));
  // Only the keys present set flags. pos and rot are given, so the flags hold position and
  // rotation and not scale.
  EXPECT_EQ(set->GetFlags(), SetNode::kPosition | SetNode::kRotation);
  // timeCurve names a node group, not a curve. The lookup needs a curve, so the command gets null
  // rather than the default.
  EXPECT_EQ(dynamic_cast<Translation*>(scene.FindScript("curve is no curve"))->GetCurve(), nullptr);

  // Run them all through the runner: the one without a node changes nothing.
  for (const char* name : {"set", "show", "hide"}) scene.StartScript(name);
  // A single 0.1 update applies all three. The position and rotation come from 'set', the hiding
  // from 'hide', and the node-less 'show' leaves visibility alone.
  scene.Update(0.1f);
  EXPECT_EQ(n->GetPosition().x, 3.0f);
  EXPECT_EQ(n->GetRotation(), 7.0f);
  EXPECT_FALSE(n->IsVisible());
}

// --- Connections and lookups across scenes -------------------------------------------

TEST(SceneHost, ConnectChildWorksInTheOwnSceneOnlyAndNeverMakesALoop) {
  // 'skin' is another scene whose names this factory can find but must not connect into its own
  // tree.
  Scene skin;
  RunScene(skin, "CreateNodeGroup{ name = 'skin group' } CreateTexture{ name = 'tex' }");
  Scene scene;
  Factory factory(&scene);
  // Once skin is appended, 'skin group' and 'tex' resolve. The connections below check that
  // resolving a name is not enough to connect it.
  factory.AppendScene(&skin);
  CaptureStdout();
  // Every refused connection only prints a message; none raises a Lua error, so the run still
  // returns an empty string. The two calls with missing keys do nothing.
  EXPECT_EQ(factory.RunString("CreateNodeGroup{ name = 'a' } CreateNodeGroup{ name = 'b' }\n"
                              "CreateSprite{ name = 's' }\n"
                              "ConnectChild{ parent = 'root', child = 'a' }\n"
                              "ConnectChild{ parent = 'a', child = 'b' }\n"
                              "ConnectChild{ parent = 'b', child = 's' }\n"
                              "ConnectChild{ parent = 's', child = 'a' }\n"           // not a group
                              "ConnectChild{ parent = 'a', child = 'skin group' }\n"  // another scene's
                              "ConnectChild{ parent = 'a', child = 'tex' }\n"
                              "ConnectChild{ parent = 'b', child = 'a' }\n"        // a loop
                              "ConnectChild{ parent = 'root', child = 'root' }\n"  // a loop
                              "ConnectChild{ parent = 'root', child = 'b' }\n"     // a second parent
                              "ConnectChild{ parent = 'a' }\n"
                              "ConnectChild{ }\n"),
            "");
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("'a' below 'b'"), std::string::npos) << out;
  EXPECT_NE(out.find("'root' below 'root'"), std::string::npos) << out;
  // A child that already has a parent keeps it, and the message names the parent it is already
  // below.
  EXPECT_NE(out.find("Cannot connect 'b' below 'root': it is already below 'a'"), std::string::npos) << out;
  auto* a = scene.FindComponentAs<NodeGroup>("a");
  auto* b = scene.FindComponentAs<NodeGroup>("b");
  // The root keeps only 'a'. Both the root-to-root loop and the second parent for 'b' added
  // nothing.
  ASSERT_EQ(scene.GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(scene.GetRoot()->GetChild(0), a);
  ASSERT_EQ(a->GetChildCount(), 1);
  EXPECT_EQ(a->GetChild(0), b);
  // 'b' keeps 's'. The refused attempt to hang 'a' below 's' left 's' without children.
  EXPECT_EQ(b->GetChildCount(), 1);
  // Update walks the whole tree. With every loop refused, the walk finishes.
  scene.Update(0.1f);  // ends: no loop to walk
}

// 'tex' exists in both appended scenes with different file names, which shows the order in which
// lookups search them.
TEST(SceneHost, NamesAreFoundInTheOwnSceneFirstThenInTheAppendedOnes) {
  Scene shared;
  RunScene(shared,
           "CreateTexture{ name = 'tex', filename = 'shared.tex' } CreateFont{ name = 'font' }\n"
           "CreateNodeGroup{ name = 'node' } StartScript{ name = 'shared script' } EndScript()");
  Scene skin;
  RunScene(skin, "CreateTexture{ name = 'tex', filename = 'skin.tex' } CreateTexture{ name = 'not a node' }");
  Scene scene;
  Factory factory(&scene);
  factory.AppendScene(&skin);
  // Appended scenes are searched in the order they were added: skin before shared. So 'tex'
  // resolves to skin.tex.
  factory.AppendScene(&shared);
  CaptureStdout();
  EXPECT_EQ(factory.RunString("CreateSprite{ name = 'from skin', texture = 'tex' }\n"
                              "CreateText{ name = 'text', font = 'font' }\n"
                              "Move{ name = 'move', node = 'node' }\n"
                              "Move{ name = 'move 2', node = 'not a node' }\n"
                              "Wait{ name = 'wait', command = 'shared script' }\n"
                              "CreateSprite{ name = 'lost', texture = 'nowhere' }\n"
                              "CreateSprite{ name = 'wrong', texture = 'font' }\n"
                              "CreateSprite{ name = 'none' }\n"),
            "");
  // Only the sprite cases print. 'move 2' gets a non-node and 'none' has no texture key; both
  // leave their pointer null without a message.
  EXPECT_EQ(GetCapturedStdout(),
            "Cannot find texture 'nowhere' for sprite 'lost'\n"
            "Component 'font' for sprite 'wrong' is not a texture\n");
  EXPECT_EQ(scene.FindComponentAs<Sprite>("from skin")->GetTexture()->GetFileName(), "skin.tex");
  EXPECT_EQ(scene.FindComponentAs<Text>("text")->GetFont(), shared.FindComponent("font"));
  EXPECT_EQ(dynamic_cast<Translation*>(scene.FindScript("move"))->GetNode(), shared.FindComponent("node"));
  EXPECT_EQ(dynamic_cast<Translation*>(scene.FindScript("move 2"))->GetNode(), nullptr);
  // Wait can resolve a script that lives in an appended scene.
  EXPECT_EQ(dynamic_cast<Wait*>(scene.FindScript("wait"))->GetCommand(), shared.FindScript("shared script"));
  EXPECT_EQ(scene.FindComponentAs<Sprite>("lost")->GetTexture(), nullptr);
  EXPECT_EQ(scene.FindComponentAs<Sprite>("wrong")->GetTexture(), nullptr);

  // A name the own scene holds is found there first.
  factory.RunString(
      "CreateTexture{ name = 'tex', filename = 'own.tex' } CreateSprite{ name = 'own', texture = 'tex' }");
  // The factory's own scene is searched before any appended one, so the new 'tex' wins over
  // skin's.
  EXPECT_EQ(scene.FindComponentAs<Sprite>("own")->GetTexture()->GetFileName(), "own.tex");
}

// Drawing, updating and bounds recurse through groups and scripts; a script
// must not be able to nest them deep enough to exhaust the stack.
TEST(SceneHost, GroupsAndScriptsNestOnlyToABoundedDepth) {
  Scene scene;
  CaptureStdout();
  // The levels are counted with the root as level 1, g0 at 2 and gi at i+2. Connecting the
  // 40-group h chain adds 40 levels below whatever it is hung under. The 200 StartScript calls
  // nest each script inside the one before.
  EXPECT_EQ(RunScene(scene,
                     "CreateNodeGroup{ name = 'g0' } ConnectChild{ parent = 'root', child = 'g0' }\n"
                     "for i = 1, 70 do\n"
                     "  CreateNodeGroup{ name = 'g' .. i }\n"
                     "  ConnectChild{ parent = 'g' .. (i - 1), child = 'g' .. i }\n"
                     "end\n"
                     // a chain built from the bottom up, then hung below a deep group
                     "for i = 1, 40 do CreateNodeGroup{ name = 'h' .. i } end\n"
                     "for i = 2, 40 do ConnectChild{ parent = 'h' .. (i - 1), child = 'h' .. i } end\n"
                     "ConnectChild{ parent = 'g30', child = 'h1' }\n"
                     "ConnectChild{ parent = 'g3', child = 'h1' }\n"
                     "for i = 1, 200 do StartScript{ name = 's' .. i } end\n"
                     "Move{ name = 'innermost' }\n"),
            "");
  const std::string out = GetCapturedStdout();
  // g62 sits at level 64, the bound, so hanging g63 below it would make 65 and is refused. Every
  // later g stays unconnected to the root.
  EXPECT_NE(out.find("Cannot connect 'g63' below 'g62': groups nest at most 64 deep"), std::string::npos);
  // g30 sits at level 32, and the 40-deep h chain below it would reach 72, past 64.
  EXPECT_NE(out.find("Cannot connect 'h1' below 'g30': groups nest at most 64 deep"), std::string::npos);
  // g3 sits at level 5, so the chain reaches 45 and is connected without a message.
  EXPECT_EQ(out.find("'h1' below 'g3':"), std::string::npos) << "that one fits";
  // One line for the file, however many scripts past the bound it starts
  // (200 nested scripts once printed 136 lines).
  EXPECT_NE(out.find("Script 's65' in "), std::string::npos) << out;
  EXPECT_NE(out.find(" is not made: scripts nest at most 64 deep"), std::string::npos) << out;
  // The first and last positions of the phrase are equal only when it occurs exactly once.
  EXPECT_EQ(out.find("scripts nest"), out.rfind("scripts nest")) << out;
  // The g chain through g62 makes the tree exactly as tall as the bound.
  EXPECT_EQ(NodeGroup::Height(scene.GetRoot()), kMaxNodeDepth);
  EXPECT_EQ(scene.FindScript("s65"), nullptr);
  auto* deepest = dynamic_cast<Script*>(scene.FindScript("s64"));
  ASSERT_NE(deepest, nullptr);
  // Every StartScript after s64 was refused, so nesting stayed inside s64 and 'innermost' was
  // added there.
  EXPECT_EQ(Names(deepest->GetCommands()), std::vector<std::string>{"innermost"});

  // The Move has no duration and so reads 0. Three updates are enough for the whole 64-deep nest
  // to finish, and the drawing pass then walks the full depth of groups.
  scene.StartScript("s1");
  for (int i = 0; i < 3; ++i) scene.Update(0.1f);
  EXPECT_FALSE(scene.IsScriptRunning("s1"));
  scene.Draw();
}

// --- Bad scripts ----------------------------------------------------------------------

TEST(SceneHost, BadScriptsGiveTheirErrorAndKeepWhatWasMadeBefore) {
  // Each case runs in a new scene: the error text must contain errorPart, and 'kept' must exist
  // afterwards.
  const struct {
    const char* what;
    const char* script;
    const char* errorPart;  // "" for none
    const char* kept;       // a component made before the error, or null
  } cases[] = {
      {"a runtime error", "CreateNodeGroup{ name = 'made' } local t = nil; t.x = 1 CreateNodeGroup{ name = 'late' }",
       "attempt to index", "made"},
      {"a syntax error", "CreateNodeGroup{ name = 'made' ", "expected", nullptr},
      {"no print", "CreateNodeGroup{ name = 'made' } print('hello')", "print", "made"},
      {"no string library", "CreateNodeGroup{ name = 'made' } local s = string.format('%d', 1)", "string", "made"},
      {"no pairs", "CreateNodeGroup{ name = 'made' } for k in pairs({}) do end", "pairs", "made"},
      {"a loop without end", "CreateNodeGroup{ name = 'made' } while true do end", "too long", "made"},
      {"a precompiled chunk", "\033LuaQ\000\001\004\010\004\010\010", "precompiled", nullptr},
      {"arguments that are no table",
       "CreateSprite('made') CreateSprite() CreateNodeGroup(5) Move(nil) ConnectChild(true) StartScript('x') "
       "Fade(1) FadeIn() Wait('x') CreateText(CreateText) CreateNodeGroup{ name = 'made' }",
       "", "made"},
      {"a script that takes the host's globals",
       "__factory = nil __script = __factory EndScript = nil StartScript{ name = 's' } __script = 1 "
       "Sleep{ name = 'z' } CreateNodeGroup{ name = 'made' }",
       "", "made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    // The precompiled case holds NUL bytes, so strlen would cut it short. Its length is given as
    // 12 instead.
    const std::string error = RunScene(scene, std::string(c.script, c.script[0] == '\033' ? 12 : strlen(c.script)));
    // Cases with an empty errorPart must finish with no error at all.
    if (*c.errorPart) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    if (c.kept) {
      EXPECT_NE(scene.FindComponent(c.kept), nullptr);
    }
    // Only the runtime case writes 'late', after the failing statement. This shows that a run
    // stops at its first error.
    EXPECT_EQ(scene.FindComponent("late"), nullptr);
  }
  // The globals a script replaced never reach the host: the sleep went into its script.
  Scene scene;
  // The script clears and overwrites the globals named __script and __factory inside an open
  // script.
  RunScene(scene, "StartScript{ name = 's' } __script = nil __factory = 4 Sleep{ name = 'z' }");
  // The sleep still lands in 's'. The host keeps its own record of the open script instead of
  // reading those globals back.
  EXPECT_EQ(Names(dynamic_cast<Script*>(scene.FindScript("s"))->GetCommands()), std::vector<std::string>{"z"});
}

// --- The script's budget -----------------------------------------------------------

// Each script run may create only so much: a few hundred bytes of script could
// otherwise make the scene hold gigabytes (a 16 KB string listed 60,000 times
// as a text's lines, or groups with long names made in a loop until the
// script's second ran out). Past a limit the call makes nothing and stops the
// script with an error naming the script, line and what it exceeded; what it
// made before stays, as after any error.
TEST(SceneHost, AScriptIsStoppedAtTheFirstCallPastItsBudget) {
  // A 32 KB string, built without the string library the factory does not open.
  const std::string big = "local big = 'x' for i = 1, 15 do big = big .. big end\n";
  // Each case states the message part expected after "refused: it makes" and the components that
  // must or must not exist on either side of the limit.
  const struct {
    const char* what;
    std::string script;
    std::string reason;
    const char* lastMade;  // the last component the script could make, or null
    const char* refused;   // the one it could not
  } cases[] = {
      {"nodes", "for i = 1, 3000 do CreateSprite{ name = 's' .. i } end", "more than 640 nodes", "s640", "s641"},
      {"node groups", "for i = 1, 600 do CreateNodeGroup{ name = 'g' .. i } end", "more than 208 node groups", "g208",
       "g209"},
      {"text nodes", "for i = 1, 1100 do CreateText{ name = 't' .. i } end", "more than 224 text nodes", "t224",
       "t225"},
      {"lines of text",
       "CreateText{ name = 'fits', text = { 'a' } } local t = {} for i = 1, 96 do t[i] = 'a' end "
       "CreateText{ name = 'over', text = t }",
       "more than 96 lines of text", "fits", "over"},
      {"resources", "for i = 1, 2100 do CreateTexture{ name = 'x' .. i, filename = 'x.tex' } end",
       "more than 520 resources", "x520", "x521"},
      {"bytes of text", big + "CreateNodeGroup{ name = 'short' } CreateNodeGroup{ name = big }",
       "more than 28672 bytes of text", "short", nullptr},
      {"one 16 KB line listed 60,000 times",
       "local s = '0123456789abcdef' for i = 1, 10 do s = s .. s end\n"
       "CreateText{ name = 'one', text = s } local lines = {} for i = 1, 60000 do lines[i] = s end\n"
       "CreateText{ name = 'Swollen', text = lines }",
       "more than 28672 bytes of text", "one", "Swollen"},
      {"file names count too",
       big + "CreateTexture{ name = 'a', filename = 'a.tex' } "
             "CreateFont{ name = 'f', filename = big }",
       "more than 28672 bytes of text", "a", "f"},
      {"groups named 16 KB in a loop",
       "local s = '0123456789abcdef' for i = 1, 10 do s = s .. s end\n"
       "while true do CreateNodeGroup{ name = s } end",
       "more than 28672 bytes of text", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    Factory factory(&scene);
    // The chunk name given here is the path that each error must begin with.
    const std::string error = factory.RunString(c.script, "skins/fuzz/world.lua");
    EXPECT_NE(error.find("skins/fuzz/world.lua:"), std::string::npos) << error;
    // The error names the first limit the failing call crossed. For the 60,000-line case that is
    // the byte limit, even though the line count is also far past 96.
    EXPECT_NE(error.find("refused: it makes " + c.reason), std::string::npos) << error;
    if (c.lastMade) {
      // With 'fits' holding 1 line, 1 + 96 = 97 lines goes past 96. With 'big' at 2^15 = 32768
      // bytes, the name alone goes past 28672, while 'short' was made before it.
      EXPECT_NE(scene.FindComponent(c.lastMade), nullptr);
    }
    if (c.refused) {
      // The refused call makes nothing: no partial component with that name remains.
      EXPECT_EQ(scene.FindComponent(c.refused), nullptr);
    }
    // The plus four leaves room for the root and three curves that every new scene holds.
    EXPECT_LE(scene.GetComponents().size(), kSceneMaxNodes + kSceneMaxResources + 4);
    // The budget stays marked as refused after the run returns.
    EXPECT_TRUE(factory.GetBudget().IsRefused());
  }
  // Commands: every kind counts.
  Scene scene;
  Factory factory(&scene);
  // Each loop pass makes six commands, counting StartScript's script and leaving EndScript out.
  // 552 / 6 = 92 passes fill the limit exactly, and the 93rd pass's first Move is refused.
  const std::string error = factory.RunString(
      "for i = 1, 1000 do Move{ name = 'm' } Fade{ name = 'f' } Sleep{ name = 's' } Hide{ name = 'h' } "
      "StartScript{ name = 'p' } EndScript() end");
  EXPECT_NE(error.find("more than 552 commands"), std::string::npos) << error;
  // The scene ends with exactly the limit's number of commands, with nothing past it.
  EXPECT_EQ(scene.GetCommands().size(), kSceneMaxCommands);
}

TEST(SceneHost, EachScriptRunHasItsOwnBudget) {
  Scene scene;
  Factory factory(&scene);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    // Exactly 640 sprites reach the node limit without crossing it, so there is no error. The
    // count starts again at 0 on each run although the scene holds 1280 sprites by the third.
    EXPECT_EQ(factory.RunString("for i = 1, 640 do CreateSprite{ name = 'n' } end"), "");
    EXPECT_EQ(factory.GetBudget().Spent(kSceneNodes), kSceneMaxNodes);
  }
}

TEST(SceneHost, ScriptResourcesRunAsTextAndMissingOnesAreSkipped) {
  Scene skin;
  // The scene owns the resource, and the returned pointer lets the test give it its data.
  auto* data = skin.Add(std::make_unique<UserDataResource>("scripts/title.lua"));
  const char text[] = "CreateNodeGroup{ name = 'from buffer' }\0CreateNodeGroup{ name = 'after nul' }";
  // sizeof text - 1 drops only the closing terminator, so the NUL in the middle stays in the data.
  data->SetData(reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  skin.Add(std::make_unique<UserDataResource>("scripts/empty.lua"));

  // Names are tried in order. The missing one is skipped, the empty one makes nothing, and
  // title.lua runs against the appended skin.
  auto scene = BuildSceneFromScripts({"scripts/missing.lua", "scripts/empty.lua", "scripts/title.lua"}, {&skin});
  EXPECT_NE(scene->FindComponent("from buffer"), nullptr);
  EXPECT_EQ(scene->FindComponent("after nul"), nullptr) << "the text ends at its first NUL";

  Factory factory(scene.get());
  // Script resources are looked up only in the scenes appended to this factory, so the lookup
  // fails before skin is appended.
  EXPECT_FALSE(factory.RunScriptResource("scripts/title.lua")) << "not in this factory's scenes";
  factory.AppendScene(&skin);
  std::string error = "unchanged";
  // On success the error out-parameter is overwritten with an empty string.
  EXPECT_TRUE(factory.RunScriptResource("scripts/title.lua", &error));
  EXPECT_EQ(error, "");
  // A null buffer runs nothing and gives no error.
  EXPECT_EQ(factory.RunBuffer(nullptr), "");
}

// --- Destruction ----------------------------------------------------------------------

struct LoggedCommand : Command {
  // Logs its stop and deletion. It neither blocks nor finishes, so a started copy keeps running
  // until the scene is destroyed.
  LoggedCommand(std::string name, std::vector<std::string>* log) : Command(std::move(name)), log(log) {}
  ~LoggedCommand() override { log->push_back("delete " + GetName()); }
  void Stop() override {
    log->push_back("stop " + GetName());
    Command::Stop();
  }
  bool IsBlocking() const override { return false; }
  bool IsFinished() const override { return false; }
  // The log is borrowed from the test and must outlive the command.
  std::vector<std::string>* log;
};

// Logs its unload and deletion, so the test can check where unloading falls among the deletions.
struct LoggedResource : Resource {
  LoggedResource(std::string name, std::vector<std::string>* log) : Resource(std::move(name)), log(log) {}
  ~LoggedResource() override { log->push_back("delete " + GetName()); }
  int Load(LoadRequestList*) override { return 0; }
  void Unload() override { log->push_back("unload " + GetName()); }
  std::vector<std::string>* log;
};

TEST(SceneHost, DestructionStopsThenDeletesCommandsThenUnloadsThenDeletesComponents) {
  std::vector<std::string> log;
  {
    Scene scene;
    scene.Add(std::make_unique<LoggedResource>("r1", &log));
    scene.AddCommand(std::make_unique<LoggedCommand>("c1", &log));
    scene.AddCommand(std::make_unique<LoggedCommand>("c2", &log));
    scene.Add(std::make_unique<LoggedResource>("r2", &log));
    scene.StartScript("c2");
    scene.Update(0.1f);
  }
  // Only c2 was started, so only c2 is stopped; c1 gets no stop. Commands are deleted in the order
  // they were added. All resources are unloaded before any is deleted, each step in order of
  // addition.
  EXPECT_EQ(log, (std::vector<std::string>{"stop c2", "delete c1", "delete c2", "unload r1", "unload r2", "delete r1",
                                           "delete r2"}));
}

// --- Localisation -----------------------------------------------------------------------

TEST(SceneHost, TextNodesShowTheCurrentLanguagesStrings) {
  testing_support::TempDir dir;
  // Rooting the file system at the temporary folder lets InitStrings read the string files written
  // below.
  jynDisk::InitFileSystemAt(dir.path());
  string_tool::StringSource source;
  std::string error;
  // The source is tab-separated: an id, a key, then one column per language. English and Russian
  // give each key two strings.
  ASSERT_TRUE(
      string_tool::ParseSource("id\tkey\tEnglish\tRussian\n"
                               "0\tHELLO\thello\tпривет\n"
                               "1\tWORLD\tworld\tмир\n",
                               source, error))
      << error;
  ASSERT_TRUE(string_tool::WriteStringFiles(source, dir.path(), error)) << error;
  // InitStrings must come after the files are written, because it loads them. The expectations
  // below show that Russian is the language in use.
  InitStrings();

  Scene scene;
  RunScene(scene,
           "CreateText{ name = 'one', text = 'HELLO' }\n"
           "CreateText{ name = 'two', text = { 'HELLO', 'UNKNOWN', 'WORLD' } }\n"
           "CreateText{ name = 'plain', text = 'Not a key' }\n"
           "CreateText{ name = 'none' }\n");
  scene.FindComponentAs<Text>("none")->SetText("WORLD");
  // The pass runs once over every text node in the scene.
  LocaliseTextNodes(scene);
  EXPECT_EQ(scene.FindComponentAs<Text>("one")->GetText(), "привет");
  // Each line that is a key becomes its string. An unknown key is kept as it is, and the lines are
  // joined with one space.
  EXPECT_EQ(scene.FindComponentAs<Text>("two")->GetText(), "привет UNKNOWN мир");
  // Text that matches no key is left unchanged.
  EXPECT_EQ(scene.FindComponentAs<Text>("plain")->GetText(), "Not a key");
  EXPECT_EQ(scene.FindComponentAs<Text>("none")->GetText(), "мир") << "no lines: the text is its own key";
  ShutdownStrings();
  jynDisk::ShutdownFileSystem();
}

// The localised texts of one scene are bounded too: a key whose string is
// long, listed on many lines, would join into one huge text.
TEST(SceneHost, LocalisedTextsPastTheirBudgetAreLeftAsTheyAreWithOneMessage) {
  testing_support::TempDir dir;
  jynDisk::InitFileSystemAt(dir.path());
  string_tool::StringSource source;
  std::string error;
  // 1000 bytes, so two lines joined with one space make 2001 bytes.
  const std::string longString(1000, 'z');
  ASSERT_TRUE(
      string_tool::ParseSource("id\tkey\tEnglish\tRussian\n"
                               "0\tHELLO\thello\tпривет\n"
                               "1\tLONG\tlong\t" +
                                   longString + "\n",
                               source, error))
      << error;
  ASSERT_TRUE(string_tool::WriteStringFiles(source, dir.path(), error)) << error;
  InitStrings();

  Scene scene;
  // Two lines of the long key make 2,001 bytes: the first text fits, the second not.
  EXPECT_EQ(RunScene(scene,
                     "local t = { 'LONG', 'LONG' }\n"
                     "CreateText{ name = 'fits', text = t }\n"
                     "CreateText{ name = 'over', text = t }\n"
                     "CreateText{ name = 'small', text = 'HELLO' }\n"),
            "");
  CaptureStdout();
  // The path given here starts the single refusal message, and nothing else is printed.
  LocaliseTextNodes(scene, "scripts/long.lua");
  EXPECT_EQ(GetCapturedStdout(), "scripts/long.lua refused: it makes more than 2048 bytes of localised text\n");
  // 'fits' gets the full 1000 + 1 + 1000 bytes. A second copy would bring the total to 4002, past
  // the 2048-byte bound.
  EXPECT_EQ(scene.FindComponentAs<Text>("fits")->GetText().size(), 2 * 1000 + 1u);
  EXPECT_EQ(scene.FindComponentAs<Text>("over")->GetText(), "") << "never built";
  EXPECT_EQ(scene.FindComponentAs<Text>("small")->GetText(), "") << "after the refusal nothing more is localised";
  ShutdownStrings();
  jynDisk::ShutdownFileSystem();
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's own scene scripts, each run as the game runs it (a screen's
// after the shared screen script), stay well inside the budget the limits
// were picked for (about 8x their largest need).
TEST(SceneHost, TheGamesOwnScriptsFitTheirBudgetEightTimesOver) {
  namespace fs = std::filesystem;
  // LYRVAN_STAGE_DIR comes from the build. Every .lua file below the skins folder is measured.
  const fs::path skins = fs::path(LYRVAN_STAGE_DIR) / "frontend" / "skins";
  const fs::path screens = skins / "shared" / "scripts";
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(skins))
    if (entry.is_regular_file() && entry.path().extension() == ".lua") scripts.push_back(entry.path());
  // Requiring more than ten scripts keeps an empty or wrong folder from passing with nothing
  // measured.
  ASSERT_GT(scripts.size(), 10u);
  const std::string shared = FileText(screens / "shared.lua");
  // The game's own strings, for the localised texts.
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  InitStrings();
  uint64_t mostLocalised = 0;
  const uint64_t limits[] = {kSceneMaxNodes,     kSceneMaxGroups,   kSceneMaxTexts,    kSceneMaxTextLines,
                             kSceneMaxResources, kSceneMaxCommands, kSceneMaxTextBytes};
  uint64_t most[std::size(limits)] = {};
  for (const fs::path& path : scripts) {
    Scene scene;
    Factory factory(&scene);
    // Output is captured and thrown away for each script, so messages about names held in other
    // scenes do not fill the log.
    CaptureStdout();  // names of the skins' scenes are not found here
    // Scripts that sit directly in the shared scripts folder run after shared.lua in the same
    // factory. They spend one budget between them, as they would in the game.
    if (path.parent_path() == screens) {
      EXPECT_EQ(factory.RunString(shared, "shared.lua"), "");
    }
    // The file name is used as the chunk name, so an error points at the script.
    const std::string error = factory.RunString(FileText(path), path.filename().string().c_str());
    GetCapturedStdout();
    EXPECT_EQ(error, "") << path;
    // Spent is indexed by each limit's position in the limits array, and the largest use seen in
    // any script is kept for each.
    for (size_t i = 0; i < std::size(limits); ++i) most[i] = std::max(most[i], factory.GetBudget().Spent(i));
    uint64_t localised = 0;
    for (const auto& component : scene.GetComponents())
      if (const auto* text = dynamic_cast<const Text*>(component.get()))
        localised += LocalisedTextSize(text->GetText(), text->GetLines());
    mostLocalised = std::max(mostLocalised, localised);
  }
  ShutdownStrings();
  jynDisk::ShutdownFileSystem();
  EXPECT_GT(mostLocalised, 0u);
  // The largest localised total, times six, must fit within the localised bound.
  EXPECT_LE(mostLocalised * 6, kSceneMaxLocalisedBytes) << "the game's own screens localise " << mostLocalised;
  for (size_t i = 0; i < std::size(limits); ++i) {
    SCOPED_TRACE(i);
    // A zero would mean the scripts never touched that limit, so the margin check after it would
    // prove nothing.
    EXPECT_GT(most[i], 0u);
    // Each measured need, times six, must fit within its limit.
    EXPECT_LE(most[i] * 6, limits[i]) << "the game's own scripts need " << most[i];
  }
}

}  // namespace
