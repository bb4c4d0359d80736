#include "platform/assets/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "tests/platform/assets/FixtureTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Assets;
using Platform::Testing::TempDir;
using Platform::Testing::TestRuntime;

namespace {

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        Fixture::RegisterTypes(types);
        Log::SetConsoleEnabled(std::getenv("KETCH_TEST_LOG") != nullptr);
        Log::StartCapture();
    }
    ~ContentTest() override { Log::StopCapture(); }

    std::string AllMessages(const ContentLibrary& lib) const {
        std::string out;
        for (auto& p : lib.Problems())
            out += p.Message() + "\n";
        return out;
    }

    TempDir dir;
    TypeRegistry types;
};

TEST_F(ContentTest, DanglingReferenceNamesFileObjectAndField) {
    dir.Write("templates/enemy.json", R"({"name": "Enemy",
        "components": [{"type": "Health", "Head": {"ref": "Body/Hed"}}],
        "children": [{"name": "Body", "children": [{"name": "Head"}]}]})");
    ContentLibrary lib(dir.Path(), types);
    EXPECT_EQ(lib.LoadTemplate("templates/enemy.json"), nullptr);
    ASSERT_EQ(lib.Problems().size(), 1u) << AllMessages(lib);
    const std::string message = lib.Problems()[0].Message();
    EXPECT_EQ(message,
              "templates/enemy.json: object 'Enemy', component 'Fixture::Health', field 'Head': dangling "
              "reference 'Body/Hed': 'Body' has no child named 'Hed'");
    EXPECT_EQ(Log::CountCaptured(LogLevel::Error, message), 1u);
    // Failures are cached: asking again reports nothing new about the file itself.
    EXPECT_EQ(lib.LoadTemplate("templates/enemy.json"), nullptr);
    EXPECT_EQ(Log::CountCaptured(LogLevel::Error, "dangling"), 1u);
}

