#include "app/mainform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCloseEvent>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/appresources.h"
#include "app/checkpad.h"
#include "app/dialogs.h"
#include "app/filelistview.h"
#include "app/fileproperties.h"
#include "app/intake.h"
#include "app/mediainfo.h"
#include "app/preview.h"
#include "app/scanthread.h"
#include "app/settingsform.h"
#include "app/utils.h"
#include "controls/gdip/gpbutton.h"
#include "controls/gdip/gpslider.h"
#include "controls/skin/formskin.h"
#include "controls/svg/mainicons.h"
#include "controls/svg/svgbutton.h"
#include "controls/svg/svgimagelist.h"
#include "controls/svg/svgimages.h"
#include "controls/svg/svgimagesstream.h"
#include "platform/core/thread.h"
#include "platform/core/version.h"
#include "platform/core/videofile.h"
#include "platform/qt/shell.h"
#include "player/explayer.h"
#include "ui_mainform.h"

namespace mevane {

config AppConfig;

namespace {

Tmainform::TConverterFactory& ConverterFactory() {
  static Tmainform::TConverterFactory factory;
  return factory;
}

constexpr const char* BusyText = "Operation in progress. Please wait...";
constexpr const char* BusyTitle = "Operation in progress";

// Runs a handler and shows what it raises in the exception box, so that no
// exception unwinds through the toolkit's own frames.
template <typename F>
auto Guarded(F handler) {
  return [handler](auto&&...) {
    try {
      handler();
    } catch (...) {
      TApplication::ShowException(std::current_exception());
    }
  };
}

bool IsRegularFile(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A class-library colour (0x00BBGGRR) from its red, green and blue.
constexpr TColor Rgb(int red, int green, int blue) {
  return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

QString WithTrailingSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

struct TFolderEntry {
  QByteArray raw;      // the name as the file system holds it
  unsigned char type;  // the entry's d_type
  QString name;        // for the order
};

// A folder's entries but "." and "..", in name order with numbers compared
// as numbers; names that order alike keep their bytes' order. The folder is
// closed again before the caller descends into any of them.
std::vector<TFolderEntry> FolderEntries(const QByteArray& rawFolder) {
  std::vector<TFolderEntry> list;
  {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(rawFolder.constData()), ::closedir);
    while (entries) {
      const dirent* entry = ::readdir(entries.get());
      if (!entry) break;
      const QByteArray raw(entry->d_name);
      if (raw == "." || raw == "..") continue;
      list.push_back({raw, entry->d_type, QFile::decodeName(raw)});
    }
  }
  // The user's collation. The C locale has none of its own (there Qt
  // compares code points and ignores numbers): it takes the common order.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
  QCollator order(locale);
  order.setNumericMode(true);
  std::sort(list.begin(), list.end(), [&order](const TFolderEntry& a, const TFolderEntry& b) {
    const int byName = order.compare(a.name, b.name);
    return byName != 0 ? byName < 0 : a.raw < b.raw;
  });
  return list;
}

// Keeps a control of a panel without a layout at the distance from the
// panel's bottom edge that it has when made, as a control anchored to the
// left and bottom edges: it moves with the bottom edge, its left stays.
class TBottomAnchor : public QObject {
 public:
  explicit TBottomAnchor(QWidget* Control)
      : QObject(Control), FControl(Control), FGap(Control->parentWidget()->height() - Control->y()) {
    Control->parentWidget()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize && Watched == FControl->parentWidget())
      FControl->move(FControl->x(), FControl->parentWidget()->height() - FGap);
    return false;
  }

 private:
  QWidget* FControl;
  int FGap;
};

}  // namespace

Tmainform::Tmainform(const QStringList& args, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::mainform>()) {
  ui->setupUi(this);
  CreateIcons();
  FormCreate(args);
}

Tmainform::~Tmainform() {
  // A scan on its way out still reports to this window: stop it and let it end.
  breakthread = true;
  automate = false;  // nothing starts from a window that is going
  while (FScanning) TThread::CheckSynchronize(10);
  // The player goes with the window's children, after the panel's handlers:
  // it is stopped while they exist, and its end-of-file call reaches none.
  if (FPlayer) {
    FPlayer->OnEof = nullptr;
    FPlayer->Stop();
  }
}

TFileListView* Tmainform::Files() const { return ui->files; }
int Tmainform::ItemCount() const { return ui->files->topLevelItemCount(); }

QString Tmainform::ItemPath(int i) const {
  const QTreeWidgetItem* item = ui->files->topLevelItem(i);
  return item ? item->text(colPath) : QString();
}

QString Tmainform::ItemStatus(int i) const {
  const QTreeWidgetItem* item = ui->files->topLevelItem(i);
  return item ? item->text(colStatus) : QString();
}

void Tmainform::SetItemStatus(int i, const QString& status) {
  if (QTreeWidgetItem* item = ui->files->topLevelItem(i)) item->setText(colStatus, status);
}

void Tmainform::FormCreate(const QStringList& args) {
  FTest = std::make_unique<TskForm>(this);
  FTest->Toolbar()->SetVisible(false);
  AnchorLinkButtons();
  automate = false;
  // The open dialog gets its filter (OpenDialogFilter) when it opens, and
  // Qt paints every control double-buffered.
  FBatchRunning = false;
  FScanning = false;
  setAcceptDrops(true);
  upd = new TmGetNewVer(this);
  upd->SetURLCurrVerFile(UpdateFileURL());
  upd->SetSiteName(MakerSiteName());
  upd->SetFailureDlg(false);
  upd->SetDownloadDlg(true);
  // The caption and the about page's version come from the version resource.
  setWindowTitle(upd->ProductName() + " " + upd->FileVersion());
  vnumber = upd->FileVersion();

  config loaded;
  LoadConfig(loaded);
  AppConfig = loaded;
  ApplyConfig();

  settingsform = new Tsettingsform(this, AppConfig, {ui->selectpath, ui->openfolder, ui->pathedit}, vnumber);
  settingsform->SetImages([this](int index) { return SVGImageList23->Icon(index); });
  PlayTimer = new QTimer(this);
  PlayTimer->setInterval(50);
  frameTimer_ = new QTimer(this);
  frameTimer_->setSingleShot(true);
  frameTimer_->setInterval(FrameMs);
  connect(frameTimer_, &QTimer::timeout, this, [this] { ShowNewestRow(); });
  BindCommands();
  converter_ = ConverterFactory() ? ConverterFactory()() : std::make_unique<TEngineConverter>();
  BindBatch();
  CreatePreview();

  hasArguments_ = !args.isEmpty();
  const TCommandLineIntake intake = TakeCommandLine(args);
  for (const QString& file : intake.files) addfile(file);
  folders << intake.folders;
  automate = intake.automate;
  processfolder();
}

void Tmainform::AnchorLinkButtons() {
  // The panels laid out at the designed size (with the skin's frame around
  // the client area): the buttons keep the distance to the side panel's
  // bottom edge that they have there.
  layout()->activate();
  ui->centralwidget->layout()->activate();
  for (QWidget* button : {static_cast<QWidget*>(ui->twitterButton), static_cast<QWidget*>(ui->facebookButton)})
    new TBottomAnchor(button);
}

void Tmainform::ApplyConfig() {
  if (AppConfig.width != -1 || AppConfig.height != -1) {
    const QSize designed = size();
    // A stored size never passes the screen's free area (nor goes below the
    // window's minimum): a damaged or planted value must not make a window
    // of gigabytes.
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize room = shownOn ? shownOn->availableGeometry().size() : designed;
    const auto fit = [](int stored, int minimum, int available) {
      return std::clamp(stored, minimum, std::max(minimum, available));
    };
    resize(fit(AppConfig.width != -1 ? AppConfig.width : designed.width(), minimumWidth(), room.width()),
           fit(AppConfig.height != -1 ? AppConfig.height : designed.height(), minimumHeight(), room.height()));
  }
  for (int i = 0; i < ColumnCount; ++i) {
    ui->files->setColumnWidth(i, AppConfig.col[i]);
    ui->files->setColumnHidden(i, AppConfig.col[i] == 0);
    columnWidths_[i] = AppConfig.col[i];
  }
  ui->pathedit->setText(AppConfig.output);
  ui->formatbox->setCurrentIndex(AppConfig.codec);
}

void Tmainform::BindCommands() {
  popupMenu_ = new QMenu(this);
  popupMenu_->addAction(ui->mnuAddFile);
  popupMenu_->addAction(ui->mnuDelete);
  popupMenu_->addAction(ui->mnuClear);
  popupMenu_->addAction(ui->mnuProperties);
  popupMenu_->addSeparator();
  popupMenu_->addAction(ui->mnuConvert);
  popupMenu_->addAction(ui->mnuHelp);
  // The menu's shortcuts work anywhere in the window, not only in the menu.
  addActions({ui->mnuAddFile, ui->mnuDelete, ui->mnuClear, ui->mnuProperties, ui->mnuConvert, ui->mnuHelp});
  for (QAction* action : popupMenu_->actions()) action->setShortcutContext(Qt::WindowShortcut);

  connect(ui->files, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { popupMenu_->popup(ui->files->viewport()->mapToGlobal(pos)); });

  for (QAction* action : {ui->actAddFile, ui->mnuAddFile})
    connect(action, &QAction::triggered, this, Guarded([this] { AddFiles(); }));
  connect(ui->actAddFolder, &QAction::triggered, this, Guarded([this] { AddFolder1Click(); }));
  for (QAction* action : {ui->actDelete, ui->mnuDelete})
    connect(action, &QAction::triggered, this, Guarded([this] { Delete(); }));
  for (QAction* action : {ui->actClear, ui->mnuClear})
    connect(action, &QAction::triggered, this, Guarded([this] { Clear(); }));
  for (QAction* action : {ui->actConvert, ui->mnuConvert})
    connect(action, &QAction::triggered, this, Guarded([this] { Convert(); }));
  connect(ui->actStop, &QAction::triggered, this, Guarded([this] { Cancel(); }));
  connect(ui->selectpath, &QPushButton::clicked, this, Guarded([this] { selectpathClick(); }));
  for (QAction* action : {ui->actHelp, ui->mnuHelp})
    connect(action, &QAction::triggered, this, Guarded([this] { Contents1Click(); }));
  connect(ui->openfolder, &QPushButton::clicked, this, Guarded([this] { openfolderClick(); }));
  // activated, not currentIndexChanged: only the user's choice is a change.
  connect(ui->formatbox, &QComboBox::activated, this,
          [this](int index) { Guarded([this, index] { formatboxChange(index); })(); });
  connect(ui->actSettings, &QAction::triggered, this, Guarded([this] { settingsbuttonClick(); }));
  connect(ui->EncoderOptionsButton, &QPushButton::clicked, this, Guarded([this] { EncoderOptionsButtonClick(); }));
  for (QAction* action : {ui->actProperties, ui->mnuProperties})
    connect(action, &QAction::triggered, this, Guarded([this] { FileProperties1Click(); }));
  connect(ui->files, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { FileProperties1Click(); }));
  ui->twitterButton->OnClick = [this](TObject*) { Guarded([this] { twitterButtonClick(); })(); };
  ui->facebookButton->OnClick = [this](TObject*) { Guarded([this] { facebookButtonClick(); })(); };

