// The file manager's menu-provider module. For each selection it drives the
// same context-menu handler a COM host would: class factory, Initialize with
// the selected paths, QueryContextMenu into a menu that collects the items,
// and InvokeCommand when the user picks one. A failure to start the program
// goes to the file manager's log and to an error dialog of its toolkit over
// the file manager's window.
//
// Contract with the file manager: it calls the three nautilus_module_*
// functions once when it loads the module, and get_file_items on its main
// thread for every context menu; the items it gets back hold the handler
// until the menu is gone.

#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>
// The header declares the module's entry points without C linkage; the GLib
// headers it pulls in are already included above, outside the block.
extern "C" {
#include <nautilus-extension.h>
}

#include <memory>
#include <string>
#include <vector>

#include "shellext/contextmenu.h"
#include "shellext/contextmenufactory.h"
#include "shellext/dropfiles.h"
#include "shellext/utf16.h"

namespace mevane {
namespace {

GType providerType = 0;

constexpr char kHandlerKey[] = "mevane-handler";
constexpr char kOffsetKey[] = "mevane-command";

// The items the handler inserts, in the order it leaves them in the menu.
class TCollectedMenu final : public TMenu {
 public:
  struct Item {
    UINT_PTR id;
    std::u16string text;
  };

  bool InsertItem(UINT position, UINT, UINT_PTR id, const WCHAR* text) override {
    const auto at = position < Items.size() ? Items.begin() + position : Items.end();
    Items.insert(at, Item{id, text});
    return true;
  }

  std::vector<Item> Items;
};

// The file manager's toolkit, looked up in the process that loaded the
// module (the module links no toolkit of its own).
template <typename TFunction>
TFunction Toolkit(const char* name) {
  return reinterpret_cast<TFunction>(::dlsym(RTLD_DEFAULT, name));
}

// The file manager's window the user is working in, when there is one.
GObject* ActiveWindow() {
  using TActiveWindow = GObject* (*)(GObject* application);
  const auto activeWindow = Toolkit<TActiveWindow>("gtk_application_get_active_window");
  const GType applicationType = g_type_from_name("GtkApplication");
  GApplication* application = g_application_get_default();
  if (!activeWindow || applicationType == 0 || !application ||
      !G_TYPE_CHECK_INSTANCE_TYPE(application, applicationType))
    return nullptr;
  return activeWindow(G_OBJECT(application));
}

// The error icon beside the text (message dialogs show none by default).
void AddErrorIcon(GObject* dialog) {
  using TMajorVersion = unsigned (*)();
  using TMessageArea = GObject* (*)(GObject* dialog);
  using TSetPixelSize = void (*)(GObject* image, int size);
  const auto majorVersion = Toolkit<TMajorVersion>("gtk_get_major_version");
  const auto messageArea = Toolkit<TMessageArea>("gtk_message_dialog_get_message_area");
  const auto setPixelSize = Toolkit<TSetPixelSize>("gtk_image_set_pixel_size");
  if (!majorVersion || !messageArea || !setPixelSize) return;
  constexpr char kIcon[] = "dialog-error";
  constexpr int kIconPixels = 48;
  if (majorVersion() >= 4) {
    using TNewImage = GObject* (*)(const char* icon);
    using TPrepend = void (*)(GObject* box, GObject* child);
    const auto newImage = Toolkit<TNewImage>("gtk_image_new_from_icon_name");
    const auto prepend = Toolkit<TPrepend>("gtk_box_prepend");
    GObject* area = messageArea(dialog);
    if (!newImage || !prepend || !area) return;
    GObject* image = newImage(kIcon);
    setPixelSize(image, kIconPixels);
    prepend(area, image);
  } else {
    using TNewImage = GObject* (*)(const char* icon, int size);
    using TSetImage = void (*)(GObject* dialog, GObject* image);
    using TShow = void (*)(GObject* widget);
    constexpr int kIconSizeDialog = 6;
    const auto newImage = Toolkit<TNewImage>("gtk_image_new_from_icon_name");
    const auto setImage = Toolkit<TSetImage>("gtk_message_dialog_set_image");
    const auto show = Toolkit<TShow>("gtk_widget_show");
    if (!newImage || !setImage || !show) return;
    GObject* image = newImage(kIcon, kIconSizeDialog);
    setPixelSize(image, kIconPixels);
    setImage(dialog, image);
    show(image);
  }
}

// An error dialog with an OK button that closes it, modal to the file
// manager's window and placed over it. False when no toolkit is there to
// show it.
bool ShowErrorDialog(const std::string& caption, const std::string& text) {
  using TNewDialog = GObject* (*)(GObject* parent, int flags, int type, int buttons, const char* format, ...);
  using TIsInitialized = gboolean (*)();
  using TSetTitle = void (*)(GObject* window, const char* title);
  using TSetPosition = void (*)(GObject* window, int position);
  using TWindowCall = void (*)(GObject* window);
  const auto isInitialized = Toolkit<TIsInitialized>("gtk_is_initialized");
  const auto newDialog = Toolkit<TNewDialog>("gtk_message_dialog_new");
  const auto setTitle = Toolkit<TSetTitle>("gtk_window_set_title");
  const auto present = Toolkit<TWindowCall>("gtk_window_present");
  void* destroy = ::dlsym(RTLD_DEFAULT, "gtk_window_destroy");  // the toolkit's version 4
  if (!destroy) destroy = ::dlsym(RTLD_DEFAULT, "gtk_widget_destroy");
  if (!isInitialized || !newDialog || !setTitle || !present || !destroy || !isInitialized()) return false;
  constexpr int kModal = 1, kDestroyWithParent = 2, kMessageError = 3, kButtonsOk = 1;
  GObject* parent = ActiveWindow();
  GObject* dialog =
      newDialog(parent, parent ? kModal | kDestroyWithParent : 0, kMessageError, kButtonsOk, "%s", text.c_str());
  if (!dialog) return false;
  setTitle(dialog, caption.c_str());
  AddErrorIcon(dialog);
  // Version 3 places a window itself; version 4 leaves a transient dialog
  // to the window manager, which centres it on its parent.
  constexpr int kCenterOnParent = 4;
  if (const auto setPosition = Toolkit<TSetPosition>("gtk_window_set_position"); setPosition && parent)
    setPosition(dialog, kCenterOnParent);
  // Any answer closes the dialog.
  if (g_signal_lookup("response", G_OBJECT_TYPE(dialog)) != 0)
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GObject* window, int, gpointer close) {
                       reinterpret_cast<TWindowCall>(close)(window);
                     }),
                     destroy);
  present(dialog);
  return true;
}

