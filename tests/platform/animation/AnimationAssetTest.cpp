// Clips and state machines as content makers write them: the pose a clip gives at a moment, and
// the messages for files that are wrong.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "AnimationFixture.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationControllerAsset.h"

namespace {

// One moment of the clip with the pose expected of the four objects at that time.
struct PoseCase {
    float time;  // seconds into the clip, reached in one frame
    glm::vec3 position;
    float armYaw;  // degrees
    float handScale;
    bool lampOn;
};

// Joins the world of the animation fixture with a parameter, so each moment runs on freshly
// created objects.
class PoseTest : public AnimationFixture, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseTest, TracksMoveTheObjectAndItsDescendants) {
    // Position blends, rotation blends as angles, the hand's scale steps, the lamp switches.
    SceneObject& body = Create("Body");
    // Tracks find their targets by path below the object with the controller, so these names and
    // this nesting must match the clip file.
    SceneObject& arm = Create("Arm", &body);
    SceneObject& hand = Create("Hand", &arm);
    SceneObject& lamp = Create("Lamp", &hand);
    AddController(body, "Animations/Posed");
    const PoseCase c = GetParam();
    // A single frame carries the whole time, so the pose must follow from the clip time alone and
    // not from frames played before it.
    Step(1, c.time);

    EXPECT_NEAR(glm::distance(body.LocalPosition(), c.position), 0.0f, 1e-4f);
    const glm::quat expected = Euler::ToQuat({0.0f, c.armYaw, 0.0f});
    // The dot product of two equal rotations is 1 or -1, since q and -q turn an object the same
    // way; hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(arm.LocalRotation(), expected)), 1.0f, 1e-5f);
    // Compared exactly, because a stepped track holds a key's value and does not blend towards the
    // next.
    EXPECT_EQ(hand.LocalScale(), glm::vec3(c.handScale));
    EXPECT_EQ(lamp.ActiveSelf(), c.lampOn);
}

INSTANTIATE_TEST_SUITE_P(Moments, PoseTest,
                         ::testing::Values(PoseCase{0.25f, {2.5f, 0, 0}, 22.5f, 1.0f, false},
                                           PoseCase{0.75f, {7.5f, 0, 0}, 67.5f, 1.0f, false},
                                           PoseCase{1.25f, {10, 5, 0}, 112.5f, 2.0f, false},
                                           PoseCase{1.75f, {10, 15, 0}, 157.5f, 2.0f, true},
                                           // past the end of a clip that does not loop
                                           PoseCase{2.5f, {10, 20, 0}, 180.0f, 2.0f, true}));

class AnimationAssetTest : public AnimationFixture {};

TEST_F(AnimationAssetTest, ALoopingClipWrapsItsPose) {
    // The idle sway: roll 0 -> 5 -> 0 degrees over 1 s, again and again.
    SceneObject& weapon = Create("Weapon");
    // The controller sits on the parent, but it is this child that sways.
    SceneObject& model = Create("Model", &weapon);
    AddController(weapon, "Animations/TestWeapon");
    // After two full rounds, 2.25 s is 0.25 s into the loop, halfway up to 5 degrees, which gives
    // the 2.5 below.
    Step(1, 2.25f);
    const glm::quat expected = Euler::ToQuat({0.0f, 0.0f, 2.5f});
    // The tolerance is tight because the angles are small: a clip stopped at roll 0 would still
    // give a dot product of about 0.9998, which must fail.
    EXPECT_NEAR(std::abs(glm::dot(model.LocalRotation(), expected)), 1.0f, 1e-6f);
}

TEST_F(AnimationAssetTest, EventsAreKeptInTimeOrderAndTheLengthDefaultsToTheLastMoment) {
    std::string error;
    // The text states no length and lists its events out of order. The last moment is the scale
    // key at 0.8, later than the events at 0.5, so keys count towards the length as well.
    auto clip = AnimationClip::Parse(R"({
        "tracks": [ { "property": "scale", "keys": [ { "time": 0.8, "value": [1, 1, 1] } ] } ],
        "events": [ { "time": 0.5, "operation": "B", "argument": 1.5 },
                    { "time": 0.2, "operation": "A", "argument": "left" },
                    { "time": 0.5, "operation": "C", "argument": true } ] })",
                                     "Animations/Inline", &error);
    // Stops the test on a refused clip, since the lines below use the pointer; the message then
    // shows the reason.
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_FLOAT_EQ(clip->Length(), 0.8f);
    ASSERT_EQ(clip->Events().size(), 3u);
    EXPECT_EQ(clip->Events()[0].operation, "A");
    // std::get throws when the variant holds another type, so this checks that a JSON string
    // arrives as a string. The number and the boolean below are checked the same way.
    EXPECT_EQ(std::get<std::string>(clip->Events()[0].argument), "left");
    EXPECT_EQ(clip->Events()[1].operation, "B");  // ties keep the file's order
    EXPECT_FLOAT_EQ(std::get<float>(clip->Events()[1].argument), 1.5f);
    EXPECT_EQ(clip->Events()[2].operation, "C");
    EXPECT_TRUE(std::get<bool>(clip->Events()[2].argument));
}

// One faulty text with the complaint expected for it, used for clips and for controllers.
struct BadAsset {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must be
    // unique within its suite.
    const char* name;
    const char* text;
    // Searched for inside the full message, so the wording around it can change without breaking
    // the test.
    const char* message;  // a fragment of the error
};

class BadClipTest : public AnimationFixture, public ::testing::WithParamInterface<BadAsset> {};

