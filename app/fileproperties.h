#pragma once
// The file properties window: the video stream, every audio stream and the
// tags of one list file, in collapsible groups. Non-modal: it stays open
// beside the main window, and opening another file's properties replaces
// its content.

#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FileInfo;
}

namespace mevane {

class TskForm;

// "128 kbps" from bits per second: rounded, then whole kilobits; a value
// that is not finite or not representable shows 0.
QString BitrateText(double BitsPerSecond);
// Three significant digits in the user's number format: 29.97 is "30 fps".
QString FrameRateText(double FramesPerSecond);

class TFileInfo : public QDialog {
 public:
  // Image indexes of the list's icons.
  enum { imgAudio = 9, imgVideo = 10, imgTag = 11, imgChevron = 12 };

  explicit TFileInfo(QWidget* parent = nullptr);
  ~TFileInfo() override;

  void FormCreate();
  void FormDestroy();
  void Button1Click();
  // Fills the list for the file.
  void setfilename(const QString& filename);

  // The icons of the list by image index (the main window's small images).
  void SetImages(std::function<QIcon(int)> Images) { images_ = std::move(Images); }
  QTreeWidget* LV() const;
  TskForm* Skin() const { return FTest.get(); }

 private:
  QTreeWidgetItem* AddGroup(const QString& title, int image);
  void AddRow(QTreeWidgetItem* group, const QString& name, const QString& value);
  QIcon Image(int index) const { return images_ ? images_(index) : QIcon(); }

  std::unique_ptr<Ui::FileInfo> ui;
  // The window's caption skin.
  std::unique_ptr<TskForm> FTest;
  std::function<QIcon(int)> images_;
};

}  // namespace mevane
