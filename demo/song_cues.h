#pragma once
// The song positions the scenes wait for, in the order they wait, and whether
// a song can ever meet them all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "player/song_path.h"

inline constexpr std::array<SongPathPosition, 12> kSceneCues{{
    // opening
    {2, 0},
    {4, 63},
    {5, 63},
    // picture show
    {6, 63},
    {7, 31},
    {7, 63},
    {8, 63},
    {9, 63},
    {11, 63},
    // zooms
    {12, 47},
    // tunnel
    {13, 63},
    {18, 63},
}};

// The index in kSceneCues of the first cue that the path never meets when
// the waits run in turn, each from the position the one before returned at,
// by the scenes' position test (order and row both at least the target's);
// nothing when the path meets every one.
//
// It assumes the scenes see every position of the path: a song whose rows
// pass faster than a scene polls may still slip past a cue it could meet.
std::optional<size_t> FirstCueNeverMet(const SongPath& path);

// The step of the path (counted on round its loop, as the song plays on) at
// which the waits meet the last cue, where the scenes end; nothing when one
// is never met.
std::optional<uint64_t> StepMeetingTheLastCue(const SongPath& path);
