#pragma once
// The video-file test shared by the program and the shell extension: a name
// is a video file when its extension, lower-cased, is one of VideoExtensions.
// Only the name is looked at, never the file.

#include <array>
#include <string_view>

namespace mevane {

inline constexpr std::array<std::string_view, 12> VideoExtensions = {
    ".avi", ".div", ".divx", ".mpg", ".mpeg", ".m4v", ".wmv", ".asf", ".mkv", ".dat", ".mov", ".flv"};

// The text from the last "." of the last path component, "" when there is none.
std::string_view ExtractFileExt(std::string_view path);

// path is UTF-8.
bool IsVideoFileName(std::string_view path);

}  // namespace mevane
