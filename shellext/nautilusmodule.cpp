// The file manager's menu-provider module. For each selection it drives the
// same context-menu handler a COM host would: class factory, Initialize with
// the selected paths, QueryContextMenu into a menu that collects the items,
// and InvokeCommand when the user picks one. A failure to start the program
// goes to the file manager's log, as that file manager's extensions do.
//
// Contract with the file manager: it calls the three nautilus_module_*
// functions once when it loads the module, and get_file_items on its main
// thread for every context menu; the items it gets back hold the handler
// until the menu is gone.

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

// Messages of the handler go to the file manager's log.
class TLogWindow final : public TWindow {
 public:
  int MessageBox(const WCHAR* text, const WCHAR* caption, UINT) override {
    g_warning("%s: %s", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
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

// Local paths of the selection; items without one (remote places) are left
// out, and when the first has none there is no command at all.
std::vector<std::u16string> SelectedPaths(GList* files) {
  std::vector<std::u16string> paths;
  for (GList* node = files; node; node = node->next) {
    GFile* location = nautilus_file_info_get_location(NAUTILUS_FILE_INFO(node->data));
    char* path = location ? g_file_get_path(location) : nullptr;
    if (location) g_object_unref(location);
    if (!path) {
      if (paths.empty()) return {};
      continue;
    }
    paths.push_back(Utf8ToUtf16(path));
    g_free(path);
  }
  return paths;
}

void OnActivate(NautilusMenuItem* item, gpointer) {
  auto* holder = static_cast<THandlerHolder*>(g_object_get_data(G_OBJECT(item), kHandlerKey));
  if (!holder || !holder->Menu) return;
  const UINT offset = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kOffsetKey));
  TLogWindow log;
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = &log;
  info.lpVerb = MAKEINTRESOURCEA(offset);
  if (FAILED(holder->Menu->InvokeCommand(&info)))
    g_warning("%s: %s", Utf16ToUtf8(ErrorCaption).c_str(), Utf16ToUtf8(ErrorText).c_str());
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