TEST_F(ContentTest, ProblemsNameWhatIsWrongAndWhere) {
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Files;
        const char* Load; // template path, or a config path for files under configs/
        const char* Message;
    };
    const char* health = R"({"components": [{"type": "Health", %s}], "children": [{"name": "Body"}]})";
    auto withHealth = [&](const char* fields) {
        static std::vector<std::string> keep;
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, health, fields);
        keep.emplace_back(buffer);
        return keep.back().c_str();
    };
    const std::vector<Case> cases = {
        {"unknown type",
         {{"templates/t.json", R"({"components": [{"type": "Nope"}]})"}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Nope', field 'components[0]': unknown type 'Nope'"},
        {"unknown field",
         {{"templates/t.json", withHealth(R"("Maxx": 1)")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Maxx': Fixture::Health has no "
         "such field"},
        {"wrong kind",
         {{"templates/t.json", withHealth(R"("Max": "lots")")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Max': expected an integer, got "
         "the string "
         "\"lots\""},
        {"missing template",
         {{"templates/t.json", withHealth(R"("Bullet": {"template": "templates/missing.json"})")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Bullet': template "
         "'templates/missing.json' does not exist"},
        {"missing asset",
         {{"templates/t.json", withHealth(R"("Config": {"asset": "configs/none.json"})")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Config': asset "
         "'configs/none.json' does "
         "not exist"},
        {"reference to a missing component",
         {{"templates/t.json", withHealth(R"("Gun": {"ref": "Body"})")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Gun': reference 'Body': the "
         "object has no "
         "Fixture::Weapon"},
        {"path outside the content root",
         {{"templates/t.json", withHealth(R"("Bullet": {"template": "../secret.json"})")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Bullet': path '../secret.json' "
         "must not "
         "have empty, '.' or '..' parts"},
        {"config where a template belongs",
         {{"configs/game.json", R"({"type": "GameConfig"})"},
          {"templates/t.json", withHealth(R"("Bullet": {"template": "configs/game.json"})")}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Bullet': 'configs/game.json' is "
         "a config "
         "asset, not a template"},
        {"ambiguous reference",
         {{"templates/t.json",
           R"({"components": [{"type": "Health", "Head": {"ref": "Body"}}], "children": [{"name": "Body"}, {"name": "Body"}]})"}},
         "templates/t.json",
         "templates/t.json: object 't', component 'Fixture::Health', field 'Head': reference 'Body' is "
         "ambiguous: the "
         "root has two children named 'Body'"},
        {"bad JSON",
         {{"templates/t.json", "{\n  \"name\": \"t\",\n  \"children\": [\n}\n"}},
         "templates/t.json",
         "templates/t.json:4:1: bad JSON: syntax error while parsing value - unexpected '}'; expected '[', "
         "'{', or a "
         "literal"},
        {"layer out of range",
         {{"templates/t.json", R"({"layer": 40})"}},
         "templates/t.json",
         "templates/t.json: object 't', field 'layer': a layer is 0..31, got 40"},
        {"misspelt object key",
         {{"templates/t.json", R"({"children": [{"name": "A", "actve": false}]})"}},
         "templates/t.json",
         "templates/t.json: object 't/A', field 'actve': unknown key; an object has name, active, layer, "
         "transform, "
         "components, children or template"},
        {"template that contains itself",
         {{"templates/t.json", R"({"children": [{"template": "templates/t.json"}]})"}},
         "templates/t.json",
         "templates/t.json: object 't/Object', field 'template': template 'templates/t.json' would contain "
         "itself"},
        {"component type used as a config asset",
         {{"configs/c.json", R"({"type": "Health"})"}},
         "configs/c.json",
         "configs/c.json: field 'type': Fixture::Health is not a config asset type"},
        {"template without the required root component",
         {{"configs/c.json", R"({"type": "GameConfig", "Player": {"template": "templates/p.json"}})"},
          {"templates/p.json", R"({"name": "P"})"}},
         "configs/c.json",
         "configs/c.json: field 'Player': template 'templates/p.json' has no Fixture::Health on its root"},
        {"config assets in a cycle",
         {{"configs/a.json", R"({"type": "GameConfig", "Next": {"asset": "configs/b.json"}})"},
          {"configs/b.json", R"({"type": "GameConfig", "Next": {"asset": "configs/a.json"}})"}},
         "configs/a.json",
         "configs/b.json: field 'Next': config assets refer to each other in a cycle: configs/a.json -> "
         "configs/b.json -> configs/a.json"},
        {"missing file asked for directly",
         {},
         "configs/gone.json",
         "configs/gone.json: asset 'configs/gone.json' does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir root;
        for (auto& [path, text] : c.Files)
            root.Write(path, text);
        ContentLibrary lib(root.Path(), types);
        bool loaded = std::string(c.Load).starts_with("configs/") ? lib.LoadConfigAsset(c.Load) != nullptr
                                                                  : lib.LoadTemplate(c.Load) != nullptr;
        EXPECT_FALSE(loaded);
        ASSERT_FALSE(lib.Problems().empty());
        EXPECT_EQ(lib.Problems()[0].Message(), c.Message) << AllMessages(lib);
        EXPECT_GE(Log::CountCaptured(LogLevel::Error, c.Message), 1u);
    }
}

TEST_F(ContentTest, InstantiationRemapsReferencesIntoTheCopy) {
    dir.Write("templates/enemy.json", R"({
        "name": "Enemy", "layer": 3,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "components": [{"type": "Health", "Max": 7, "Head": {"ref": "Body/Head"}, "Gun": {"ref": "Body/Arm"},
                        "Parts": [{"ref": ""}, {"ref": "Body"}, null],
                        "Bullet": {"template": "templates/bullet.json"}, "Config": {"asset": "configs/game.json"}}],
        "children": [{"name": "Body", "children": [
            {"name": "Head", "active": false},
            {"name": "Arm", "components": [{"type": "Fixture::Weapon", "enabled": false, "Rate": 2.5,
                                            "Owner": {"ref": ""}}]}]}]})");
    dir.Write("templates/bullet.json", R"({"name": "Bullet"})");
    dir.Write("configs/game.json", R"({"type": "GameConfig", "Reward": 70})");

    TestRuntime rt;
    ContentLibrary lib(dir.Path(), types);
    auto enemy = lib.LoadTemplate("templates/enemy.json");
    ASSERT_NE(enemy, nullptr) << AllMessages(lib);
    EXPECT_EQ(enemy->TemplateName(), "Enemy");
    Engine& engine = rt.GetEngine();
    SceneObject& holder = rt.Create("Holder");

    SceneObject& a = enemy->Instantiate(engine, nullptr);
    SceneObject& b = enemy->Instantiate(engine, &holder.GetTransform());
    EXPECT_EQ(b.GetTransform().Parent(), &holder.GetTransform());

    for (SceneObject* copy : {&a, &b}) {
        SCOPED_TRACE(copy == &a ? "first copy" : "second copy");
        auto* health = copy->GetComponent<Fixture::Health>();
        ASSERT_NE(health, nullptr);
        SceneObject& head = copy->GetTransform().Find("Body/Head")->Object();
        SceneObject& arm = copy->GetTransform().Find("Body/Arm")->Object();
        EXPECT_EQ(health->Max, 7);
        EXPECT_EQ(health->Head.Get(), &head);
        EXPECT_EQ(health->Gun.Get(), arm.GetComponent<Fixture::Weapon>());
        EXPECT_EQ(health->Gun->Owner.Get(), health);
        ASSERT_EQ(health->Parts.size(), 3u);
        EXPECT_EQ(health->Parts[0].Get(), copy);
        EXPECT_EQ(health->Parts[1].Get(), &copy->GetTransform().Find("Body")->Object());
        EXPECT_FALSE(health->Parts[2]);
        // Lifecycle ran after the whole copy existed, references included.
        EXPECT_TRUE(health->SawHead);
        EXPECT_EQ(health->SawChildren, 1u);
        EXPECT_FALSE(head.ActiveSelf());
        EXPECT_FALSE(health->Gun->Enabled());
        EXPECT_FLOAT_EQ(health->Gun->Rate, 2.5f);
        EXPECT_EQ(copy->Layer(), 3);
        EXPECT_NEAR(glm::distance(copy->GetTransform().LocalPosition(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(copy->GetTransform().LocalScale(), Vec3(2)), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(copy->GetTransform().LocalRotation() * kForward, kRight), 0.0f, 1e-5f);
        // Assets and templates are shared, not copied.
        EXPECT_EQ(health->Config.Get(), lib.LoadConfig<Fixture::GameConfig>("configs/game.json").get());
        EXPECT_EQ(health->Config->Reward, 70);
        EXPECT_EQ(health->Config->AssetName(), "game");
        EXPECT_EQ(health->Bullet.Get(), lib.LoadTemplate("templates/bullet.json").get());
    }
    EXPECT_NE(a.GetComponent<Fixture::Health>()->Head.Get(), b.GetComponent<Fixture::Health>()->Head.Get());
    EXPECT_EQ(lib.FindLoaded<Fixture::GameConfig>().get(), a.GetComponent<Fixture::Health>()->Config.Get());
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();

    // Placed at a world pose.
    SceneObject& c = enemy->Instantiate(engine, Vec3(5, 0, 0), kIdentityRotation, &holder.GetTransform());
    EXPECT_NEAR(glm::distance(c.GetTransform().Position(), Vec3(5, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(ContentTest, PlacedTemplatesTakeOverridesAndReferencesReachInside) {
    dir.Write("templates/gun.json", R"({"name": "Gun", "components": [{"type": "Weapon", "Rate": 4}],
                                        "children": [{"name": "Muzzle"}]})");
    dir.Write("templates/tank.json", R"({"name": "Tank",
        "components": [{"type": "Health", "Gun": {"ref": "Turret/Cannon"}, "Head": {"ref": "Turret/Cannon/Muzzle"}}],
        "children": [{"name": "Turret", "children": [
            {"template": "templates/gun.json", "name": "Cannon", "transform": {"position": [0, 1, 0]}}]}]})");
    TestRuntime rt;
    ContentLibrary lib(dir.Path(), types);
    auto tank = lib.LoadTemplate("templates/tank.json");
    ASSERT_NE(tank, nullptr) << AllMessages(lib);
    SceneObject& t = tank->Instantiate(rt.GetEngine(), nullptr);
    Transform* cannon = t.GetTransform().Find("Turret/Cannon");
    ASSERT_NE(cannon, nullptr);
    auto* health = t.GetComponent<Fixture::Health>();
    EXPECT_EQ(health->Gun.Get(), cannon->Object().GetComponent<Fixture::Weapon>());
    EXPECT_FLOAT_EQ(health->Gun->Rate, 4.0f);
    EXPECT_EQ(health->Head.Get(), &cannon->Find("Muzzle")->Object());
    EXPECT_NEAR(glm::distance(cannon->LocalPosition(), Vec3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(ContentTest, BaseFieldsAndShortNames) {
    dir.Write("templates/s.json", R"({"components": [{"type": "Soldier", "Team": 2, "Rank": "Major"}]})");
    TestRuntime rt;
    ContentLibrary lib(dir.Path(), types);
    auto s = lib.LoadTemplate("templates/s.json");
    ASSERT_NE(s, nullptr) << AllMessages(lib);
    EXPECT_TRUE(s->RootHas<Fixture::Unit>());
    auto* soldier = s->Instantiate(rt.GetEngine(), nullptr).GetComponent<Fixture::Soldier>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->Team, 2);
    EXPECT_EQ(soldier->Rank, "Major");
}

TEST_F(ContentTest, ScenesLoadByNameThroughTheEngine) {
    dir.Write("scenes/Level.json", R"({"objects": [
        {"name": "Managers", "components": [{"type": "Health", "Head": {"ref": "Player/Head"}}]},
        {"template": "templates/player.json", "name": "Player"}]})");
    dir.Write("templates/player.json", R"({"name": "P", "children": [{"name": "Head"}]})");
    dir.Write("scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Health",
                                                      "Head": {"ref": "Nobody"}}]}]})");
    TestRuntime rt;
    Engine& engine = rt.GetEngine();
    ContentLibrary lib(dir.Path(), types);
    lib.Attach(engine);
    EXPECT_EQ(engine.Service<ContentLibrary>(), &lib);
    EXPECT_TRUE(lib.HasScene("Level"));

    ASSERT_TRUE(engine.LoadSceneNow("Level")) << rt.LogText();
    EXPECT_EQ(engine.ActiveScene()->Name, "Level");
    SceneObject* managers = engine.FindObject("Managers");
    SceneObject* player = engine.FindObject("Player");
    ASSERT_TRUE(managers && player);
    EXPECT_EQ(managers->GetComponent<Fixture::Health>()->Head.Get(),
              &player->GetTransform().Find("Head")->Object());
    EXPECT_TRUE(managers->GetComponent<Fixture::Health>()->SawHead);

    // A scene that does not load makes nothing and says why.
    EXPECT_FALSE(engine.LoadSceneNow("Broken", LoadSceneMode::Additive));
    EXPECT_EQ(engine.FindObject("A"), nullptr);
    EXPECT_EQ(rt.Errors("scenes/Broken.json: object 'A', component 'Fixture::Health', field 'Head': dangling "
                        "reference 'Nobody': the scene has no object named 'Nobody'"),
              1u)
        << rt.LogText();
    EXPECT_FALSE(engine.LoadSceneNow("Missing", LoadSceneMode::Additive));
    EXPECT_EQ(rt.Errors("scenes/Missing.json: scene 'scenes/Missing.json' does not exist"), 1u)
        << rt.LogText();
    EXPECT_FALSE(engine.LoadSceneNow("../etc/passwd", LoadSceneMode::Additive));
    EXPECT_EQ(rt.Errors("must not have empty, '.' or '..' parts"), 1u) << rt.LogText();
    EXPECT_NE(engine.FindObject("Managers"), nullptr); // additive failures leave the loaded scene alone
}

TEST_F(ContentTest, ReferencesBackThroughTemplatesLoadAndFailTogether) {
    // The config names the player template, whose component names the config again; a bullet
    // template names itself. Neither is an ownership cycle.
    dir.Write("configs/game.json",
              R"({"type": "GameConfig", "Player": {"template": "templates/player.json"}})");
    dir.Write("templates/player.json",
              R"({"components": [{"type": "Health", "Config": {"asset": "configs/game.json"},
                                                          "Bullet": {"template": "templates/player.json"}}]})");
    {
        TestRuntime rt;
        ContentLibrary lib(dir.Path(), types);
        auto game = lib.LoadConfig<Fixture::GameConfig>("configs/game.json");
        ASSERT_NE(game, nullptr) << AllMessages(lib);
        auto* health = game->Player->Instantiate(rt.GetEngine(), nullptr).GetComponent<Fixture::Health>();
        EXPECT_EQ(health->Config.Get(), game.get());
        EXPECT_EQ(health->Bullet.Get(), game->Player.Get());
    }
    // When the config fails after the template took it half-loaded, the template fails with it.
    dir.Write("configs/game.json",
              R"({"type": "GameConfig", "Player": {"template": "templates/player.json"}, "Reward": "x"})");
    ContentLibrary lib(dir.Path(), types);
    EXPECT_EQ(lib.LoadConfigAsset("configs/game.json"), nullptr);
    EXPECT_EQ(lib.LoadTemplate("templates/player.json"), nullptr);
    EXPECT_NE(
        AllMessages(lib).find("templates/player.json: it refers to 'configs/game.json', which does not load"),
        std::string::npos)
        << AllMessages(lib);
}

TEST_F(ContentTest, ValidationReportsEveryProblemOnce) {
    dir.Write("configs/game.json", R"({"type": "GameConfig", "Rewrd": 3})");
    dir.Write("templates/enemy.json",
              R"({"components": [{"type": "Health", "Config": {"asset": "configs/game.json"},
                                                         "Head": {"ref": "Nope"}}]})");
    dir.Write("templates/ok.json", R"({"components": [{"type": "Weapon", "Rate": 3}]})");
    dir.Write("scenes/Main.json", "{\"objects\": [");
    dir.Write("notes.txt", "not content");
    dir.Write(".hidden/skip.json", "{");

    std::ostringstream summary, problems;
    EXPECT_EQ(RunContentValidation(dir.Path(), types, summary, problems), 1);
    const std::string text = problems.str();
    EXPECT_NE(text.find("configs/game.json: field 'Rewrd': Fixture::GameConfig has no such field\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("templates/enemy.json: object 'enemy', component 'Fixture::Health', field 'Config': asset "
                  "'configs/game.json' does not load\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("templates/enemy.json: object 'enemy', component 'Fixture::Health', field 'Head': dangling "
                  "reference 'Nope'"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("scenes/Main.json:1:14: bad JSON: "), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_NE(summary.str().find("4 files checked, 4 problems"), std::string::npos) << summary.str();

    TempDir good;
    good.Write("templates/ok.json", R"({"components": [{"type": "Weapon"}]})");
    good.Write("scenes/Main.json", R"({"objects": [{"template": "templates/ok.json"}]})");
    std::ostringstream summary2, problems2;
    EXPECT_EQ(RunContentValidation(good.Path(), types, summary2, problems2), 0) << problems2.str();
    EXPECT_NE(summary2.str().find("2 files checked, 0 problems"), std::string::npos) << summary2.str();
}

TEST_F(ContentTest, ObjectsNestedTooDeepAreRefusedNotACrash) {
    // 13 000 levels of children once overflowed the stack.
    std::string deep;
    for (int i = 0; i < 13000; ++i)
        deep += R"({"name": "N", "children": [)";
    deep += "{}";
    for (int i = 0; i < 13000; ++i)
        deep += "]}";
    dir.Write("templates/deep.json", deep);
    dir.Write("scenes/Deep.json", R"({"objects": [)" + deep + "]}");
    ContentLibrary lib(dir.Path(), types);
    EXPECT_EQ(lib.LoadTemplate("templates/deep.json"), nullptr);
    EXPECT_EQ(lib.LoadScene("Deep"), nullptr);
    const std::string text = AllMessages(lib);
    EXPECT_NE(text.find("templates/deep.json: object 'N/N/N/N"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("field 'children': objects are nested more than 256 deep"), std::string::npos);
    EXPECT_NE(text.find("scenes/Deep.json: object 'N/N/N"), std::string::npos);
    EXPECT_EQ(lib.Problems().size(), 2u);

    // The same for a value type that holds a list of itself.
    std::string nested;
    for (int i = 0; i < 13000; ++i)
        nested += R"({"Children": [)";
    for (int i = 0; i < 13000; ++i)
        nested += "]}";
    std::vector<ContentProblem> problems;
    ReadContext ctx;
    ctx.Problems = &problems;
    Fixture::Inner inner;
    EXPECT_FALSE(FieldTypeOf<Fixture::Inner>().Read(Json::parse(nested), &inner, ctx));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Text, "values are nested more than 256 deep");
}

} // namespace
