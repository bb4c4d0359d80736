#include "platform/core/Random.h"
#include "platform/core/TypeName.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using Platform::Testing::TestRuntime;

namespace Ketch::AppManagers {
struct MGame : Behaviour {};
} // namespace Ketch::AppManagers

namespace {

template <class T> struct Box {};

TEST(TypeNameTest, QualifiedAndShortNames) {
    EXPECT_EQ(TypeName<Ketch::AppManagers::MGame>::Qualified(), "Ketch::AppManagers::MGame");
    EXPECT_EQ(TypeName<Ketch::AppManagers::MGame>::Short(), "MGame");
    EXPECT_EQ(ShortTypeName("A::Box<Ketch::AppManagers::MGame>"), "Box<Ketch::AppManagers::MGame>");
    EXPECT_NE(TypeIdOf<Ketch::AppManagers::MGame>(), TypeIdOf<Behaviour>());
}

TEST(SceneTest, SingleLoadReplacesScenesButKeepsPersistentRoots) {
    TestRuntime rt;
    auto& engine = rt.GetEngine();
    engine.RegisterScene("One", [](Engine& e, Scene&) {
        e.CreateObject("InOne");
        e.MakePersistent(e.CreateObject("Keeper"));
        return true;
    });
    engine.RegisterScene("Two", [](Engine& e, Scene&) {
        e.CreateObject("InTwo").AddComponent<Ketch::AppManagers::MGame>();
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("One"));
    engine.LoadScene("Two");
    EXPECT_NE(engine.FindObject("InOne"), nullptr); // deferred to the end of the frame
    rt.Step();
    EXPECT_EQ(engine.FindObject("InOne"), nullptr);
    EXPECT_NE(engine.FindObject("Keeper"), nullptr);
    EXPECT_NE(engine.FindActive<Ketch::AppManagers::MGame>(), nullptr);
    EXPECT_EQ(engine.ActiveScene()->Name, "Two");
    EXPECT_FALSE(engine.LoadSceneNow("Missing"));
    EXPECT_EQ(rt.Errors("Scene 'Missing' is not known"), 1u);
}

TEST(SceneTest, FindActiveSkipsDisabledBehaviours) {
    TestRuntime rt;
    auto& g = rt.Create("G").AddComponent<Ketch::AppManagers::MGame>();
    g.SetEnabled(false);
    EXPECT_EQ(rt.GetEngine().FindActive<Ketch::AppManagers::MGame>(), nullptr);
    g.SetEnabled(true);
    EXPECT_EQ(rt.GetEngine().FindActive<Ketch::AppManagers::MGame>(), &g);
}

struct Shape : Behaviour {};
struct Ball final : Shape {};

// An index asked for after a type's lists were worked out must still see that type come and go.
TEST(SceneTest, AnIndexAskedForLaterSeesTypesAlreadyIndexed) {
    TestRuntime rt;
    auto& engine = rt.GetEngine();
    auto& first = rt.Create("First").AddComponent<Ball>();
    ASSERT_EQ(engine.FindActive<Ball>(), &first); // Ball's lists worked out with one index
    std::vector<Shape*> shapes;
    engine.FindAllActive(shapes);
    EXPECT_EQ(shapes, std::vector<Shape*>{&first});

    auto& second = rt.Create("Second").AddComponent<Ball>();
    shapes.clear();
    engine.FindAllActive(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&first, &second}));
    first.SetEnabled(false);
    shapes.clear();
    engine.FindAllActive(shapes);
    EXPECT_EQ(shapes, std::vector<Shape*>{&second});
    EXPECT_EQ(engine.FindActive<Ball>(), &second);
}

TEST(TransformTest, WorldPoseThroughHierarchyAndReparenting) {
    TestRuntime rt;
    auto& parent = rt.Create("P").GetTransform();
    auto& child = rt.Create("C", &parent).GetTransform();
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    parent.SetLocalScale(Vec3(2.0f));
    child.SetLocalPosition({0, 0, 1});
    // forward rotated 90° about up points at +X; scaled by 2.
    Vec3 p = child.Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);

    uint32_t v = child.Version();
    parent.SetLocalPosition({0, 0, 0});
    EXPECT_NE(child.Version(), v);

    auto& other = rt.Create("O").GetTransform();
    other.SetLocalPosition({5, 5, 5});
    Vec3 before = child.Position();
    child.SetParent(&other, true);
    EXPECT_NEAR(glm::distance(child.Position(), before), 0.0f, 1e-5f);
    Vec3 local = child.LocalPosition();
    child.SetParent(&parent, false);
    EXPECT_EQ(child.LocalPosition(), local);
    // A cycle is refused.
    parent.SetParent(&child);
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST(TransformTest, WorldMatrixIsTheFullProductAndRewritesChangeNothing) {
    TestRuntime rt;
    auto& root = rt.Create("R").GetTransform();
    auto& mid = rt.Create("M", &root).GetTransform();
    auto& leaf = rt.Create("L", &mid).GetTransform();
    const Quat qa = glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f));
    const Quat qb = glm::normalize(Quat(0.4f, -0.7f, 0.2f, 0.5f));
    root.SetLocalPose({1.5f, -2.0f, 0.25f}, qa);
    root.SetLocalScale({2.0f, 0.5f, 3.0f});
    mid.SetLocalPose({-0.3f, 4.0f, 7.0f}, qb);
    mid.SetLocalScale({1.0f, 1.0f, -1.5f});
    leaf.SetLocalPose({0.1f, 0.2f, -0.3f}, qa * qb);
    auto trs = [](const Transform& t) {
        return glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
               glm::scale(Mat4(1.0f), t.LocalScale());
    };
    // Bit for bit: play recorded before must replay the same.
    EXPECT_EQ(leaf.LocalToWorld(), trs(root) * trs(mid) * trs(leaf));

    // Writing what is already held is not a move: nothing below it changes version.
    const uint32_t v = leaf.Version();
    mid.SetLocalPose(mid.LocalPosition(), mid.LocalRotation());
    mid.SetLocalScale(mid.LocalScale());
    root.SetLocalPosition(root.LocalPosition());
    root.SetLocalRotation(root.LocalRotation());
    EXPECT_EQ(leaf.Version(), v);
    mid.SetLocalRotation(qa);
    EXPECT_NE(leaf.Version(), v);
}

TEST(TransformTest, SiblingOrderAndFind) {
    TestRuntime rt;
    auto& root = rt.Create("Root").GetTransform();
    auto& a = rt.Create("A", &root).GetTransform();
    auto& b = rt.Create("B", &root).GetTransform();
    rt.Create("Head", &b);
    EXPECT_EQ(b.SiblingIndex(), 1);
    b.SetAsFirstSibling();
    EXPECT_EQ(root.Child(0), &b);
    EXPECT_EQ(a.SiblingIndex(), 1);
    ASSERT_NE(root.Find("B/Head"), nullptr);
    EXPECT_EQ(root.Find("B/Nope"), nullptr);
}

TEST(RandomTest, SeededSequencesRepeat) {
    Random::Seed(42);
    float a = Random::Value();
    int b = Random::Range(0, 10);
    Random::Seed(42);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 10), b);
    EXPECT_EQ(Random::Range(3, 3), 3);
    for (int i = 0; i < 100; ++i) {
        int r = Random::Range(-2, 2);
        EXPECT_GE(r, -2);
        EXPECT_LT(r, 2);
    }
}

} // namespace
