// The places the story sends the player to: quest starts and the reach,
// drive and leave points of the open world's quest chain, in world
// coordinates. The city keeps every one of them on a road, a pavement or a
// jump ramp, clear of buildings.
#pragma once

#include <array>

#include "engine/math/Vector.h"

namespace content::city {

// One named place in world space. It is a plain aggregate, so the table below is a compile-time
// constant. The name points to a string literal that lives as long as the program, so copying a
// point copies only the pointer and nothing has to be freed.
struct StoryPoint {
    // Reads as quest, task where there is one, and kind of goal. A place the chain visits again
    // keeps the name of its first use, so the name alone does not tell which later quests come
    // here.
    const char* name;  // where the chain uses it first
    // World metres, y up. 40 of the 56 points share y 2.31, while the jump runs climb well above
    // that, up to 15.3 in quest 11.
    engine::Vec3 position;
};

// The count must match the rows: one row too many does not compile, but one too few compiles and
// leaves a last point with a null name. Rows of one jump run belong together, as in quest 9, which
// goes from x 498 to 450 while y runs 2.4, 8.04, 8.22, 3.68. The game scene's sector grid is sized
// by hand to the extremes found here, so a point moved outward has to be checked against it.
inline constexpr std::array<StoryPoint, 56> kStoryPoints = {{
    {"quest 1 start", {-376.91f, 1.91788f, 217.26f}},
    {"quest 2 start", {-174.29f, 2.31f, -80.55f}},
    {"quest 4 start", {-565.03f, 2.31f, -221.13f}},
    {"quest 9 start", {650.2f, 2.31f, 31.f}},
    {"quest 13 start", {-393.39f, 2.31f, 303.6f}},
    {"quest 1 task 1 reach", {-305.f, 2.31f, 77.9f}},
    {"quest 1 task 2 reach", {-216.4f, 2.31f, -23.1f}},
    {"quest 3 task 1 reach", {-314.58f, 2.39f, -146.92f}},
    {"quest 4 task 2 drive", {-590.88f, 2.31f, -220.31f}},
    {"quest 4 task 3 drive", {-586.27f, 2.31f, 22.3f}},
    {"quest 4 task 4 drive", {-586.27f, 2.31f, 193.3f}},
    {"quest 4 task 5 drive", {-586.27f, 2.31f, 453.6f}},
    {"quest 4 task 6 drive", {-587.9f, 2.31f, 708.3f}},
    {"quest 4 task 7 drive", {-726.1f, 2.31f, 865.f}},
    {"quest 4 task 8 drive", {-559.3f, 2.31f, 952.f}},
    {"quest 4 task 9 drive", {-558.9f, 2.31f, 710.7f}},
    {"quest 4 task 10 drive", {-390.4f, 2.31f, 632.1f}},
    {"quest 5 task 3 drive", {-439.4f, 2.31f, -142.5f}},
    {"quest 5 task 4 drive", {-442.8f, 2.31f, 194.7f}},
    {"quest 5 task 5 drive", {-389.61f, 2.31f, 456.23f}},
    {"quest 6 task 2 drive", {-588.5f, 2.31f, -154.4f}},
    {"quest 6 task 12 drive", {-425.6f, 2.31f, 323.2f}},
    {"quest 6 task 13 drive", {-438.4f, 2.31f, -145.2f}},
    {"quest 6 task 14 drive", {-348.9f, 2.31f, -145.f}},
    {"quest 6 task 15 drive", {-348.f, 2.31f, -392.4f}},
    {"quest 6 task 16 drive", {-107.77f, 2.31f, -261.5f}},
    {"quest 6 task 17 drive", {-186.6f, 2.31f, -82.4f}},
    {"quest 6 task 18 drive", {-188.2f, 2.31f, 455.92f}},
    {"quest 6 task 19 drive", {-358.65f, 2.31f, 626.86f}},
    {"quest 6 task 20 drive", {-555.4f, 2.31f, 711.3f}},
    {"quest 6 task 21 drive", {-559.f, 2.31f, 264.43f}},
    {"quest 6 task 22 drive", {-585.8f, 2.31f, 21.f}},
    {"quest 7 task 6 drive", {-284.3f, 2.31f, 456.23f}},
    {"quest 7 task 7 drive", {-286.f, 2.31f, 660.9f}},
    {"quest 7 task 8 drive", {-287.25f, 2.31f, 836.6f}},
    {"quest 7 task 9 drive", {-287.25f, 2.31f, 1038.9f}},
    {"quest 7 task 10 drive", {-495.47f, 2.31f, 934.6f}},
    {"quest 7 task 11 drive", {-460.4f, 2.31f, 840.3f}},
    {"quest 7 task 12 drive", {-558.9f, 2.31f, 839.f}},
    {"quest 7 task 13 drive", {-558.9f, 2.31f, 22.5f}},
    {"quest 7 task 14 drive", {-584.61f, 2.31f, -210.38f}},
    {"quest 9 task 2 drive", {498.08f, 2.4f, 18.43f}},
    {"quest 9 task 3 drive", {480.34f, 8.04f, 25.f}},
    {"quest 9 task 4 drive", {468.51f, 8.22f, 28.67f}},
    {"quest 9 task 5 drive", {450.42f, 3.68f, 36.f}},
    {"quest 9 task 6 reach", {432.8f, 2.31f, 47.5f}},
    {"quest 10 task 2 drive", {498.23f, 2.4f, 85.63f}},
    {"quest 10 task 3 drive", {480.34f, 8.04f, 78.8f}},
    {"quest 10 task 4 drive", {468.51f, 8.22f, 74.6f}},
    {"quest 10 task 5 drive", {450.42f, 3.68f, 67.7f}},
    {"quest 11 task 2 drive", {191.1f, 2.4f, -131.1f}},
    {"quest 11 task 3 drive", {79.9f, 13.17f, -139.51f}},
    {"quest 11 task 4 drive", {45.3f, 15.3f, -141.44f}},
    {"quest 11 task 5 drive", {-25.f, 2.6f, -143.77f}},
    {"quest 13 task 1 reach", {-292.76f, 2.21f, -1.62f}},
    {"quest 14 task 1 reach", {-292.76f, 2.21f, -26.15f}},
}};

}  // namespace content::city
