// Loads the file manager's module the way the file manager does (dlopen, its
// three entry points, a type module) and asks its menu provider for the
// items of a selection of fake file records.

#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>
#include <unistd.h>

#include <cstdarg>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
extern "C" {
#include <nautilus-extension.h>
}

#include <gtest/gtest.h>

#include "recording_program.h"

// The file manager's toolkit as far as the module's error dialog uses it:
// these exported stand-ins record the dialog instead of showing one.
namespace {
// One record for each dialog the module builds. The flags start at -1, so a record whose flags
// were never filled in can't pass for a dialog created with 0. The two objects serve as identities
// that later calls are matched against.
struct FakeDialog {
  std::string text, title, icon;
  GObject* parent = nullptr;
  int flags = -1;
  bool presented = false;
  bool iconInMessageArea = false;
  GObject* object = nullptr;
  GObject* messageArea = nullptr;
};
// DialogOf returns pointers into this vector, and a push_back may move the records, so such a
// pointer is good only until the next dialog is created.
std::vector<FakeDialog> fakeDialogs;
bool fakeToolkitReady = false;
GObject* fakeActiveWindow = nullptr;

// Matches the dialog itself or its message area, since later toolkit calls may name either. Any
// other object yields null, and the callers then record nothing.
FakeDialog* DialogOf(GObject* object) {
  for (FakeDialog& dialog : fakeDialogs)
    if (dialog.object == object || dialog.messageArea == object) return &dialog;
  return nullptr;
}
}  // namespace

extern "C" {
// C linkage and default visibility keep these names findable for the loaded module. A test flips
// the flag to play a process with or without a running toolkit.
__attribute__((visibility("default"))) gboolean gtk_is_initialized() { return fakeToolkitReady; }
// Agrees with the calls offered here: prepending to a box and creating an icon image without a
// size argument belong to version 4 of the toolkit.
__attribute__((visibility("default"))) unsigned gtk_get_major_version() { return 4; }
__attribute__((visibility("default"))) GObject* gtk_message_dialog_new(GObject* parent, int flags, int type,
                                                                      int buttons, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The format is expanded as the toolkit would do it, so the record holds the final text and not
  // the pattern.
  char* text = g_strdup_vprintf(format, args);
  va_end(args);
  FakeDialog dialog;
  dialog.text = text;
  g_free(text);
  // The mismatch is written into the text, so a test comparing the text fails with the reason
  // visible.
  if (type != 3 || buttons != 1) dialog.text += " (not an error with an OK button)";
  dialog.parent = parent;
  dialog.flags = flags;
  // Plain objects are enough because only their addresses are compared. The record carries one
  // reference to each, which the test drops when it is done with the dialog; clearing the vector
  // doesn't release them.
  dialog.object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  dialog.messageArea = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  fakeDialogs.push_back(dialog);
  return dialog.object;
}
__attribute__((visibility("default"))) GObject* gtk_message_dialog_get_message_area(GObject* dialog) {
  FakeDialog* fake = DialogOf(dialog);
  return fake ? fake->messageArea : nullptr;
}
__attribute__((visibility("default"))) GObject* gtk_image_new_from_icon_name(const char* icon) {
  GObject* image = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  // The name travels with the image as attached data, to be read when the image is put into a box,
  // and is freed together with it.
  g_object_set_data_full(image, "icon", g_strdup(icon), g_free);
  return image;
}
__attribute__((visibility("default"))) void gtk_image_set_pixel_size(GObject*, int) {}
__attribute__((visibility("default"))) void gtk_box_prepend(GObject* box, GObject* child) {
  // DialogOf also accepts the dialog itself, so the second test is what proves the icon went into
  // the message area.
  if (FakeDialog* fake = DialogOf(box); fake && fake->messageArea == box) {
    fake->icon = static_cast<const char*>(g_object_get_data(child, "icon"));
    fake->iconInMessageArea = true;
  }
  // The image was created with a full reference that the box would take over. Dropping it here
  // frees the image and its icon name, so this has to come after the name was copied.
  g_object_unref(child);
}
__attribute__((visibility("default"))) GObject* gtk_application_get_active_window(GObject*) { return fakeActiveWindow; }
__attribute__((visibility("default"))) void gtk_window_set_title(GObject* window, const char* title) {
  if (FakeDialog* fake = DialogOf(window)) fake->title = title;
}
__attribute__((visibility("default"))) void gtk_window_present(GObject* window) {
  if (FakeDialog* fake = DialogOf(window)) fake->presented = true;
}
__attribute__((visibility("default"))) void gtk_window_destroy(GObject* window) { g_object_unref(window); }
}

