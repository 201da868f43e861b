#include "platform/core/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace mevane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "MEVANE-REGISTRY 1";
// The last line of a complete file: without it the file was cut short, and
// its last line may hold a shortened value, so that line is dropped.
constexpr const char* kTrailer = "#end";
// A store file larger than this is not ours: read as empty, never loaded whole.
constexpr std::uintmax_t kMaxStoreSize = 16u * 1024 * 1024;

std::mutex& ConfigMutex() {
  static std::mutex m;
  return m;
}
fs::path& FolderOverride() {
  static fs::path p;
  return p;
}
std::function<void()>& BeforeRenameHook() {
  static std::function<void()> hook;
  return hook;
}

std::string Fold(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string TrimSlashes(const std::string& path) {
  std::string r;
  // Collapse separators and drop leading and trailing ones.
  for (char c : path) {
    if (c == '\\' && (r.empty() || r.back() == '\\')) continue;
    r += c;
  }
  while (!r.empty() && r.back() == '\\') r.pop_back();
  return r;
}

const char* RootName(HKEY root) {
  switch (root) {
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
  }
  return "HKEY_CURRENT_USER";
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '%' || c == '=' || c == '[' || c == ']'; }

std::string Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (NeedsEscape(c)) {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Decode(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      r += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    r += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return r;
}

std::string ToHex(const std::string& bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : bytes) {
    r += hex[c >> 4];
    r += hex[c & 15];
  }
  return r;
}

std::optional<std::string> FromHex(const std::string& s) {
  if (s.size() % 2 != 0) return std::nullopt;
  std::string r;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    r += static_cast<char>(hi * 16 + lo);
  }
  return r;
}

void WarnOnce(const fs::path& file, const std::string& what) {
  static std::mutex m;
  static std::set<std::string> warned;
  std::lock_guard lock(m);
  if (warned.insert(file.string()).second)
    std::fprintf(stderr, "mevane: registry store %s: %s\n", file.c_str(), what.c_str());
}

// Parses a store file. Lines that do not parse are kept aside with the key
// they stand in; a file without our header is foreign and reads as empty.
// damaged tells the caller.
TRegistry::Store Parse(const std::string& text, bool& damaged, bool& foreign) {
  TRegistry::Store store;
  damaged = false;
  foreign = false;
  std::istringstream in(text);
  std::string line;
  // A store that went through a tool or a system writing CRLF line ends is
  // still ours: '\r' is never part of a value (values escape it), so a
  // line's last '\r' is taken as part of its end.
  const auto nextLine = [&] {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!nextLine() || line != kHeader) {
    foreign = !text.empty();
    return store;
  }
  std::vector<std::string> lines;
  while (nextLine()) lines.push_back(line);
  if (lines.empty() || lines.back() != kTrailer) {
    // Cut short: the last line may be a shortened value, never kept.
    damaged = true;
    if (!lines.empty()) lines.pop_back();
  } else {
    lines.pop_back();
  }
  TRegistry::Key* key = nullptr;
  const auto keep = [&](const std::string& raw) {
    damaged = true;
    (key ? key->unreadable : store.unreadable).push_back(raw);
  };
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      const auto path = line.back() == ']' ? Decode(line.substr(1, line.size() - 2)) : std::nullopt;
      if (!path) {
        // The lines below an unreadable key name belong to no key we know.
        key = nullptr;
        keep(line);
        continue;
      }
      const std::string trimmed = TrimSlashes(*path);
      TRegistry::Key& k = store.keys[Fold(trimmed)];
      if (k.name.empty()) k.name = trimmed;
      key = &k;
      continue;
    }
    const auto eq = line.find('=');
    if (!key || line.size() < 3 || line[1] != ' ' || eq == std::string::npos) {
      keep(line);
      continue;
    }
    const auto name = Decode(line.substr(2, eq - 2));
    const std::string raw = line.substr(eq + 1);
    TRegistry::Value v;
    std::optional<std::string> data;
    switch (line[0]) {
      case 'S':
        v.type = TRegDataType::rdString;
        data = Decode(raw);
        break;
      case 'I': {
        v.type = TRegDataType::rdInteger;
        std::int32_t n = 0;
        const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), n);
        if (ec == std::errc() && ptr == raw.data() + raw.size() && !raw.empty()) data = std::to_string(n);
        break;
      }
      case 'B':
        v.type = TRegDataType::rdBinary;
        data = FromHex(raw);
        break;
      default:
        break;
    }
    if (!name || !data) {
      keep(line);
      continue;
    }
    v.name = *name;
    v.data = *data;
    key->values[Fold(*name)] = v;
  }
  return store;
}

