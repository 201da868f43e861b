#pragma once
// The main window: the file list and its intake (dialogs, drops, command
// line, folder scans), the batch conversion of the list, and the window's
// life from creation to close. The form holds the logic in its handlers;
// the controls come from the window definition.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "app/batch.h"
#include "app/config.h"
#include "app/converter.h"

class QMenu;
class QTimer;
class QTreeWidgetItem;

namespace Ui {
class mainform;
}

namespace mevane {

class TFileListView;
class TThread;
class CThread;
class TEXPlayerControl;
class TEXPreviewPlayer;
class TFileInfo;
class TPreviewPanel;
class TmGetNewVer;
class Tsettingsform;
class TskForm;
class TSVGImageList2;
class TSVGImages;

// The one settings record of the program.
extern config AppConfig;

// Columns of the file list; the status and path are what the batch reads.
enum TFileColumn { colFile = 0, colFormat = 1, colPath = 2, colDuration = 3, colStatus = 4 };

// The window is the batch's host: it lists the items and asks the batch's
// questions.
class Tmainform : public QMainWindow, public TBatchHost {
 public:
  // Runs FormCreate with the program's arguments (without the program name).
  explicit Tmainform(const QStringList& args, QWidget* parent = nullptr);
  ~Tmainform() override;

  // Window events.
  void FormCreate(const QStringList& args);
  void FormShow();
  bool FormCloseQuery();
  void FormClose();

  // Commands.
  void AddFiles();
  void AddFolder1Click();
  void Delete();
  void Clear();
  void Contents1Click();
  void openfolderClick();
  void formatboxChange(int index);
  void selectpathClick();
  void settingsbuttonClick();
  void EncoderOptionsButtonClick();
  void FileProperties1Click();
  void facebookButtonClick();
  void twitterButtonClick();

  // The batch (TBatch) converts the whole list, one item after another;
  // these handlers hand the commands and the converter's events to it.
  void Convert();
  void ConvertItem(int i);
  void DoOnConvertStatus(TObject* Sender, TPortalStatus ThreadStatus, int AMin, int AMax, int ACur);
  void DoOnConvertFinished(TObject* Sender, TConvertResult AResult);
  void DoOnConvertError(TObject* Sender);
  void Cancel();

  // Creates the converter of each new window; tests put a fake in.
  using TConverterFactory = std::function<std::unique_ptr<TConverter>()>;
  static TConverterFactory SetConverterFactory(TConverterFactory factory);
  TConverter* Converter() const { return converter_.get(); }
  const TBatch& Batch() const { return *batch_; }

  // Intake.
  bool ismyfile(const QString& fname) const;
  void addfile(const QString& fname);
  void WMDropFiles(const QStringList& paths);
  void processfolder();
  void recurse();
  void FindFiles(const QString& StartFolder, bool ScanSubFolders);
  void onterminate(TThread* Sender);

  // Reordering by drag.
  bool filesDragOver(int target) const;
  void filesDragDrop(int target);

  // A batch or a folder scan is running; the window refuses to close.
  bool Busy() const { return FBatchRunning || FScanning; }
  bool BatchRunning() const { return FBatchRunning; }
  bool Scanning() const { return FScanning; }

  // The list, for the batch and for tests.
  TFileListView* Files() const;
  int ItemCount() const override;
  QString ItemPath(int i) const override;
  QString ItemStatus(int i) const;
  void SetItemStatus(int i, const QString& status);
  QMenu* PopupMenu1() const { return popupMenu_; }
  Ui::mainform* Form() const { return ui.get(); }

  bool automate = false;
  bool breakthread = false;
  QStringList folders;
  QString vnumber;
  // The update checker; it also gave the caption and vnumber.
  TmGetNewVer* upd = nullptr;
  // The settings dialog, owned by the window from creation to close.
  Tsettingsform* settingsform = nullptr;
  // The preview player in the side panel, and the panel's handlers.
  TEXPlayerControl* FPlayer = nullptr;
  TPreviewPanel* Preview() const { return preview_.get(); }
  // The properties window the program creates after the main window.
  void SetFileInfo(TFileInfo* Window);
  TskForm* Skin() const { return FTest.get(); }
  // The icon store and its image lists: 32 pixels for the tool bar, 16 for
  // the menu and the properties window, 21 for the list and the settings
  // dialog's pages.
  TSVGImages* SVGImages1 = nullptr;
  TSVGImageList2* SVGImageList21 = nullptr;
  TSVGImageList2* SVGImageList22 = nullptr;
  TSVGImageList2* SVGImageList23 = nullptr;
  // Fired with true at the end of a folder scan that raised nothing.
  std::function<void(QObject* Sender, bool ready)> fready;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // The end of an unattended intake: an empty list ends the program with
  // exit code 1, otherwise the batch starts. Clears automate.
  virtual void UnattendedIntakeEnd();

  // The batch's questions, asked on this window.
  bool ConfirmOverwrite() override;
  QString AskSaveAs(const QString& folder, const QString& filter, const QString& defaultExt) override;

  bool FBatchRunning = false;  // from Convert until the batch's end

 private:
  void BindCommands();
  // The link buttons follow the side panel's bottom edge.
  void AnchorLinkButtons();
  void ApplyConfig();
  // Refuses an edit of the list while a batch addresses its items by index.
  bool ListEditable();
  // Shows the batch's events in the list's status cells and the progress bar.
  void BindBatch();
  // A batch needs the encoder and the disk to itself: whatever the window
  // plays is stopped first.
  void StopPreviewPlayer();
  void ScanFolder(const QString& folder, bool ScanSubFolders, std::vector<std::pair<quint64, quint64>>& chain);
  // The preview player and the side panel's controls, set as the window
  // definition describes them.
  void CreatePreview();
  void DressPreviewControls();
  // The icon store, its lists and the icons of the commands and link buttons.
  void CreateIcons();

  std::unique_ptr<Ui::mainform> ui;
  // The caption skin, from the first step of FormCreate to the first of FormClose.
  std::unique_ptr<TskForm> FTest;
  // After ui: destroyed first, while the controls its handlers touch exist.
  std::unique_ptr<TConverter> converter_;
  // After the converter: destroyed before it, so no event reaches a batch
  // that is gone.
  std::unique_ptr<TBatch> batch_;
  // The paths of the list, for the duplicate test of every added file.
  QSet<QString> listed_;
  // Paced painting while files arrive: 20 frames a second, which keeps the
  // window responsive while a frame's painting stays a small part of the
  // intake.
  static constexpr int FrameMs = 50;
  QElapsedTimer frameClock_;
  QTimer* frameTimer_ = nullptr;
  QTreeWidgetItem* newestRow_ = nullptr;  // added, not yet selected
  // Selects the newest row and scrolls to it.
  void ShowNewestRow();
  QMenu* popupMenu_ = nullptr;
  QTimer* PlayTimer = nullptr;
  CThread* mythread = nullptr;
  bool FScanning = false;
  qsizetype scannedFolders_ = 0;  // queued folders the running scan has taken
  bool shown_ = false;
  // The program was started with arguments: no update check then.
  bool hasArguments_ = false;
  // The column widths as applied from the settings.
  std::array<int, ColumnCount> columnWidths_{};
  std::unique_ptr<TEXPreviewPlayer> previewPlayer_;
  std::unique_ptr<TPreviewPanel> preview_;
  TFileInfo* fileInfo_ = nullptr;
};

}  // namespace mevane