namespace mevane {
namespace {

namespace fs = std::filesystem;

using InitializeFunction = void (*)(GTypeModule*);
using ListTypesFunction = void (*)(const GType**, int*);

// A global because the load callback below captures nothing. It must be set before the type module
// is first used.
InitializeFunction moduleInitialize = nullptr;

// A type module whose loading runs the module's initialisation, as the file
// manager's own does.
GType FakeTypeModuleType() {
  // The static runs the registration once; GLib refuses a second type of the same name.
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(GTypeModuleClass);
    info.instance_size = sizeof(GTypeModule);
    info.class_init = [](gpointer klass, gpointer) {
      auto* moduleClass = G_TYPE_MODULE_CLASS(klass);
      // Called by g_type_module_use when the use count leaves zero. TRUE makes that call succeed.
      moduleClass->load = [](GTypeModule* module) -> gboolean {
        moduleInitialize(module);
        return TRUE;
      };
      moduleClass->unload = [](GTypeModule*) {};
    };
    return g_type_register_static(G_TYPE_TYPE_MODULE, "MevaneTestTypeModule", &info, GTypeFlags(0));
  }();
  return type;
}

// A selected item: its location and its activation target.
GType FakeFileInfoType() {
  static const GType type = [] {
    GTypeInfo info{};
    // The type adds no fields of its own. An item's state is the attached strings "uri" and
    // "target", which ItemsFor sets.
    info.class_size = sizeof(GObjectClass);
    info.instance_size = sizeof(GObject);
    const GType t = g_type_register_static(G_TYPE_OBJECT, "MevaneTestFileInfo", &info, GTypeFlags(0));
    static const GInterfaceInfo fileInfo = {
        [](gpointer iface, gpointer) {
          auto* fileInfo = static_cast<NautilusFileInfoInterface*>(iface);
          fileInfo->get_location = [](NautilusFileInfo* file) -> GFile* {
            const auto* uri = static_cast<const char*>(g_object_get_data(G_OBJECT(file), "uri"));
            // Hands the caller a new reference, as the interface expects.
            return g_file_new_for_uri(uri);
          };
          // As the file manager's: the item's target, or its own location
          // when it has none.
          fileInfo->get_activation_uri = [](NautilusFileInfo* file) -> char* {
            const auto* target = static_cast<const char*>(g_object_get_data(G_OBJECT(file), "target"));
            if (target) return *target ? g_strdup(target) : nullptr;
            return g_strdup(static_cast<const char*>(g_object_get_data(G_OBJECT(file), "uri")));
          };
        },
        nullptr, nullptr};
    g_type_add_interface_static(t, NAUTILUS_TYPE_FILE_INFO, &fileInfo);
    return t;
  }();
  return type;
}

// Loads the module once per process, as the file manager does: GLib keeps the
// types a module registers, so a second load could not register them again.
// Returns the module's one type, or 0 after reporting why there is none.
GType LoadedProviderType() {
  // A failure is remembered as well: after a 0, later tests get 0 again without another load and
  // stop at the assertion in SetUp.
  static const GType type = []() -> GType {
    // RTLD_NOW resolves the functions at once, so a missing one is reported here and not in the
    // middle of a test. The library is never closed, as its code and types stay in use.
    void* library = ::dlopen(MEVANE_NAUTILUS_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      ADD_FAILURE() << ::dlerror();
      return 0;
    }
    moduleInitialize = reinterpret_cast<InitializeFunction>(::dlsym(library, "nautilus_module_initialize"));
    const auto listTypes = reinterpret_cast<ListTypesFunction>(::dlsym(library, "nautilus_module_list_types"));
    // The shutdown function is only looked up, not called.
    if (!moduleInitialize || !listTypes || !::dlsym(library, "nautilus_module_shutdown")) {
      ADD_FAILURE() << "an entry point is missing";
      return 0;
    }
    // The type module stays in use: GLib never unloads a module with types.
    GTypeModule* module = G_TYPE_MODULE(g_object_new(FakeTypeModuleType(), nullptr));
    // Runs the load callback and with it the module's initialisation, so it has to come before the
    // module is asked for its types.
    if (!g_type_module_use(module)) {
      ADD_FAILURE() << "the module did not load";
      return 0;
    }
    const GType* types = nullptr;
    int count = 0;
    listTypes(&types, &count);
    if (count != 1) {
      ADD_FAILURE() << count << " types instead of one";
      return 0;
    }
    return types[0];
  }();
  return type;
}

// Copies of a menu item's properties, which stay usable after the item list is freed. A null
// property reads as an empty string.
struct Item {
  std::string name, label, tip;
};

class FileManagerModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("mevane-nautilus-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "program");
    fs::create_directories(root_ / "media" / "folder");
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    output_ = root_ / "run.out";
    ::setenv("MEVANE_TEST_OUT", output_.c_str(), 1);
    testing::WriteProgram(root_ / "program" / "mevane", "program");
    testing::SetProgramFolder((root_ / "program").string());
    // No program installed on this machine may stand in for the test's.
    ::setenv("MEVANE_INSTALLED_PROGRAM_FOLDER", "", 1);

    const GType providerType = LoadedProviderType();
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // what was really created.
    ASSERT_TRUE(providerType != 0 && g_type_is_a(providerType, NAUTILUS_TYPE_MENU_PROVIDER));
    provider_ = NAUTILUS_MENU_PROVIDER(g_object_new(providerType, nullptr));
    // Collects the module's warnings in warnings_. The handler holds a bare pointer to this
    // fixture, so TearDown must remove it before the fixture goes away.
    warningHandler_ = g_log_set_handler(
        "mevane", G_LOG_LEVEL_WARNING,
        [](const char*, GLogLevelFlags, const char* message, gpointer self) {
          static_cast<FileManagerModule*>(self)->warnings_.push_back(message);
        },
        this);
  }

