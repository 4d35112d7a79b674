#pragma once
// Integer sine tables, built once with floating point so that nothing
// computes a sine per frame.

#include <array>
#include <cstdint>

// Entry d = round(A * sin(d degrees)) for d = 0..359, halves away from zero.
using SineTable = std::array<int16_t, 360>;
// A quarter wave in the same shape: entry i = round(A * sin(i * 0.375 degrees))
// for i = 0..240; entries 241..359 are not written and mean nothing.
using QuarterSineTable = SineTable;

extern SineTable CircleSine;  // A = 127: circles and the tunnel's swing
extern SineTable ZoomSine;    // A = 128: the zoom scene's scale curves

void BuildSineTable(SineTable& table, uint16_t amplitude);
void BuildQuarterSineTable(QuarterSineTable& table, uint16_t amplitude);
