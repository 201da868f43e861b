// libFuzzer target: the settings store reader. The input is the store file;
// every key and value it names is looked up and read, then one value is
// written, which reads the file again and writes it back. What could be read
// before the write reads the same after it.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/registry.h"

namespace fs = std::filesystem;
using mevane::TRegDataType;
using mevane::TRegistry;

namespace {

// "%41" -> "A", as the store writes names that need escaping.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("mevane-fuzz-registry-" + std::to_string(getpid()));
    fs::create_directories(f);
    TRegistry::SetStoreFolder(f);
    return f;
  }();
  return folder;
}

using Readings = std::map<std::pair<std::string, std::string>, std::pair<TRegDataType, std::string>>;

// Reads every named value of every named key that can be read.
Readings ReadAll(const std::map<std::string, std::set<std::string>>& names) {
  Readings readings;
  for (const auto& [key, values] : names) {
    TRegistry reg(mevane::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly('\\' + key)) continue;
    for (const std::string& name : values) {
      if (!reg.ValueExists(name)) continue;
      const TRegDataType type = reg.GetDataType(name);
      std::string data;
      try {
        switch (type) {
          case TRegDataType::rdString: data = reg.ReadString(name); break;
          case TRegDataType::rdInteger: data = std::to_string(reg.ReadInteger(name)); break;
          case TRegDataType::rdBinary: {
            const auto bytes = reg.ReadBinaryData(name);
            data.assign(bytes.begin(), bytes.end());
            break;
          }
          case TRegDataType::rdUnknown: break;
        }
      } catch (const mevane::ERegistryException&) {
        continue;
      }
      readings[{key, name}] = {type, data};
    }
  }
  return readings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const fs::path file = TRegistry::StoreFile(mevane::HKEY_CURRENT_USER);
  fs::create_directories(Folder());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  // The keys and value names the text mentions, and a few fixed ones.
  std::map<std::string, std::set<std::string>> names;
  names["Software\\Pellmoor\\mevane\\Settings"] = {"path", "width", "col0", "fuzz"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  std::optional<std::string> key;
  while (std::getline(in, line)) {
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      key = Unescape(line.substr(1, line.size() - 2));
      names[*key];
    } else if (key && line.size() > 2 && line[1] == ' ') {
      names[*key].insert(Unescape(line.substr(2, line.find('=') - 2)));
    }
  }

  const Readings before = ReadAll(names);
  {
    TRegistry reg(mevane::HKEY_CURRENT_USER);
    try {
      if (reg.OpenKey("\\Software\\Pellmoor\\mevane\\Settings", true)) reg.WriteString("fuzz", "written");
    } catch (const mevane::ERegistryException&) {
      return 0;  // the store could not be written: nothing to compare
    }
  }
  Readings after = ReadAll(names);
  const auto written = after.find({"Software\\Pellmoor\\mevane\\Settings", "fuzz"});
  if (written == after.end() || written->second.second != "written") std::abort();
  for (const auto& [where, value] : before) {
    if (where == written->first) continue;
    const auto it = after.find(where);
    if (it == after.end() || it->second != value) std::abort();  // a write lost or changed a value
  }
  return 0;
}