// Messages of the handler go to the file manager's log and are shown.
void TellUser(const std::string& caption, const std::string& text) {
  g_warning("%s: %s", caption.c_str(), text.c_str());
  ShowErrorDialog(caption, text);
}

class TUserWindow final : public TWindow {
 public:
  int MessageBox(const WCHAR* text, const WCHAR* caption, UINT) override {
    TellUser(Utf16ToUtf8(caption), Utf16ToUtf8(text));
    return IDOK;
  }
};

// Keeps one handler alive for as long as an item of its menu exists.
struct THandlerHolder {
  TComPtr<IContextMenu> Menu;
};

TComPtr<IContextMenu> CreateHandler(std::vector<std::u16string> paths) {
  TComPtr<IClassFactory> factory;
  if (FAILED(ServerGetClassObject(CLSID_ContextMenu, IID_IClassFactory, factory.Out()))) return {};
  TComPtr<IShellExtInit> init;
  if (FAILED(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()))) return {};
  const TComPtr<IDataObject> data = TDropFilesDataObject::Create(std::move(paths));
  if (FAILED(init->Initialize(nullptr, data.Get(), nullptr))) return {};
  TComPtr<IContextMenu> menu;
  if (FAILED(init->QueryInterface(IID_IContextMenu, menu.Out()))) return {};
  return menu;
}

// The local file an item stands for: its own path or, for an item of a
// virtual place such as the recent files, the local file its target names.
// Items in the trash and remote items stand for none.
std::string LocalPathOf(NautilusFileInfo* file) {
  g_autoptr(GFile) location = nautilus_file_info_get_location(file);
  if (!location) return {};
  g_autofree char* path = g_file_get_path(location);
  if (path) return path;
  if (g_file_has_uri_scheme(location, "trash")) return {};
  g_autofree char* targetUri = nautilus_file_info_get_activation_uri(file);
  if (!targetUri) return {};
  g_autoptr(GFile) target = g_file_new_for_uri(targetUri);
  if (!g_file_has_uri_scheme(target, "file")) return {};
  g_autofree char* targetPath = g_file_get_path(target);
  return targetPath ? targetPath : std::string();
}

