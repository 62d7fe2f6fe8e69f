// Small record shapes the serializer tests write and read: the achievement
// progress record, shared items, a polymorphic shape family, a road-map-like graph.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/math/Vector.h"
#include "game/foundation/profile/SystemSettingsList.h"
#include "game/foundation/serialization/VelsaSerializier.h"

namespace SerializerTest {

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::Serialization::Enum;
using Game::GlobalComponent::Serialization::Record;
using Game::GlobalComponent::Serialization::TypeTag;

// The achievement progress record as the profile stores it.
struct SaveLoadAchievmentStruct {
    bool isDone = false;
    int32_t achiveCounter = 0;
    int32_t achiveTarget = 0;
    static auto DescribeType() {
        using S = SaveLoadAchievmentStruct;
        // This name goes into "$type" and need not match the C++ type. Fields are written in the
        // order listed here, and the graph test compares the exact text, so renaming or reordering
        // them breaks it.
        return Record<S>("Achievement+SaveLoadAchievmentStruct")
            .Field("isDone", &S::isDone)
            .Field("achiveCounter", &S::achiveCounter)
            .Field("achiveTarget", &S::achiveTarget);
    }
};

enum class Mood : int32_t { Calm = 0, Angry = 1, Scared = 2 };
// An enum cannot hold a static member function, so its description is a free function chosen by
// the type of the tag argument.
inline auto DescribeType(TypeTag<Mood>) {
    return Enum<Mood>("Tests.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Scared", Mood::Scared}});
}

struct Item {
    std::string name;
    int32_t count = 0;
    static auto DescribeType() {
        return Record<Item>("Tests.Item").Field("name", &Item::name).Field("count", &Item::count);
    }
};

struct TwoItems {
    // Both members may hold the same instance. The second is then written as a reference, and
    // after reading both must point to one object again.
    std::shared_ptr<Item> first;
    std::shared_ptr<Item> second;
    static auto DescribeType() {
        return Record<TwoItems>("Tests.TwoItems").Field("first", &TwoItems::first).Field("second", &TwoItems::second);
    }
};

// Members with constructed defaults, to show what a text that lacks them leaves.
struct WithDefaults {
    // None of these equals the zero value of its type (Scared is 2, not 0), so a member that kept
    // its default can be told from one that was zeroed.
    int32_t a = 5;
    std::string b = "five";
    bool c = true;
    Mood mood = Mood::Scared;
    static auto DescribeType() {
        return Record<WithDefaults>("Tests.WithDefaults")
            .Field("a", &WithDefaults::a)
            .Field("b", &WithDefaults::b)
            .Field("c", &WithDefaults::c)
            .Field("mood", &WithDefaults::mood);
    }
};

class Shape {
public:
    // Makes the family polymorphic, which the dynamic_cast checks on shapes read back need.
    virtual ~Shape() = default;
    std::string label;
    // Only declared here because its body names Circle and Square, which are not defined yet. The
    // return type is deduced from the body, so nothing can call it before the definition further
    // down.
    static auto DescribeType();
};
class Circle : public Shape {
public:
    float radius = 0.f;
    // The class's own fields are written before those of its base: a circle gives "radius" first,
    // then "label".
    static auto DescribeType() { return Record<Circle>("Tests.Circle").Field("radius", &Circle::radius).Base<Shape>(); }
};
class Square final : public Shape {
public:
    int32_t side = 0;
    std::vector<int32_t> marks;
    static auto DescribeType() {
        return Record<Square>("Tests.Square").Field("side", &Square::side).Field("marks", &Square::marks).Base<Shape>();
    }
};
// Must stay below both derived classes, since it names them as template arguments and is the place
// where Shape's return type becomes known.
inline auto Shape::DescribeType() {
    return Record<Shape>("Tests.Shape").Field("label", &Shape::label).Subtypes<Circle, Square>();
}

struct Drawing {
    std::shared_ptr<Shape> main;
    // Can hold the same instance as main, as well as null entries; the graph test checks that both
    // survive a round trip.
    std::vector<std::shared_ptr<Shape>> all;
    std::shared_ptr<Circle> circle;  // declared as the concrete type: no tag
    static auto DescribeType() {
        return Record<Drawing>("Tests.Drawing")
            .Field("main", &Drawing::main)
            .Field("all", &Drawing::all)
            .Field("circle", &Drawing::circle);
    }
};

