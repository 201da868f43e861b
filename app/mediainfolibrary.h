#pragma once
// The media information library called directly, set up the one way the
// program uses it: loaded at run time, the "Legacy" parameters the program
// reads ("Codec/String"), the short form of its output, names and texts as
// UTF-8 whatever the locale. The media probe's helper runs it so; the
// intake benchmark's reference calls it the same way.
//
// The loader header defines its function pointers as statics: include this
// in one file of a program only. Without UNICODE it binds the UTF-8 entry
// points.

#include <MediaInfoDLL/MediaInfoDLL.h>

#include <clocale>

namespace mevane::mediainfolibrary {

// Loads the library and sets its program-wide options; false when it is
// missing. Sets the process's character type to UTF-8: the library turns
// the UTF-8 names it is given into the C library's multibyte form to open
// them.
inline bool Load() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const bool loaded = MediaInfoDLL_Load() != static_cast<size_t>(-1) && MediaInfo_New && MediaInfo_Get;
  if (loaded) {
    MediaInfo_Option(nullptr, "Legacy", "1");
    // A setting of the library as a whole, for every file: made once.
    MediaInfo_Option(nullptr, "Complete", "");
  }
  return loaded;
}

// A new handle with FileName (UTF-8) opened; a file that cannot be opened
// yields empty values. Nil when no handle can be made.
inline void* Open(const char* FileName) {
  void* info = MediaInfo_New();
  if (!info) return nullptr;
  MediaInfo_Option(info, "CharSet", "UTF-8");
  MediaInfo_Open(info, FileName);
  return info;
}

inline void Close(void* Info) {
  MediaInfo_Close(Info);
  MediaInfo_Delete(Info);
}

}  // namespace mevane::mediainfolibrary