  ui->files->OnDragOver = [this](int target) { return filesDragOver(target); };
  ui->files->OnDragDrop = [this](int target) { Guarded([this, target] { filesDragDrop(target); })(); };
  ui->files->OnDropFiles = [this](const QStringList& paths) { Guarded([this, paths] { WMDropFiles(paths); })(); };
}

void Tmainform::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Qt also sends Show when a minimised window is restored: only the
  // program's own showing of the window counts.
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  Guarded([this] { FormShow(); })();
}

void Tmainform::FormShow() {
  if (AppConfig.checkupdates && !hasArguments_ && upd) {
    upd->SetNoUpdatesDlg(false);
    upd->Execute();
  }
}

bool Tmainform::FormCloseQuery() {
  if (!Busy()) return true;
  MessageDlg(this, BusyText, BusyTitle, QMessageBox::Warning);
  return false;
}

void Tmainform::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  Guarded([&] { canClose = FormCloseQuery(); })();
  if (!canClose) {
    event->ignore();
    return;
  }
  Guarded([this] { FormClose(); })();
  event->accept();
}

void Tmainform::FormClose() {
  FTest.reset();
  folders.clear();
  // The normal size, also when the window closes maximised or full screen:
  // the next start must not open at the size of the screen.
  const QSize normal = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
  AppConfig.width = normal.width();
  AppConfig.height = normal.height();
  // Each column's own width: the stretched last column keeps the width it
  // was given, or it would grow a little at every start.
  const QHeaderView* header = ui->files->header();
  int lastVisible = -1;
  for (int i = 0; i < ColumnCount; ++i)
    if (!ui->files->isColumnHidden(i)) lastVisible = i;
  for (int i = 0; i < ColumnCount; ++i) {
    if (ui->files->isColumnHidden(i))
      AppConfig.col[i] = 0;
    else if (i == lastVisible && header->stretchLastSection())
      AppConfig.col[i] = columnWidths_[i];
    else
      AppConfig.col[i] = ui->files->columnWidth(i);
  }
  SaveConfig(AppConfig);
  delete settingsform;
  settingsform = nullptr;
  // Waits for a running download; a check ending now prompts nothing.
  delete upd;
  upd = nullptr;
}