  void TearDown() override {
    if (warningHandler_) g_log_remove_handler("mevane", warningHandler_);
    if (provider_) g_object_unref(provider_);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing.
    fs::remove_all(root_, ec);
  }

  // Asks for the menu of a selection; items_ holds what comes back.
  // targets, where given, are the items' activation targets in order ("":
  // none).
  std::vector<Item> ItemsFor(const std::vector<std::string>& uris, const std::vector<std::string>& targets = {}) {
    GList* files = nullptr;
    for (std::size_t i = 0; i < uris.size(); ++i) {
      GObject* file = G_OBJECT(g_object_new(FakeFileInfoType(), nullptr));
      g_object_set_data_full(file, "uri", g_strdup(uris[i].c_str()), g_free);
      // With fewer targets than locations, the remaining items have none and answer with their own
      // location.
      if (i < targets.size()) g_object_set_data_full(file, "target", g_strdup(targets[i].c_str()), g_free);
      // Appending keeps the order of the selection, which matters because the first item decides
      // the command.
      files = g_list_append(files, file);
    }
    ReleaseItems();
    items_ = nautilus_menu_provider_get_file_items(provider_, files);
    // The file records lose the test's references before any item is activated, so a command can
    // work only from what the module kept for itself.
    g_list_free_full(files, g_object_unref);
    std::vector<Item> result;
    for (GList* node = items_; node; node = node->next) {
      char *name = nullptr, *label = nullptr, *tip = nullptr;
      g_object_get(node->data, "name", &name, "label", &label, "tip", &tip, nullptr);
      result.push_back({name ? name : "", label ? label : "", tip ? tip : ""});
      g_free(name), g_free(label), g_free(tip);
    }
    return result;
  }