std::string Serialise(const TRegistry::Store& store) {
  std::string out = kHeader;
  out += '\n';
  // Unreadable lines of no key come first, where no key header precedes them.
  for (const std::string& line : store.unreadable) out += line + '\n';
  for (const auto& [folded, key] : store.keys) {
    out += '[' + Encode(key.name) + "]\n";
    for (const auto& [vf, v] : key.values) {
      switch (v.type) {
        case TRegDataType::rdString: out += "S " + Encode(v.name) + '=' + Encode(v.data) + '\n'; break;
        case TRegDataType::rdInteger: out += "I " + Encode(v.name) + '=' + v.data + '\n'; break;
        case TRegDataType::rdBinary: out += "B " + Encode(v.name) + '=' + ToHex(v.data) + '\n'; break;
        case TRegDataType::rdUnknown: break;
      }
    }
    for (const std::string& line : key.unreadable) out += line + '\n';
  }
  out += kTrailer;
  out += '\n';
  return out;
}

std::string ReadFileText(const fs::path& file, bool& tooLarge) {
  tooLarge = false;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  if (size > kMaxStoreSize) {
    tooLarge = true;
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

TRegistry::Store LoadStore(const fs::path& file, bool* foreignOut = nullptr) {
  bool tooLarge = false;
  const std::string text = ReadFileText(file, tooLarge);
  bool damaged = false, foreign = false;
  TRegistry::Store store = Parse(text, damaged, foreign);
  foreign = foreign || tooLarge;
  if (foreign) WarnOnce(file, "not a store file; its values read as missing");
  else if (damaged) WarnOnce(file, "unreadable lines skipped (kept in the file)");
  if (foreignOut) *foreignOut = foreign;
  return store;
}

// Holds an exclusive lock on the store's lock file for a read-modify-write.
// A store is never written without it: a lock file that cannot be opened or
// locked (one that is a symbolic link among them) makes the save fail.
class StoreLock {
 public:
  explicit StoreLock(const fs::path& file) {
    const fs::path lockFile = file.string() + ".lock";
    // Never through a link: a planted one would have us create its target,
    // and locking where a link points would part us from writers that lock
    // the link's own name.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int result = fd_ < 0 ? -1 : 0;
    if (fd_ >= 0) {
      do {
        result = ::flock(fd_, LOCK_EX);
      } while (result != 0 && errno == EINTR);
    }
    if (result != 0) {
      const int error = errno;
      if (fd_ >= 0) ::close(fd_);
      WarnOnce(lockFile, std::string("cannot lock the store (") + std::strerror(error) + "); not written");
      throw std::runtime_error("cannot lock " + lockFile.string());
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A temporary file older than this is no running save's: a save holds the
// store's lock and takes seconds at the very most.
constexpr auto kLeftoverTempAge = std::chrono::minutes(10);

// Removes the temporary files of saves that were killed before their rename:
// regular files of this user named exactly prefix + six letters or digits
// (what mkostemp makes of "XXXXXX"), last changed long enough ago. Called
// under the store's lock, so no save of ours runs meanwhile.
void RemoveLeftoverTemps(const fs::path& folder, const std::string& prefix) {
  const auto isTempName = [&](const std::string& name) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; });
  };
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    if (!isTempName(path.filename().string())) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
    if (now - changed < kLeftoverTempAge) continue;
    ::unlink(path.c_str());
  }
}

// The new content reaches the disk before the rename makes it the store, and
// the rename reaches it with the folder's entry: after a power cut the store
// holds either the old or the new content, never an empty file. The
// temporary file gets a random name and is created exclusively, so nothing
// planted in the folder is written through. A store that is a symbolic link
// is updated where the link points and stays a link.
void WriteAtomically(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(file, ec)) {
    target = fs::weakly_canonical(file, ec);
    if (ec) throw std::runtime_error("cannot follow " + file.string());
  }
  const std::string tempPrefix = "." + target.filename().string() + ".tmp.";
  RemoveLeftoverTemps(target.parent_path(), tempPrefix);
  std::string name = (target.parent_path() / (tempPrefix + "XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot create a temporary file beside " + target.string());
  const fs::path temp = name;
  // A linked store keeps the mode its owner gave it.
  struct stat st {};
  if (target != file && ::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  try {
    if (!ok) throw std::runtime_error("cannot write " + temp.string());
    if (BeforeRenameHook()) BeforeRenameHook()();
    fs::rename(temp, target);
  } catch (...) {
    fs::remove(temp, ec);
    throw;
  }
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// The home folder from the password database, for a process without HOME.
std::optional<fs::path> HomeFromPasswordDatabase() {
  passwd entry{};
  passwd* result = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !result->pw_dir ||
      result->pw_dir[0] != '/')
    return std::nullopt;
  return fs::path(result->pw_dir);
}

bool IsUnder(const std::string& folded, const std::string& prefix) {
  return folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0 && folded[prefix.size()] == '\\';
}

}  // namespace

TRegistry::TRegistry() = default;
TRegistry::TRegistry(HKEY root) : root_(root) {}

TRegistry::~TRegistry() {
  try {
    CloseKey();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mevane: registry store: %s\n", e.what());
  }
}

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

void TRegistry::SetStoreFolder(const fs::path& folder) {
  std::lock_guard lock(ConfigMutex());
  FolderOverride() = folder;
}

fs::path TRegistry::StoreFolder() {
  {
    std::lock_guard lock(ConfigMutex());
    if (!FolderOverride().empty()) return FolderOverride();
  }
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".config";
  // Never a shared folder such as /tmp, where another user could plant a store.
  else if (const auto passwdHome = HomeFromPasswordDatabase()) base = *passwdHome / ".config";
  else throw ERegistryException("No home folder for the settings store");
  return base / "mevane" / "registry";
}

fs::path TRegistry::StoreFile(HKEY root) { return StoreFolder() / (std::string(RootName(root)) + ".reg"); }

void TRegistry::SetBeforeRenameHook(std::function<void()> hook) {
  std::lock_guard lock(ConfigMutex());
  BeforeRenameHook() = std::move(hook);
}

std::string TRegistry::Resolve(const std::string& key) const {
  if (!key.empty() && key.front() == '\\') return TrimSlashes(key);
  if (currentPath_.empty()) return TrimSlashes(key);
  return TrimSlashes(currentPath_ + '\\' + key);
}

const TRegistry::Store& TRegistry::View() {
  if (!keyOpen_ || !snapshot_) snapshot_ = LoadStore(StoreFile(root_));
  return *snapshot_;
}

void TRegistry::Apply(Store& store, const Change& change) {
  if (change.erase) {
    const auto key = store.keys.find(Fold(change.keyPath));
    if (key != store.keys.end()) key->second.values.erase(Fold(change.value.name));
    return;
  }
  Key& k = store.keys[Fold(change.keyPath)];
  if (k.name.empty()) k.name = change.keyPath;
  Value& v = k.values[Fold(change.value.name)];
  if (v.name.empty()) v.name = change.value.name;
  v.type = change.value.type;
  v.data = change.value.data;
}

bool TRegistry::OpenKey(const std::string& key, bool CanCreate) {
  const std::string path = Resolve(key);
  CloseKey();
  if (!path.empty() && !KeyExists('\\' + path)) {
    if (!CanCreate) return false;
    // A new key is made at once: the caller learns here whether the store
    // can be written at all.
    try {
      Modify([&](Store& s) {
        Key& k = s.keys[Fold(path)];
        if (k.name.empty()) k.name = path;
      }, {});
    } catch (const ERegistryException&) {
      snapshot_.reset();
      return false;
    }
  }
  if (!snapshot_) snapshot_ = LoadStore(StoreFile(root_));
  currentPath_ = path;
  keyOpen_ = true;
  readOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  const std::string path = Resolve(key);
  CloseKey();
  if (!path.empty() && !KeyExists('\\' + path)) return false;
  if (!snapshot_) snapshot_ = LoadStore(StoreFile(root_));
  currentPath_ = path;
  keyOpen_ = true;
  readOnly_ = true;
  return true;
}

void TRegistry::Flush() {
  if (pending_.empty()) return;
  Modify([this](Store& s) {
    for (const Change& change : pending_) Apply(s, change);
  }, pending_.front().value.name);
  pending_.clear();
}

void TRegistry::CloseKey() {
  struct Closer {
    TRegistry& reg;
    ~Closer() {
      reg.pending_.clear();
      reg.currentPath_.clear();
      reg.keyOpen_ = false;
      reg.readOnly_ = false;
      reg.snapshot_.reset();
    }
  } closer{*this};
  Flush();
}

bool TRegistry::KeyExists(const std::string& key) {
  const std::string folded = Fold(Resolve(key));
  if (folded.empty()) return true;
  const Store& store = View();
  if (store.keys.count(folded)) return true;
  for (const auto& [path, k] : store.keys)
    if (IsUnder(path, folded)) return true;
  return false;
}

bool TRegistry::DeleteKey(const std::string& key) {
  const std::string folded = Fold(Resolve(key));
  Flush();
  if (folded.empty() || !KeyExists(key)) return false;
  Modify([&](Store& s) {
    std::erase_if(s.keys, [&](const auto& entry) { return entry.first == folded || IsUnder(entry.first, folded); });
  }, {});
  return true;
}

std::optional<TRegistry::Value> TRegistry::Find(const std::string& name) {
  const Store& store = View();
  const auto key = store.keys.find(Fold(currentPath_));
  if (key == store.keys.end()) return std::nullopt;
  const auto value = key->second.values.find(Fold(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

bool TRegistry::ValueExists(const std::string& name) { return Find(name).has_value(); }

TRegDataType TRegistry::GetDataType(const std::string& name) {
  const auto v = Find(name);
  return v ? v->type : TRegDataType::rdUnknown;
}

bool TRegistry::DeleteValue(const std::string& name) {
  if (!ValueExists(name)) return false;
  if (readOnly_ || !keyOpen_) throw ERegistryException(FormatMessage("Failed to delete value '%s'", name.c_str()));
  Keep(Change{currentPath_, Value{name, TRegDataType::rdUnknown, {}}, true});
  return true;
}

std::string TRegistry::ReadString(const std::string& name) {
  const auto v = Find(name);
  if (!v) return {};
  if (v->type != TRegDataType::rdString) throw ERegistryException(FormatMessage("Invalid data type for '%s'", name.c_str()));
  return v->data;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  const auto v = Find(name);
  if (!v || v->type != TRegDataType::rdInteger)
    throw ERegistryException(FormatMessage("Invalid data type for '%s'", name.c_str()));
  return static_cast<std::int32_t>(std::strtol(v->data.c_str(), nullptr, 10));
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

std::vector<std::uint8_t> TRegistry::ReadBinaryData(const std::string& name) {
  const auto v = Find(name);
  if (!v || v->type != TRegDataType::rdBinary)
    throw ERegistryException(FormatMessage("Invalid data type for '%s'", name.c_str()));
  return {v->data.begin(), v->data.end()};
}

void TRegistry::Modify(const std::function<void(Store&)>& change, const std::string& valueName) {
  const fs::path file = StoreFile(root_);
  try {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    StoreLock lock(file);
    bool foreign = false;
    Store store = LoadStore(file, &foreign);
    if (foreign) {
      // Keep the foreign file aside instead of overwriting what we cannot read.
      fs::rename(file, file.string() + ".bad", ec);
    }
    change(store);
    WriteAtomically(file, Serialise(store));
    snapshot_ = std::move(store);
  } catch (const std::exception&) {
    throw ERegistryException(FormatMessage("Failed to set data for '%s'", valueName.c_str()));
  }
}

void TRegistry::Keep(Change change) {
  Apply(*snapshot_, change);
  pending_.push_back(std::move(change));
}

void TRegistry::WriteValue(const std::string& name, TRegDataType type, const std::string& data) {
  if (readOnly_ || !keyOpen_) throw ERegistryException(FormatMessage("Failed to set data for '%s'", name.c_str()));
  Keep(Change{currentPath_, Value{name, type, data}, false});
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  WriteValue(name, TRegDataType::rdString, value);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  WriteValue(name, TRegDataType::rdInteger, std::to_string(value));
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value) {
  WriteValue(name, TRegDataType::rdBinary, std::string(value.begin(), value.end()));
}

}  // namespace mevane
