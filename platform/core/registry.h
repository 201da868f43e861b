#pragma once
// The per-user registry store: keys as backslash-separated paths, values with
// case-insensitive names and a type (string, 32-bit integer, binary).
//
// Each root is one file under $XDG_CONFIG_HOME/mevane/registry (default
// ~/.config). Opening a key reads the file once; reads are then answered
// from that copy, and writes are kept in memory. They reach the file
// together when the key is closed (CloseKey, opening another key, the
// object's end) or flushed: under the store's lock the file is read afresh,
// this object's changes are applied to it in order, and the result replaces
// the file atomically (temporary file, then rename). A save is therefore one
// replacement, seen by other processes as a whole or not at all, and values
// that another process wrote meanwhile are kept. No save happens without the
// lock: a lock file that cannot be locked (a symbolic link, say) fails the
// save. The temporary file has a random name and is created exclusively;
// those of saves killed before their rename are removed by a later save. A
// store file that is a symbolic link is written where the link points, so
// the link stays. A damaged or foreign file reads as missing values, with
// one warning on standard error (and is kept aside when the store is
// written); lines that cannot be read are skipped and written back as they
// stand, so nothing another version wrote is lost. Lines may end in CRLF;
// the store is written with LF. Strings are UTF-8.
//
// No Qt here: the shell extension links this too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

namespace mevane {

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

enum class HKEY { HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;
inline constexpr HKEY HKEY_CLASSES_ROOT = HKEY::HKEY_CLASSES_ROOT;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::HKEY_LOCAL_MACHINE;

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class TRegistry {
 public:
  TRegistry();
  explicit TRegistry(HKEY root);
  // Writes what is still kept; a failure then is logged on standard error.
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);
  // The path of the open key, without a leading backslash; empty at the root.
  const std::string& CurrentPath() const { return currentPath_; }

  // A path with a leading backslash is absolute; otherwise it is relative to
  // the open key. Returns false when the key does not exist and may not be
  // created.
  bool OpenKey(const std::string& key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& key);
  // Writes the kept changes (Flush), then closes the key; the key is closed
  // even when the write failed, which raises ERegistryException.
  void CloseKey();
  // Writes the kept changes to the file in one replacement. On failure
  // (ERegistryException "Failed to set data for '<first value>'") they stay
  // kept for another try and the file is unchanged.
  void Flush();
  bool KeyExists(const std::string& key);
  // Deletes the key with all its subkeys and values, at once (kept writes
  // are flushed first).
  bool DeleteKey(const std::string& key);

  bool ValueExists(const std::string& name);
  TRegDataType GetDataType(const std::string& name);
  bool DeleteValue(const std::string& name);

  // A missing value reads as an empty string; a value of another type raises.
  std::string ReadString(const std::string& name);
  // A missing value or one of another type raises ERegistryException.
  std::int32_t ReadInteger(const std::string& name);
  bool ReadBool(const std::string& name);
  std::vector<std::uint8_t> ReadBinaryData(const std::string& name);

  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteBool(const std::string& name, bool value);
  void WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value);

  // The folder that holds the store files. An empty path restores the default.
  static void SetStoreFolder(const std::filesystem::path& folder);
  static std::filesystem::path StoreFolder();
  static std::filesystem::path StoreFile(HKEY root);
  // Tests: called after the temporary file is written, before the rename.
  static void SetBeforeRenameHook(std::function<void()> hook);

  struct Value {
    std::string name;  // as first written
    TRegDataType type = TRegDataType::rdUnknown;
    std::string data;  // string bytes, decimal integer, or raw binary
  };
  struct Key {
    std::string name;                    // path as first written
    std::map<std::string, Value> values;  // by folded name
    // Lines of this key that could not be read (another version's type, an
    // integer out of range): written back as they stand.
    std::vector<std::string> unreadable;
  };
  struct Store {
    std::map<std::string, Key> keys;  // by folded path
    // Unreadable lines outside any readable key, written back as they stand.
    std::vector<std::string> unreadable;
  };

 private:
  // A change kept for the next flush: a value set, or erased when erase.
  struct Change {
    std::string keyPath;
    Value value;
    bool erase = false;
  };
  static void Apply(Store& store, const Change& change);

  std::string Resolve(const std::string& key) const;
  // The store as this object sees it: the copy read when the key was opened
  // with the kept changes applied; without an open key, read afresh.
  const Store& View();
  std::optional<Value> Find(const std::string& name);
  // Locks the file, reads it, applies change, replaces the file; the result
  // becomes this object's copy.
  void Modify(const std::function<void(Store&)>& change, const std::string& valueName);
  void Keep(Change change);
  void WriteValue(const std::string& name, TRegDataType type, const std::string& data);

  HKEY root_ = HKEY_CURRENT_USER;
  std::string currentPath_;
  bool keyOpen_ = false;
  bool readOnly_ = false;
  std::optional<Store> snapshot_;
  std::vector<Change> pending_;
};

}  // namespace mevane