  // The index counts in the list of the latest ItemsFor call. Tests check the list's size first,
  // since an index past its end gives null.
  void Activate(std::size_t index) { nautilus_menu_item_activate(NAUTILUS_MENU_ITEM(g_list_nth_data(items_, index))); }

  void ReleaseItems() {
    if (items_) nautilus_menu_item_list_free(items_);
    // Clearing the pointer makes a repeated call harmless.
    items_ = nullptr;
  }

  // Escapes as the file manager's locations are escaped: "a film.mkv" ends in "a%20film.mkv".
  std::string Uri(const fs::path& path) const {
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    std::string result = uri;
    g_free(uri);
    g_object_unref(file);
    return result;
  }

  fs::path MakeFile(const std::string& name) const {
    const fs::path file = root_ / "media" / name;
    std::ofstream(file) << "x";
    return file;
  }

  fs::path root_, output_;
  NautilusMenuProvider* provider_ = nullptr;
  GList* items_ = nullptr;
  guint warningHandler_ = 0;
  std::vector<std::string> warnings_;
};

TEST_F(FileManagerModule, TheSelectionGetsItsCommandAndTheProgramItsPaths) {
  // The space in the name checks that an escaped location reaches the program as one unescaped
  // argument.
  const fs::path video = MakeFile("a film.mkv"), folder = root_ / "media" / "folder";
  const std::vector<Item> items = ItemsFor({Uri(video), Uri(folder)});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "Convert Video Files To Audio...");
  EXPECT_EQ(items[0].tip, "Convert Video Files To Audio...");
  Activate(0);
  const testing::ProgramRun run = testing::WaitForRun(output_);
  EXPECT_EQ(run.arguments, (std::vector<std::string>{video.string(), folder.string()}));
  // The run is expected in the folder holding the selected items. The path is resolved first,
  // because the temporary folder may be reached through a symbolic link.
  EXPECT_EQ(run.folder, fs::canonical(root_ / "media").string());
  EXPECT_TRUE(warnings_.empty());
  ReleaseItems();
}

TEST_F(FileManagerModule, OnlyAVideoFileOrAFolderFirstGetsACommand) {
  const fs::path text = MakeFile("notes.txt"), video = MakeFile("b.avi");
  EXPECT_TRUE(ItemsFor({Uri(text), Uri(video)}).empty());
  EXPECT_TRUE(ItemsFor({"sftp://host/films/c.avi", Uri(video)}).empty()) << "a remote first item decides too";
  // Three items go in and two paths come out: the folder decides the command, the sftp item is
  // dropped and the video after it stays.
  const std::vector<Item> folder = ItemsFor({Uri(root_ / "media" / "folder"), "sftp://host/d.avi", Uri(video)});
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_EQ(folder[0].label, "Convert this folder`s Video Files To...");
  Activate(0);
  EXPECT_EQ(testing::WaitForRun(output_).arguments,
            (std::vector<std::string>{(root_ / "media" / "folder").string(), video.string()}))
      << "remote items are left out";

  // A folder with a video's extension fits both commands and so gets two items.
  fs::create_directories(root_ / "media" / "named.mov");
  const std::vector<Item> both = ItemsFor({Uri(root_ / "media" / "named.mov")});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[0].name, both[1].name) << "the file manager tells items apart by name";
  ReleaseItems();
}

// The file manager's application object, registered under the toolkit's
// type name as the real one is.
GApplication* FakeToolkitApplication() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(GApplicationClass);
    info.instance_size = sizeof(GApplication);
    return g_type_register_static(G_TYPE_APPLICATION, "GtkApplication", &info, GTypeFlags(0));
  }();
  return G_APPLICATION(g_object_new(type, "application-id", "org.example.FileManager", nullptr));
}

