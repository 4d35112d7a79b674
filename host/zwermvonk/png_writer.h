#pragma once
#include <cstdint>
#include <string>

namespace host {
// Writes an 8-bit RGB image as a PNG file, under its name only once complete;
// returns a one-line error, empty on success.
std::string WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);
}  // namespace host
