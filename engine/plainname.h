#pragma once
// The encoder prints the names it is given as they stand, line breaks and
// all, into the text its progress is read from. A name that holds a line
// break is therefore handed over as a symbolic link with a plain name, in a
// private folder of its own; link and folder go with the object.

#include <string>

namespace mevane {

class TPlainName {
 public:
  // linkName is the link's name (no line break, no slash). Raises Exception
  // when the private folder or the link cannot be made.
  TPlainName(const std::string& path, const std::string& linkName);
  ~TPlainName();
  TPlainName(const TPlainName&) = delete;
  TPlainName& operator=(const TPlainName&) = delete;

  // The name to hand over: path itself when it holds no line break.
  const std::string& Path() const { return name_; }

  static bool HasLineBreak(const std::string& path) { return path.find_first_of("\r\n") != std::string::npos; }

 private:
  std::string name_;
  std::string folder_;  // the private folder; empty when none was needed
};

}  // namespace mevane