TEST_F(FileManagerModule, AFailedStartIsLoggedAndShownOverTheFileManagersWindow) {
  // Replaces the folder set in SetUp, so activation finds nothing to start.
  testing::SetProgramFolder((root_ / "media").string());  // no program there
  ASSERT_EQ(ItemsFor({Uri(MakeFile("e.avi"))}).size(), 1u);
  GApplication* application = FakeToolkitApplication();
  GObject* window = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  struct Case {
    const char* what;
    bool toolkit, application;
  };
  const Case cases[] = {
      {"no toolkit", false, false},
      {"a toolkit without an application", true, false},
      {"the file manager's window", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakeToolkitReady = c.toolkit;
    // GLib keeps no reference to the default application, so the test holds its own and clears the
    // default before giving it up.
    g_application_set_default(c.application ? application : nullptr);
    fakeActiveWindow = c.application ? window : nullptr;
    // Emptied for each case, because the same menu item is activated three times and the counts
    // below are for one activation.
    fakeDialogs.clear();
    warnings_.clear();
    Activate(0);
    // The warning is expected in all three cases; the dialog comes in addition to it.
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], "Error: Error executing Lumaro.");
    ASSERT_EQ(fakeDialogs.size(), c.toolkit ? 1u : 0u) << "a dialog only where the toolkit runs";
    if (!c.toolkit) continue;
    const FakeDialog& dialog = fakeDialogs[0];
    EXPECT_EQ(dialog.text, "Error executing Lumaro.");
    EXPECT_EQ(dialog.title, "Error");
    EXPECT_TRUE(dialog.presented);
    EXPECT_TRUE(dialog.iconInMessageArea);
    EXPECT_EQ(dialog.icon, "dialog-error");
    EXPECT_EQ(dialog.parent, c.application ? window : nullptr) << "transient for the file manager's window";
    // 1 is modal and 2 is destroyed with its parent, so 3 is expected with a window and 0 without
    // one.
    EXPECT_EQ(dialog.flags, c.application ? 1 | 2 : 0) << "modal to it and closed with it";
    g_object_unref(dialog.object);
    g_object_unref(dialog.messageArea);
  }
  // These are process-wide, so they are reset for tests that run later, and before the window they
  // point to is released.
  fakeToolkitReady = false;
  fakeActiveWindow = nullptr;
  g_application_set_default(nullptr);
  g_object_unref(window);
  g_object_unref(application);
  ReleaseItems();
}

TEST_F(FileManagerModule, AnItemWithoutAPathStandsForTheLocalFileItsTargetNames) {
  const fs::path video = MakeFile("recent film.mkv"), text = MakeFile("recent.txt");
  // The recent files name their real files as targets; the trash's items
  // and remote ones get no command through theirs.
  const std::vector<Item> recent = ItemsFor({"recent:///5f2a", "recent:///77b0", "trash:///old.avi"},
                                            {Uri(video), Uri(text), Uri(MakeFile("old.avi"))});
  // The first item's target is a video, which gives the command; the text file may follow as a
  // later item.
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].label, "Convert Video Files To Audio...");
  Activate(0);
  EXPECT_EQ(testing::WaitForRun(output_).arguments, (std::vector<std::string>{video.string(), text.string()}))
      << "the trashed item is left out";
  // The target is a real local video made above, so the trash location alone is what rules the
  // item out.
  EXPECT_TRUE(ItemsFor({"trash:///old.avi"}, {Uri(root_ / "media" / "old.avi")}).empty());
  EXPECT_TRUE(ItemsFor({"recent:///9c1d"}, {"sftp://host/films/f.avi"}).empty()) << "a remote target";
  EXPECT_TRUE(ItemsFor({"recent:///9c1e"}, {""}).empty()) << "no target at all";
  ReleaseItems();
}

}  // namespace
}  // namespace mevane
