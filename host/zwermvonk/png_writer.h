#pragma once
#include <cstdint>
#include <string>

namespace host {
// Writes an 8-bit RGB image as a PNG; returns an error text, empty on success.
std::string WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);
}  // namespace host