bool Tmainform::ListEditable() {
  if (!FBatchRunning) return true;
  MessageDlg(this, BusyText, BusyTitle, QMessageBox::Warning);
  return false;
}

// ---- Intake ---------------------------------------------------------------

bool Tmainform::ismyfile(const QString& fname) const { return IsMyFile(fname); }

void Tmainform::addfile(const QString& fname) {
  if (listed_.contains(fname)) return;
  QStringList SubItemList;
  {
    // Only a regular file is read: a pipe or a device would block the probe.
    // The row's texts come with the opening, in one exchange with the probe.
    const TMediaInfoDll info(IsRegularFile(fname) ? fname : QString(), TMediaInfoDll::CodecsAndLength());
    SubItemList << info.VideoCodec() + "/" + info.GetAudioCodec(0) << fname << DurationText(info.GetLength())
                << "Ready";
  }
  // Filled before it joins the list: the view hears of the row once, not
  // once per column.
  auto item = std::make_unique<QTreeWidgetItem>(QStringList{FileNameWithoutExt(ExtractFileName(fname))} + SubItemList);
  item->setIcon(colFile, SVGImageList23->Icon(13));
  QTreeWidgetItem* row = item.get();
  ui->files->addTopLevelItem(item.release());
  listed_.insert(fname);
  // The newest row is selected and scrolled to once a frame: while the view
  // shows, every selection lays the whole list out anew after an inserted
  // row, which would make a long intake quadratic.
  newestRow_ = row;
  // Many files can arrive at once: the window stays responsive between
  // them, but the list is shown at a steady frame rate, not once per file.
  if (!frameClock_.isValid() || frameClock_.elapsed() >= FrameMs) {
    ShowNewestRow();
    QCoreApplication::processEvents();
    frameClock_.start();
  } else if (!frameTimer_->isActive()) {
    // An intake that ends before the next frame shows its last row then,
    // or when it ends (IntakeDone).
    frameTimer_->start();
  }
}