// A refusal has two halves: no clip comes back, and the error text is filled in for the content
// maker.
TEST_P(BadClipTest, IsRefusedWithAMessageThatSaysWhatIsWrong) {
    std::string error;
    EXPECT_EQ(AnimationClip::Parse(GetParam().text, "Animations/Bad", &error), nullptr);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Places in the messages count from zero, so tracks[0].keys[0] is the first key of the first
// track. The misspelt 'lenght' is the input under test and must stay as it is. In EventAfterTheEnd
// the stated length of 0.5 makes the event at 0.7 an error; with no length given, the last moment
// would set it.
INSTANTIATE_TEST_SUITE_P(
    Clips, BadClipTest,
    ::testing::Values(
        BadAsset{"NotJson", "{ \"length\": ", "not valid JSON"},
        BadAsset{"UnknownMember", R"({ "lenght": 1 })", "unknown member 'lenght'"},
        BadAsset{
            "UnknownProperty",
            R"({ "tracks": [ { "property": "color", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ] })",
            "tracks[0]: property must be"},
        BadAsset{
            "ShortVector",
            R"({ "tracks": [ { "property": "position", "keys": [ { "time": 0, "value": [1, 1] } ] } ] })",
            "tracks[0].keys[0]: value must be [x, y, z]"},
        BadAsset{
            "ActiveNotBool",
            R"({ "tracks": [ { "property": "active", "keys": [ { "time": 0, "value": 1 } ] } ] })",
            "true or false"},
        BadAsset{"NoKeys", R"({ "tracks": [ { "property": "scale", "keys": [] } ] })",
                 "at least one key"},
        BadAsset{
            "Interpolation",
            R"({ "tracks": [ { "property": "scale", "interpolation": "cubic", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ] })",
            "interpolation must be"},
        BadAsset{
            "PathOutside",
            R"({ "tracks": [ { "path": "../Other", "property": "scale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ] })",
            "path must name the object or one of its descendants"},
        BadAsset{"NegativeTime", R"({ "events": [ { "time": -1, "operation": "A" } ] })",
                 "events[0]: time must be"},
        BadAsset{"EventAfterTheEnd",
                 R"({ "length": 0.5, "events": [ { "time": 0.7, "operation": "Late" } ] })",
                 "'Late' at 0.7"},
        BadAsset{"ArgumentNotPlain",
                 R"({ "events": [ { "time": 0, "operation": "A", "argument": [1] } ] })",
                 "one plain value"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own, although the parameter type is shared, because GoogleTest ties the list of
// cases to the fixture and these texts go to another parser.
class BadControllerTest : public AnimationFixture,
                          public ::testing::WithParamInterface<BadAsset> {};

TEST_P(BadControllerTest, IsRefusedWithAMessageThatSaysWhatIsWrong) {
    std::string error;
    // The same contract as for clips: a null result together with a message that can be shown.
    EXPECT_EQ(AnimationControllerAsset::Parse(GetParam().text, "Animations/Bad", &error), nullptr);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Many of these texts are well formed but refer to something that does not fit: a state, parameter
// or clip that does not exist, or a parameter of the wrong type. Clips are looked up during
// parsing, so a missing one is refused here and not when the state is first played.
// ConditionOnNothing has a transition without "from", yet the complaint is about its condition, so
// leaving "from" out is not what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BadControllerTest,
    ::testing::Values(
        BadAsset{"NoStates", R"({ "states": [] })", "at least one state"},
        BadAsset{"UnknownMember", R"({ "states": [ { "name": "A" } ], "layers": 2 })",
                 "unknown member 'layers'"},
        BadAsset{"SecondStateOfAName", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })",
                 "states[1]: a second state named 'A'"},
        BadAsset{"ParameterType", R"({ "parameters": [ { "name": "P", "type": "int" } ],
                                       "states": [ { "name": "A" } ] })",
                 "type must be"},
        BadAsset{"DefaultStateUnknown", R"({ "states": [ { "name": "A" } ], "defaultState": "B" })",
                 "defaultState must name a state"},
        BadAsset{"ClipMissing",
                 R"({ "states": [ { "name": "A", "clip": "Animations/Nowhere" } ] })",
                 "the clip Animations/Nowhere does not load"},
        BadAsset{"SpeedParameterNotFloat",
                 R"({ "parameters": [ { "name": "Fast", "type": "bool" } ],
                      "states": [ { "name": "A", "speedParameter": "Fast" } ] })",
                 "speedParameter must name a float parameter"},
        BadAsset{
            "TransitionToNowhere",
            R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B" } ] })",
            "transitions[0]: to must name a state"},
        BadAsset{"ConditionOnNothing",
                 R"({ "states": [ { "name": "A" } ],
                      "transitions": [ { "to": "A", "conditions": [ { "parameter": "X", "is": "true" } ] } ] })",
                 "conditions[0]: parameter must name a parameter"},
        BadAsset{
            "BoolComparedAsFloat",
            R"({ "parameters": [ { "name": "B", "type": "bool" } ], "states": [ { "name": "A" } ],
                      "transitions": [ { "to": "A", "conditions": [ { "parameter": "B", "is": "greater", "value": 1 } ] } ] })",
            "a bool is tested with"},
        BadAsset{
            "FloatWithoutValue",
            R"({ "parameters": [ { "name": "F", "type": "float" } ], "states": [ { "name": "A" } ],
                      "transitions": [ { "to": "A", "conditions": [ { "parameter": "F", "is": "less" } ] } ] })",
            "a float is tested with"},
        BadAsset{
            "NegativeExitTime",
            R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "exitTime": -1 } ] })",
            "exitTime must be"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
