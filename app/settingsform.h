#pragma once
// The settings dialog: edits the settings record in place, every control
// writing its setting the moment the user changes it (there is no Cancel;
// "Ok" only closes the window). A tree on the left selects one of four
// pages: General, MP3, WAV and About.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/config.h"

class QTreeWidgetItem;

namespace Ui {
class settingsform;
}

namespace mevane {

class TskForm;

class Tsettingsform : public QDialog {
 public:
  // Config is the record edited; OutputControls are the main window's
  // output-folder controls, enabled exactly when "same folder" is off.
  Tsettingsform(QWidget* parent, config& Config, QList<QWidget*> OutputControls, const QString& vnumber);
  ~Tsettingsform() override;

  void FormCreate();
  void FormDestroy();
  void samefolderClick();
  void NavTreeView1Change(QTreeWidgetItem* Node);
  void Label15Click();
  void Label17Click();
  void iceBtn1Click();

  // Shows the page of the tree node with this index (0 General .. 3 About),
  // selected also while the tree has no focus.
  void SelectPage(int index);
  int PageIndex() const;

  // The tree's icons by image index (the main window's 21-pixel images).
  void SetImages(const std::function<QIcon(int)>& Images);
  Ui::settingsform* Form() const { return ui.get(); }
  TskForm* Skin() const { return FTest.get(); }

  // The maker's web page, with a reference naming the program.
  static QString WebPage();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindControls();
  // The program's logo on the about page, an SVG picture.
  void LoadLogo();

  std::unique_ptr<Ui::settingsform> ui;
  // The window's caption skin.
  std::unique_ptr<TskForm> FTest;
  config& FConfig;
  QList<QPointer<QWidget>> FOutputControls;
};

}  // namespace mevane
