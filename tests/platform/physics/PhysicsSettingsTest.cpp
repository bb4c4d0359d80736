#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Physics;
using namespace Platform::Physics::Testing;

TEST(PhysicsSettingsTest, ProjectFileNamesTheGameLayersAndTheirMatrix) {
    PhysicsSettings s;
    std::string error;
    ASSERT_TRUE(PhysicsSettings::LoadFile(ProjectFile("content/project/physics.json"), s, error)) << error;
    EXPECT_EQ(s.LayerName(0), "Default");
    EXPECT_EQ(s.LayerName(5), "UI");
    EXPECT_EQ(s.LayerName(13), "CollidingWithPlayer");
    EXPECT_EQ(s.LayerName(14), "NotCollidingWithPlayer");
    EXPECT_EQ(s.LayerName(15), "Activation");
    const int ground = s.NameToLayer("Ground"), player = s.NameToLayer("Player");
    ASSERT_GE(ground, 0);
    ASSERT_GE(player, 0);
    // Broken pieces: first with the player and the world, then with the world only.
    EXPECT_TRUE(s.Interact(13, player));
    EXPECT_TRUE(s.Interact(13, ground));
    EXPECT_FALSE(s.Interact(14, player));
    EXPECT_TRUE(s.Interact(14, ground));
    // A waiting trigger reacts to characters, not to the level it stands on.
    EXPECT_TRUE(s.Interact(15, player));
    EXPECT_FALSE(s.Interact(15, ground));
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b)
            ASSERT_EQ(s.Interact(a, b), s.Interact(b, a)) << a << " " << b;
    EXPECT_EQ(s.GetMask({"Ground", "Player", "NoSuchLayer"}), MaskOf(ground) | MaskOf(player));
}

TEST(PhysicsSettingsTest, BadFilesAreReportedWithFileAndPlace) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"{ \"layers\": ", "test.json: not valid JSON"},
        {"[1, 2]", "test.json: expected an object at the top"},
        {R"({"layer": {}})", "test.json: layer: unknown entry"},
        {R"({"gravity": [0, "down", 0]})", "test.json: gravity[1]: expected a number"},
        {R"({"gravity": [0, -9.81]})", "test.json: gravity: expected three numbers"},
        {R"({"layers": {"32": "Far"}})", "test.json: layers.\"32\": layer numbers are 0..31"},
        {R"({"layers": {"x1": "Odd"}})", "test.json: layers.\"x1\": layer numbers are 0..31"},
        {R"({"layers": {"3": ""}})", "test.json: layers.\"3\": expected a non-empty name"},
        {R"({"layers": {"3": "Twice", "4": "Twice"}})", "layers.\"4\": name \"Twice\" is already layer 3"},
        {R"({"ignore": {"Nope": ["Default"]}})", "test.json: ignore.\"Nope\": no layer is named \"Nope\""},
        {R"({"ignore": {"Default": ["UI", 7]}})", "test.json: ignore.\"Default\"[1]: expected a layer name"},
        {R"({"ignore": {"Default": "UI"}})", "test.json: ignore.\"Default\": expected a list of layer names"},
    };
    for (const Case& c : cases) {
        PhysicsSettings s;
        s.SetLayerName(9, "Kept");
        std::string error;
        EXPECT_FALSE(PhysicsSettings::Parse(c.text, "test.json", s, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
        EXPECT_EQ(s.LayerName(9), "Kept") << "a failed parse leaves the settings alone";
    }
}

TEST(PhysicsSettingsTest, WorldLogsAFileThatDoesNotLoadAndKeepsItsSettings) {
    PhysicsScene scene;
    PhysicsSettings custom;
    custom.SetLayerName(7, "Custom");
    scene.world.ApplySettings(custom);
    EXPECT_FALSE(scene.world.LoadSettings("/nonexistent/physics.json"));
    EXPECT_EQ(scene.rt.Errors("/nonexistent/physics.json: cannot be read"), 1u) << scene.rt.LogText();
    EXPECT_EQ(scene.world.NameToLayer("Custom"), 7);
}