void Tmainform::ShowNewestRow() {
  frameTimer_->stop();
  if (!newestRow_) return;
  ui->files->setCurrentItem(newestRow_);
  ui->files->scrollToItem(newestRow_);
  newestRow_ = nullptr;
}

void Tmainform::WMDropFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (ismyfile(path) && info.isFile()) addfile(path);
    if (info.isDir()) folders << path;
  }
  processfolder();
}

void Tmainform::dragEnterEvent(QDragEnterEvent* event) {
  if (!TFileListView::DroppedPaths(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void Tmainform::dropEvent(QDropEvent* event) {
  const QStringList paths = TFileListView::DroppedPaths(event->mimeData());
  if (paths.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  Guarded([this, paths] { WMDropFiles(paths); })();
}

void Tmainform::AddFiles() {
  const QStringList chosen = OpenFilesDlg(this, AppConfig.recent, OpenDialogFilter());
  if (chosen.isEmpty()) return;
  AppConfig.recent = WithTrailingSlash(QFileInfo(chosen.first()).absolutePath());
  for (const QString& name : chosen) {
    // A chosen folder is scanned, not listed as a file.
    if (QFileInfo(name).isDir())
      folders << name;
    else
      addfile(name);
  }
  processfolder();
}

void Tmainform::AddFolder1Click() {
  const QString folder = SelectDirectoryDlg(this, "Select Directory", AppConfig.recent);
  if (folder.isEmpty()) return;
  AppConfig.recent = folder;
  folders << folder;
  processfolder();
}

void Tmainform::processfolder() {
  // Every intake ends here: its last file is shown without waiting a frame.
  ShowNewestRow();
  if (folders.isEmpty()) {
    if (automate && !FScanning) UnattendedIntakeEnd();
    return;
  }
  // A running scan takes the newly queued folders itself.
  if (FScanning) return;
  FScanning = true;
  breakthread = false;
  scannedFolders_ = 0;
  mythread = CThread::Create([this] { recurse(); }, [this](TThread* sender) { onterminate(sender); });
}

void Tmainform::recurse() {
  // folders can grow while the scan lets the window process drops.
  while (scannedFolders_ < folders.size() && !breakthread) {
    const QString folder = folders[scannedFolders_];
    ++scannedFolders_;
    FindFiles(folder, AppConfig.recurse);
  }
}

void Tmainform::FindFiles(const QString& StartFolder, bool ScanSubFolders) {
  std::vector<std::pair<quint64, quint64>> chain;
  ScanFolder(StartFolder, ScanSubFolders, chain);
}

void Tmainform::ScanFolder(const QString& StartFolder, bool ScanSubFolders,
                           std::vector<std::pair<quint64, quint64>>& chain) {
  if (breakthread) return;
  const QString folder = WithTrailingSlash(StartFolder);
  const QByteArray rawFolder = QFile::encodeName(folder);
  // A folder that is already being scanned further up is a symbolic-link
  // loop: descending again would never end.
  struct stat st {};
  if (::stat(rawFolder.constData(), &st) != 0) return;
  const std::pair<quint64, quint64> id{st.st_dev, st.st_ino};
  if (std::find(chain.begin(), chain.end(), id) != chain.end()) return;
  chain.push_back(id);

  // The entries as bytes, taken in name order (numbers as numbers, clip9
  // before clip10), as a file manager lists them, not in the file system's
  // own order: a name the program cannot carry is reported, not dropped
  // unseen.
  for (const TFolderEntry& entry : FolderEntries(rawFolder)) {
    if (breakthread) break;
    const QByteArray& rawName = entry.raw;
    const QByteArray rawPath = rawFolder + rawName;
    // Only what the scan would have taken is worth a word: video names,
    // and folders when it descends.
    const auto wanted = [&] {
      const bool folderLike = entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN;
      return IsVideoFileName(rawName.toStdString()) || (ScanSubFolders && folderLike);
    };
    if (!IsValidUtf8Name(rawName)) {
      if (wanted()) ReportSkippedName(rawPath, "the name is not valid UTF-8");
      continue;
    }
    if (rawPath.size() >= PATH_MAX) {
      if (wanted()) ReportSkippedName(rawPath, "the path is longer than the system allows");
      continue;
    }
    const QString name = QFile::decodeName(rawName);
    struct stat entryStat {};
    if (::stat(rawPath.constData(), &entryStat) != 0) continue;  // a dangling link
    if (S_ISDIR(entryStat.st_mode)) {
      // A linked folder is not entered, as find does by default: it may
      // lead out of the chosen folder or list a folder twice. Linked files
      // are taken.
      struct stat linkStat {};
      const bool linked = ::lstat(rawPath.constData(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode);
      if (ScanSubFolders && !linked) ScanFolder(folder + name, ScanSubFolders, chain);
    } else if (ismyfile(name) && S_ISREG(entryStat.st_mode)) {
      try {
        addfile(folder + name);
      } catch (const std::exception&) {
        MessageDlg(this, "Could not add file: " + folder + name, "Error!", QMessageBox::Critical);
      }
    }
  }
  chain.pop_back();
}

void Tmainform::onterminate(TThread* Sender) {
  // Folders queued after the scan had finished its list are scanned next.
  folders.erase(folders.begin(), folders.begin() + std::min(scannedFolders_, folders.size()));
  const bool stopped = breakthread;
  const int result = Sender ? Sender->ReturnValue() : 1;
  mythread = nullptr;
  FScanning = false;
  scannedFolders_ = 0;
  if (stopped) folders.clear();
  if (!folders.isEmpty()) {
    processfolder();
    return;
  }
  ShowNewestRow();
  if (result == 1 && fready) fready(this, true);
  if (automate) UnattendedIntakeEnd();
}

void Tmainform::UnattendedIntakeEnd() {
  // The command line's intake ends once. Files the user adds later are an
  // intake of their own: they start no batch, and an empty list then does
  // not end the program.
  automate = false;
  if (ItemCount() == 0) {
    TApplication::Terminate(1);
    return;
  }
  Convert();
}

// ---- List editing ---------------------------------------------------------

void Tmainform::Delete() {
  if (!ListEditable()) return;
  const QList<QTreeWidgetItem*> selected = ui->files->selectedItems();
  for (QTreeWidgetItem* item : selected) {
    listed_.remove(item->text(colPath));
    if (item == newestRow_) newestRow_ = nullptr;
    delete item;
  }
}

void Tmainform::Clear() {
  if (!ListEditable()) return;
  ui->files->clear();
  listed_.clear();
  newestRow_ = nullptr;
}

bool Tmainform::filesDragOver(int target) const { return target >= 0 && !FBatchRunning; }

void Tmainform::filesDragDrop(int target) {
  if (target < 0 || target >= ItemCount() || !ListEditable()) return;
  QTreeWidgetItem* selected = ui->files->currentItem();
  if (!selected || !selected->isSelected()) return;
  const int source = ui->files->indexOfTopLevelItem(selected);
  if (source < 0 || source == target) return;
  // Dropped below itself the row lands after the target, above itself
  // before it: either way it ends up at the target's index.
  QTreeWidgetItem* moved = ui->files->takeTopLevelItem(source);
  ui->files->insertTopLevelItem(target, moved);
  ui->files->setCurrentItem(moved);
}

// ---- Other commands -------------------------------------------------------

void Tmainform::Contents1Click() { OpenHelp(ProgramFolder() + HelpFileName); }

void Tmainform::openfolderClick() { ShellOpen(ui->pathedit->text()); }

void Tmainform::formatboxChange(int index) { AppConfig.codec = index; }

void Tmainform::selectpathClick() {
  const QString folder = SelectDirectoryDlg(this, "Select Directory", AppConfig.output);
  if (folder.isEmpty()) return;
  AppConfig.output = folder;
  ui->pathedit->setText(folder);
}

// ---- Batch ----------------------------------------------------------------

Tmainform::TConverterFactory Tmainform::SetConverterFactory(TConverterFactory factory) {
  TConverterFactory previous = std::move(ConverterFactory());
  ConverterFactory() = std::move(factory);
  return previous;
}

void Tmainform::Convert() {
  // The user's music folder is the default output; on a fresh account it
  // may not exist yet, and is made as the desktop would make it.
  if (!AppConfig.samefolder && !QFileInfo(AppConfig.output).isDir() && !AppConfig.output.isEmpty() &&
      QDir::cleanPath(AppConfig.output) == QDir::cleanPath(GetMyMusicFolder()))
    QDir().mkpath(AppConfig.output);
  if (!QFileInfo(AppConfig.output).isDir() && !AppConfig.samefolder) {
    MessageDlg(this, "Output folder does not exists! Please select another folder.", "Error!", QMessageBox::Critical);
    return;
  }
  if (ItemCount() == 0) {
    MessageDlg(this, "Conversion list is empty. Please add files before start conversion.", "Warning!",
               QMessageBox::Warning);
    return;
  }
  if (FBatchRunning) {
    MessageDlg(this, "Conversion already started", BusyTitle, QMessageBox::Warning);
    return;
  }
  if (FScanning) {
    // Only a folder scan runs: the batch waits for the list to be complete.
    MessageDlg(this, BusyText, BusyTitle, QMessageBox::Warning);
    return;
  }
  StopPreviewPlayer();
  FBatchRunning = true;
  batch_->Start();
}

void Tmainform::StopPreviewPlayer() {
  // The timer keeps running: it shows the stopped player's position, 0.
  if (FPlayer) FPlayer->Stop();
}

void Tmainform::CreatePreview() {
  FPlayer = new TEXPlayerControl(ui->PanelSidebar);
  FPlayer->setCursor(Qt::BlankCursor);
  FPlayer->setGeometry(0, 0, ui->PanelSidebar->width(), 200);
  FPlayer->lower();
  previewPlayer_ = std::make_unique<TEXPreviewPlayer>(*FPlayer);
  TPreviewPanelHooks hooks;
  hooks.SelectedPath = [this] {
    const QTreeWidgetItem* item = ui->files->currentItem();
    return item && item->isSelected() ? item->text(colPath) : QString();
  };
  hooks.SetTimerEnabled = [this](bool on) {
    if (on)
      PlayTimer->start();
    else
      PlayTimer->stop();
  };
  hooks.SliderPosition = [this] { return ui->GPSlider1->Position(); };
  hooks.SetSliderPosition = [this](double value) { ui->GPSlider1->SetPosition(value); };
  hooks.SetSliderPositionXY = [this](int x, int y) { ui->GPSlider1->SetPositionXY(x, y); };
  auto* message = new TPreviewMessage(*FPlayer);
  hooks.ShowMessage = [message](const QString& text) { message->ShowText(text); };
  preview_ = std::make_unique<TPreviewPanel>(*previewPlayer_, std::move(hooks));
  // handled stays false: the player then stops itself.
  FPlayer->OnEof = [this](QObject*, bool&) { Guarded([this] { preview_->onPlaybackEnd(); })(); };
  DressPreviewControls();

  ui->PlayButton->OnClick = [this](TObject*) { Guarded([this] { preview_->PlayButtonClick(); })(); };
  ui->PauseButton->OnClick = [this](TObject*) { Guarded([this] { preview_->PauseButtonClick(); })(); };
  ui->StopButton->OnClick = [this](TObject*) { Guarded([this] { preview_->StopButtonClick(); })(); };
  connect(PlayTimer, &QTimer::timeout, this, Guarded([this] { preview_->PlayTimerTimer(); }));
  ui->GPSlider1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    Guarded([this] { preview_->GPSlider1MouseDown(); })();
  };
  ui->GPSlider1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    Guarded([this, x, y] { preview_->Slider1MouseUp(x, y); })();
  };
}

void Tmainform::DressPreviewControls() {
  TGPSlider& slider = *ui->GPSlider1;
  const QRect designed = slider.geometry();
  slider.SetDirection(dHorizontal);
  slider.SetEqualDimensions(false);
  slider.SetBounds(designed.x(), designed.y(), designed.width(), designed.height());
  slider.SetMinimum(0.0);
  slider.SetMaximum(100.0);
  slider.SetStep(1.0);
  slider.SetPositionToolTipFormat(QStringLiteral("%.2f"));
  slider.SetShadow(10);
  slider.SetRulerColor(Rgb(58, 63, 67));
  slider.SetRulerBorder(Rgb(42, 50, 53));
  slider.SetThumbColorTop(Rgb(240, 240, 240));
  slider.SetThumbColorBottom(Rgb(220, 220, 220));
  slider.SetThumbBorder(Rgb(71, 71, 71));
  slider.SetThumbCenter(Rgb(81, 181, 252));
  slider.SetThumbCenterInactive(Rgb(100, 100, 100));
  TFont sliderFont;
  sliderFont.Name = QStringLiteral("Tahoma");
  sliderFont.Size = 8;  // 11 pixels at 96 dots per inch
  slider.SetFont(sliderFont);

  TFont buttonFont;
  buttonFont.Name = QStringLiteral("Tahoma");
  buttonFont.Size = 10;  // 13 pixels at 96 dots per inch
  buttonFont.Style = {fsBold};
  buttonFont.Color = clWhite;
  const TColor face = Rgb(24, 123, 191);
  const std::pair<TGPButton*, const char*> buttons[] = {
      {ui->PlayButton, "Play"}, {ui->PauseButton, "Pause"}, {ui->StopButton, "Stop"}};
  for (const auto& [button, caption] : buttons) {
    button->SetCaption(QString::fromLatin1(caption));
    button->SetGlass(false);
    button->SetCorners(AllCorners);
    button->SetCornerRadius(45);
    button->SetBevelWidth(2);
    button->SetBevelColor(Rgb(245, 247, 251));
    button->SetBevelActiveColor(clWhite);
    button->SetStartColor(face);
    button->SetEndColor(face);
    button->SetStartHoverColor(face);
    button->SetEndHoverColor(face);
    button->SetFont(buttonFont);
    button->SetFontRatio(30);
    button->SetFontAliasing(false);
    button->SetFontHoverColor(clWhite);
    button->SetImageIndex(0);
  }
}

void Tmainform::CreateIcons() {
  SVGImages1 = new TSVGImages(this);
  SVGImages1->ReadImages(MainWindowIconsStream());
  const auto makeList = [this](int size) {
    auto* list = new TSVGImageList2(this);
    list->SetDPIAware(false);
    list->SetOpacity(255);
    list->SetSize(size, size);
    list->SetSource(SVGImages1);
    return list;
  };
  SVGImageList21 = makeList(32);
  SVGImageList22 = makeList(16);
  SVGImageList23 = makeList(21);

  // The program's icon, drawn from its logo: the caption and the desktop's
  // window list show it.
  auto* logoStore = new TSVGImages(this);
  logoStore->ReadImages(WriteSVGImagesStream({{QStringLiteral("logo"), LogoSVG()}}));
  QIcon windowIcon;
  for (const int size : {16, 32, 48}) {
    TSVGImageList2 list;
    list.SetDPIAware(false);
    list.SetSize(size, size);
    list.SetSource(logoStore);
    windowIcon.addPixmap(list.Icon(0).pixmap(size, size));
  }
  setWindowIcon(windowIcon);

  const std::pair<QAction*, int> toolbar[] = {{ui->actAddFile, 0}, {ui->actAddFolder, 1}, {ui->actDelete, 2},
                                              {ui->actClear, 3},   {ui->actConvert, 4},   {ui->actStop, 5},
                                              {ui->actSettings, 6}, {ui->actProperties, 8}, {ui->actHelp, 7}};
  for (const auto& [action, index] : toolbar) action->setIcon(SVGImageList21->Icon(index));
  const std::pair<QAction*, int> menu[] = {{ui->mnuAddFile, 0}, {ui->mnuDelete, 2},  {ui->mnuClear, 3},
                                           {ui->mnuProperties, 8}, {ui->mnuConvert, 4}, {ui->mnuHelp, 7}};
  for (const auto& [action, index] : menu) action->setIcon(SVGImageList22->Icon(index));
  ui->files->setIconSize(QSize(21, 21));

  const std::pair<TSVGButton*, int> links[] = {{ui->twitterButton, 18}, {ui->facebookButton, 17}};
  for (const auto& [button, index] : links) {
    button->SetImages(SVGImages1);
    button->SetImageIndexNormal(index);
    button->SetImageIndexHover(index);
    button->SetImageIndexDown(index);
  }
}

void Tmainform::SetFileInfo(TFileInfo* Window) {
  fileInfo_ = Window;
  if (fileInfo_) fileInfo_->SetImages([this](int index) { return SVGImageList22->Icon(index); });
}

void Tmainform::settingsbuttonClick() {
  settingsform->show();
  settingsform->raise();
}

void Tmainform::EncoderOptionsButtonClick() {
  settingsform->SelectPage(ui->formatbox->currentIndex() + 1);
  settingsform->show();
  settingsform->raise();
}

void Tmainform::FileProperties1Click() {
  const QTreeWidgetItem* item = ui->files->currentItem();
  if (!item || !item->isSelected() || !fileInfo_) return;
  fileInfo_->setfilename(item->text(colPath));
  fileInfo_->show();
  fileInfo_->raise();
}

void Tmainform::facebookButtonClick() { ShellOpen(MakerSite() + QStringLiteral("/social/facebook")); }

void Tmainform::twitterButtonClick() { ShellOpen(MakerSite() + QStringLiteral("/social/twitter")); }

void Tmainform::BindBatch() {
  batch_ = std::make_unique<TBatch>(AppConfig, *converter_, *this);
  batch_->OnItemStatus = [this](int i, const QString& status, const QString& detail) {
    if (QTreeWidgetItem* item = ui->files->topLevelItem(i)) {
      item->setText(colStatus, status);
      item->setToolTip(colStatus, detail);
      // The row being converted stays in sight (not the rows a new batch
      // sets back to "Ready").
      if (status == QLatin1String("Processing...")) ui->files->scrollToItem(item);
    }
  };
  batch_->OnProgress = [this](int value, int maximum) {
    ui->ProgressBar->setRange(0, maximum);
    if (maximum > 0) ui->ProgressBar->setValue(value);
  };
  batch_->OnEnded = [this] { FBatchRunning = false; };
}

bool Tmainform::ConfirmOverwrite() {
  return MessageDlg(this, "This file already exists. Overwrite?", "Confirmation", QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString Tmainform::AskSaveAs(const QString& folder, const QString& filter, const QString& defaultExt) {
  return SaveFileDlg(this, folder, filter, defaultExt);
}

void Tmainform::ConvertItem(int i) { batch_->ConvertItem(i); }

void Tmainform::DoOnConvertStatus(TObject* Sender, TPortalStatus ThreadStatus, int AMin, int AMax, int ACur) {
  batch_->DoOnConvertStatus(Sender, ThreadStatus, AMin, AMax, ACur);
}

void Tmainform::DoOnConvertFinished(TObject* Sender, TConvertResult AResult) {
  batch_->DoOnConvertFinished(Sender, AResult);
}

void Tmainform::DoOnConvertError(TObject* Sender) { batch_->DoOnConvertError(Sender); }

void Tmainform::Cancel() {
  batch_->Stop();
  breakthread = true;
}

}  // namespace mevane