// Local paths of the selection; items without one (remote places) are left
// out, and when the first has none there is no command at all.
std::vector<std::u16string> SelectedPaths(GList* files) {
  std::vector<std::u16string> paths;
  for (GList* node = files; node; node = node->next) {
    const std::string path = LocalPathOf(NAUTILUS_FILE_INFO(node->data));
    if (path.empty()) {
      if (paths.empty()) return {};
      continue;
    }
    paths.push_back(Utf8ToUtf16(path));
  }
  return paths;
}

void OnActivate(NautilusMenuItem* item, gpointer) {
  auto* holder = static_cast<THandlerHolder*>(g_object_get_data(G_OBJECT(item), kHandlerKey));
  if (!holder || !holder->Menu) return;
  const UINT offset = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kOffsetKey));
  TUserWindow window;
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = &window;
  info.lpVerb = MAKEINTRESOURCEA(offset);
  if (FAILED(holder->Menu->InvokeCommand(&info))) TellUser(Utf16ToUtf8(ErrorCaption), Utf16ToUtf8(ErrorText));
}

GList* GetFileItems(NautilusMenuProvider*, GList* files) {
  std::vector<std::u16string> paths = SelectedPaths(files);
  if (paths.empty()) return nullptr;
  const TComPtr<IContextMenu> menu = CreateHandler(std::move(paths));
  if (!menu) return nullptr;
  TCollectedMenu collected;
  constexpr UINT kFirstId = 0;
  if (FAILED(menu->QueryContextMenu(&collected, 0, kFirstId, 0x7FFF, CMF_NORMAL))) return nullptr;

  GList* items = nullptr;
  for (const TCollectedMenu::Item& entry : collected.Items) {
    const UINT offset = static_cast<UINT>(entry.id - kFirstId);
    WCHAR help[256] = {};
    const bool hasHelp =
        SUCCEEDED(menu->GetCommandString(offset, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(help), 256));
    const std::string name = "MevaneShellExt::Command" + std::to_string(offset);
    NautilusMenuItem* item = nautilus_menu_item_new(name.c_str(), Utf16ToUtf8(entry.text).c_str(),
                                                    hasHelp ? Utf16ToUtf8(help).c_str() : nullptr, nullptr);
    auto holder = std::make_unique<THandlerHolder>(THandlerHolder{menu});
    g_object_set_data_full(G_OBJECT(item), kHandlerKey, holder.release(),
                           [](gpointer p) { std::unique_ptr<THandlerHolder>(static_cast<THandlerHolder*>(p)); });
    g_object_set_data(G_OBJECT(item), kOffsetKey, GUINT_TO_POINTER(offset));
    g_signal_connect(item, "activate", G_CALLBACK(OnActivate), nullptr);
    items = g_list_append(items, item);
  }
  return items;
}

// The folder's background menu gets no command.
GList* GetBackgroundItems(NautilusMenuProvider*, NautilusFileInfo*) { return nullptr; }

void InitMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<NautilusMenuProviderInterface*>(iface);
  provider->get_file_items = GetFileItems;
  provider->get_background_items = GetBackgroundItems;
}

void RegisterProviderType(GTypeModule* module) {
  static const GTypeInfo info = {
      sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(GObject), 0, nullptr, nullptr,
  };
  providerType = g_type_module_register_type(module, G_TYPE_OBJECT, "MevaneMenuProvider", &info, GTypeFlags(0));
  static const GInterfaceInfo menuProvider = {InitMenuProvider, nullptr, nullptr};
  g_type_module_add_interface(module, providerType, NAUTILUS_TYPE_MENU_PROVIDER, &menuProvider);
}

}  // namespace
}  // namespace mevane

// The module's only exported symbols.
#define MEVANE_EXPORT __attribute__((visibility("default")))

extern "C" {

MEVANE_EXPORT void nautilus_module_initialize(GTypeModule* module) { mevane::RegisterProviderType(module); }

MEVANE_EXPORT void nautilus_module_shutdown() {}

MEVANE_EXPORT void nautilus_module_list_types(const GType** types, int* num_types) {
  static GType list[1];
  list[0] = mevane::providerType;
  *types = list;
  *num_types = 1;
}
}
