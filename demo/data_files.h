#pragma once
// The data files the program opens from the current directory: the music and
// the pictures. Hosts look for a folder that holds both, and the page fetches them.

#include <array>

inline constexpr const char* kModuleFileName = "kobaltje.mod";
inline constexpr const char* kPictureLibraryFileName = "kobaltje.gfx";
inline constexpr std::array<const char*, 2> kDataFileNames = {kModuleFileName, kPictureLibraryFileName};