// Properties come before fields, as the game's records list them.
class Settings {
public:
    int32_t Volume() const { return volume_; }
    void SetVolume(int32_t v) {
        volume_ = v;
        // Counts setter calls, so a test can tell a value set once from one set first to a default
        // and then again.
        ++sets;
    }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string t) { title_ = std::move(t); }
    std::vector<float> levels;
    // Left out of the description, so the count is neither written nor restored.
    int sets = 0;
    static auto DescribeType() {
        return Record<Settings>("Tests.Settings")
            .Property("Volume", &Settings::Volume, &Settings::SetVolume)
            .Property("Title", &Settings::Title, &Settings::SetTitle)
            .Field("levels", &Settings::levels);
    }

private:
    // Starts at 3, so a test that reads 8 knows the setter really ran.
    int32_t volume_ = 3;
    std::string title_ = "t";
};

// A road-map-like graph: points link to each other through weak links.
struct RoadPoint;
struct RoadLink {
    // Weak because points link both ways: owning pointers here would keep two linked points alive
    // forever. Something else, such as the list of points, has to own them, or lock() gives null.
    // A weak pointer also accepts RoadPoint while it is only declared.
    std::weak_ptr<RoadPoint> Link;
    float SpacerLineWidth = 0.f;
    static auto DescribeType() {
        return Record<RoadLink>("Tests.RoadLink")
            .Field("Link", &RoadLink::Link)
            .Field("SpacerLineWidth", &RoadLink::SpacerLineWidth);
    }
};
struct RoadPoint {
    engine::Vec3 Point;
    std::vector<RoadLink> RoadLinks;
    int32_t LineCount = 1;
    // The largest finite float, which the writer has to print with enough digits to read back as
    // the same value.
    float SpeedLimit = 3.4028235e38f;
    static auto DescribeType() {
        return Record<RoadPoint>("Tests.RoadPoint")
            .Field("Point", &RoadPoint::Point)
            .Field("RoadLinks", &RoadPoint::RoadLinks)
            .Field("LineCount", &RoadPoint::LineCount)
            .Field("SpeedLimit", &RoadPoint::SpeedLimit);
    }
};

// One link of a long chain.
struct Chain {
    int32_t value = 0;
    // Owning, so a reference back to an earlier link would close a ring of owners. The lossless
    // test expects such a reference to be left empty and the chain to be freed.
    std::shared_ptr<Chain> next;
    static auto DescribeType() {
        return Record<Chain>("Tests.Chain").Field("value", &Chain::value).Field("next", &Chain::next);
    }
};

// Everything a record member can be.
struct Everything {
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0.f;
    double d = 0.0;
    bool b = false;
    std::string s;
    Mood mood = Mood::Calm;
    std::optional<int32_t> maybe;
    std::vector<bool> flags;
    std::vector<std::string> names;
    engine::OrderedMap<std::string, std::vector<int32_t>> table;
    engine::OrderedMap<int32_t, std::string> byNumber;
    engine::OrderedMap<Game::GlobalComponent::SystemSettingsList, float> bySetting;
    // Holds a value whose type is not fixed by the declaration, so a record stored here needs its
    // "$type" in the text to be rebuilt.
    Boxed anything;
    std::vector<Boxed> objects;
    engine::Vec3 position;
    SaveLoadAchievmentStruct progress;
    static auto DescribeType() {
        using E = Everything;
        // Keep this list in step with the members. One left out would be missing from the text,
        // yet a write, read and write comparison would still pass, because both texts lack it.
        return Record<E>("Tests.Everything")
            .Field("i8", &E::i8)
            .Field("u8", &E::u8)
            .Field("i16", &E::i16)
            .Field("u16", &E::u16)
            .Field("i32", &E::i32)
            .Field("u32", &E::u32)
            .Field("i64", &E::i64)
            .Field("u64", &E::u64)
            .Field("f", &E::f)
            .Field("d", &E::d)
            .Field("b", &E::b)
            .Field("s", &E::s)
            .Field("mood", &E::mood)
            .Field("maybe", &E::maybe)
            .Field("flags", &E::flags)
            .Field("names", &E::names)
            .Field("table", &E::table)
            .Field("byNumber", &E::byNumber)
            .Field("bySetting", &E::bySetting)
            .Field("anything", &E::anything)
            .Field("objects", &E::objects)
            .Field("position", &E::position)
            .Field("progress", &E::progress);
    }
};

}  // namespace SerializerTest
