#pragma once
// Small component, config asset and struct types that the content tests load.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/References.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Fixture {

using namespace Platform;
using namespace Platform::Assets;

enum class Mode { Slow = 0, Fast = 1 };
inline void Describe(EnumNames<Mode>& e) {
    e("Slow", Mode::Slow)("Fast", Mode::Fast);
}

struct Inner {
    int Count = 0;
    std::string Label;
    std::vector<Inner> Children; // a struct may hold a list of itself
    static void Describe(Fields<Inner>& f) {
        f.Field("Count", &Inner::Count).Field("Label", &Inner::Label).Field("Children", &Inner::Children);
    }
};

/// One field of every kind.
struct AllKinds {
    int I = 0;
    uint8_t Small = 0;
    float F = 0;
    double D = 0;
    bool B = false;
    std::string S;
    Mode E = Mode::Slow;
    Vec2 V2{0.0f};
    Vec3 V3{0.0f};
    Vec4 V4{0.0f};
    IVec2 IV{0};
    Quat Q{1, 0, 0, 0};
    Platform::Color C{0.0f};
    Math::AnimationCurve Curve;
    std::vector<int> Ints;
    std::vector<std::vector<float>> Nested;
    std::vector<Inner> Structs;
    std::map<std::string, float> Dict;
    std::unordered_map<std::string, Vec3> HashDict;
    std::map<Mode, std::string> EnumDict;
    Inner Child;

    static void Describe(Fields<AllKinds>& f) {
        f.Field("I", &AllKinds::I).Field("Small", &AllKinds::Small).Field("F", &AllKinds::F);
        f.Field("D", &AllKinds::D).Field("B", &AllKinds::B).Field("S", &AllKinds::S).Field("E", &AllKinds::E);
        f.Field("V2", &AllKinds::V2).Field("V3", &AllKinds::V3).Field("V4", &AllKinds::V4);
        f.Field("IV", &AllKinds::IV).Field("Q", &AllKinds::Q).Color("C", &AllKinds::C);
        f.Field("Curve", &AllKinds::Curve).Field("Ints", &AllKinds::Ints).Field("Nested", &AllKinds::Nested);
        f.Field("Structs", &AllKinds::Structs)
            .Field("Dict", &AllKinds::Dict)
            .Field("HashDict", &AllKinds::HashDict);
        f.Field("EnumDict", &AllKinds::EnumDict).Field("Child", &AllKinds::Child);
    }
};

class Weapon;
class Health;

class GameConfig : public ConfigAsset {
public:
    bool Manual = true;
    int Reward = 50;
    TemplateRef<Health> Player;
    std::vector<TemplateRef<>> Levels;
    AssetRef<GameConfig> Next;
    static void Describe(Fields<GameConfig>& f) {
        f.Field("Manual", &GameConfig::Manual).Field("Reward", &GameConfig::Reward);
        f.Field("Player", &GameConfig::Player)
            .Field("Levels", &GameConfig::Levels)
            .Field("Next", &GameConfig::Next);
    }
};

class Weapon : public Behaviour {
public:
    float Rate = 1.0f;
    Ref<Health> Owner;
    static void Describe(Fields<Weapon>& f); // after Health, which Owner names
};

class Health : public Behaviour {
public:
    int Max = 100;
    Ref<SceneObject> Head;
    Ref<Weapon> Gun;
    AssetRef<GameConfig> Config;
    TemplateRef<> Bullet;
    std::vector<Ref<SceneObject>> Parts;

    // What OnCreate saw: the whole tree and its references must exist by then.
    bool SawHead = false;
    size_t SawChildren = 0;
    void OnCreate() override {
        SawHead = Head.Get() != nullptr;
        SawChildren = Object().GetTransform().ChildCount();
    }

    static void Describe(Fields<Health>& f) {
        f.Field("Max", &Health::Max).Field("Head", &Health::Head).Field("Gun", &Health::Gun);
        f.Field("Config", &Health::Config).Field("Bullet", &Health::Bullet).Field("Parts", &Health::Parts);
    }
};

inline void Weapon::Describe(Fields<Weapon>& f) {
    f.Field("Rate", &Weapon::Rate).Field("Owner", &Weapon::Owner);
}

/// A base with fields of its own, and a type deriving from it.
class Unit : public Behaviour {
public:
    int Team = 0;
    static void Describe(Fields<Unit>& f) { f.Field("Team", &Unit::Team); }
};

class Soldier : public Unit {
public:
    std::string Rank;
    static void Describe(Fields<Soldier>& f) { f.Base<Unit>().Field("Rank", &Soldier::Rank); }
};

/// Same short name as Fixture::Weapon, to make "Weapon" ambiguous where both are registered.
namespace Other {
class Weapon : public Behaviour {
public:
    static void Describe(Fields<Weapon>&) {}
};
} // namespace Other

inline void RegisterTypes(TypeRegistry& registry) {
    registry.Add<GameConfig>();
    registry.Add<Weapon>();
    registry.Add<Health>();
    registry.Add<Unit>();
    registry.Add<Soldier>();
}

} // namespace Fixture
