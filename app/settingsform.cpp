/*
 * Builds the settings window and keeps its controls and the config record in step. The constructor
 * sets up the form, lets FormCreate copy the record into the controls, and only then connects the
 * signals in BindControls; from there a change goes straight from the control to the record. The
 * record is held by reference, so it has to outlive the dialog. Tree selections, whether by the
 * user or by SelectPage, end in NavTreeView1Change, which turns the page. Clicks on the plain
 * texts arrive through eventFilter.
 */
#include "app/settingsform.h"

#include <QComboBox>
#include <QBuffer>
#include <QMouseEvent>

#include "app/appresources.h"
#include "app/checkpad.h"
#include "controls/skin/formskin.h"
#include "controls/skin/skingeometry.h"
#include "controls/svg/svgimagefile.h"
#include "platform/qt/shell.h"
#include "ui_settingsform.h"

namespace mevane {

namespace {

// Image indexes of the tree's four nodes.
constexpr int PageImages[] = {6, 14, 15, 16};

}  // namespace

Tsettingsform::Tsettingsform(QWidget* parent, config& Config, QList<QWidget*> OutputControls, const QString& vnumber)
    : QDialog(parent), ui(std::make_unique<Ui::settingsform>()), FConfig(Config) {
  // A QPointer goes null when its widget is destroyed, so samefolderClick can skip controls that
  // are gone.
  for (QWidget* control : OutputControls) FOutputControls << control;
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The client area is 482 x 307; the skin's painted frame comes around it.
  setFixedSize(482 + skFrameLeft + skFrameRight, 307 + skCaptionHeight + skFrameBottom);
  setModal(false);
  QFont treeFont(QStringLiteral("Tahoma"));
  treeFont.setPixelSize(13);
  ui->NavTreeView1->setFont(treeFont);
  ui->Label11->setText("Version " + vnumber);
  LoadLogo();
  ui->Label15->setText(MakerSiteName());
  // The label shows the bare address: mid drops the seven characters of the mailto: prefix, which
  // Label17Click still passes on.
  ui->Label17->setText(MakerMailAddress().mid(QStringLiteral("mailto:").size()));
  ui->Label15->installEventFilter(this);
  ui->Label17->installEventFilter(this);
  ui->recurseText->installEventFilter(this);
  FormCreate();
  BindControls();
}

Tsettingsform::~Tsettingsform() { FormDestroy(); }

void Tsettingsform::BindControls() {
  connect(ui->samefolder, &QCheckBox::clicked, this, [this] { samefolderClick(); });
  connect(ui->openfolder, &QCheckBox::clicked, this, [this](bool on) { FConfig.openfolder = on; });
  connect(ui->recurse, &QCheckBox::clicked, this, [this](bool on) { FConfig.recurse = on; });
  connect(ui->askoverwrite, &QCheckBox::clicked, this, [this](bool on) { FConfig.askoverwrite = on; });
  connect(ui->CheckUpdates, &QCheckBox::clicked, this, [this](bool on) { FConfig.checkupdates = on; });
  // Only a choice of the user writes: filling the lists does not.
  const std::pair<QComboBox*, int config::*> lists[] = {{ui->mp3srate, &config::mp3srate},
                                                         {ui->mp3mode, &config::mp3mode},
                                                         {ui->mp3bitrate, &config::mp3bitrate},
                                                         {ui->wavsrate, &config::wavsrate},
                                                         {ui->wavmode, &config::wavmode}};
  // One lambda body serves all the lists: field points to the config member to write. It is copied
  // by an init capture because a structured binding cannot be captured directly before C++20. The
  // entry's index is the stored value, so reordering a list changes what existing numbers mean.
  for (const auto& [box, field] : lists)
    connect(box, &QComboBox::activated, this, [this, field = field](int index) { FConfig.*field = index; });
  connect(ui->NavTreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { NavTreeView1Change(node); });
  connect(ui->Button1, &QPushButton::clicked, this, [this] { iceBtn1Click(); });
}

void Tsettingsform::FormCreate() {
  FTest = std::make_unique<TskForm>(this);
  FTest->Toolbar()->SetVisible(false);
  // Setting a box runs its click handler, as a user's click would.
  ui->openfolder->setChecked(FConfig.openfolder);
  FConfig.openfolder = ui->openfolder->isChecked();
  ui->samefolder->setChecked(FConfig.samefolder);
  // setChecked does not emit clicked, and nothing is connected yet, so the handler is called by
  // hand to enable or disable the dependent controls. A record with both samefolder and openfolder
  // on leaves here with openfolder off.
  samefolderClick();
  const std::pair<QComboBox*, int> lists[] = {{ui->mp3srate, FConfig.mp3srate},
                                               {ui->mp3mode, FConfig.mp3mode},
                                               {ui->mp3bitrate, FConfig.mp3bitrate},
                                               {ui->wavsrate, FConfig.wavsrate},
                                               {ui->wavmode, FConfig.wavmode}};
  for (const auto& [box, index] : lists) box->setCurrentIndex(index);
  ui->recurse->setChecked(FConfig.recurse);
  ui->askoverwrite->setChecked(FConfig.askoverwrite);
  ui->CheckUpdates->setChecked(FConfig.checkupdates);
  SelectPage(0);
}

void Tsettingsform::LoadLogo() {
  QByteArray text = LogoSVG();
  if (text.isEmpty()) return;
  // QBuffer works on text itself, not on a copy, so text has to outlive it.
  QBuffer logo(&text);
  logo.open(QIODevice::ReadOnly);
  TSVGImageFile picture;
  picture.LoadFromStream(logo);
  ui->Logo->SetProportional(true);
  ui->Logo->SetStretch(true);
  ui->Logo->Picture().SetGraphic(&picture);
}

void Tsettingsform::FormDestroy() { FTest.reset(); }

void Tsettingsform::samefolderClick() {
  const bool same = ui->samefolder->isChecked();
  for (const QPointer<QWidget>& control : FOutputControls)
    if (control) control->setEnabled(!same);
  ui->openfolder->setEnabled(!same);
  FConfig.samefolder = same;
  // Switching samefolder off again does not bring back the earlier openfolder choice.
  if (same) {
    ui->openfolder->setChecked(false);
    FConfig.openfolder = false;
  }
}

void Tsettingsform::NavTreeView1Change(QTreeWidgetItem* Node) {
  // Only top-level nodes stand for pages: the third one, index 2, shows notebook page 2. A null
  // node means the tree has no current item.
  if (Node == nullptr || Node->parent() != nullptr) return;
  ui->Notebook1->setCurrentIndex(ui->NavTreeView1->indexOfTopLevelItem(Node));
}

void Tsettingsform::SelectPage(int index) {
  QTreeWidgetItem* node = ui->NavTreeView1->topLevelItem(index);
  if (node == nullptr) return;
  ui->NavTreeView1->setCurrentItem(node);
  // Called directly because currentItemChanged stays silent when the node is already current, and
  // is not connected yet during FormCreate.
  NavTreeView1Change(node);
}

int Tsettingsform::PageIndex() const { return ui->Notebook1->currentIndex(); }

void Tsettingsform::SetImages(const std::function<QIcon(int)>& Images) {
  // PageImages is indexed by node position, so a further top-level node needs an entry there too.
  // An empty Images clears the icons.
  for (int i = 0; i < ui->NavTreeView1->topLevelItemCount(); ++i)
    ui->NavTreeView1->topLevelItem(i)->setIcon(0, Images ? Images(PageImages[i]) : QIcon());
}

QString Tsettingsform::WebPage() { return MakerSite() + QStringLiteral("/?ref=mevane"); }

void Tsettingsform::Label15Click() { ShellOpen(WebPage()); }

void Tsettingsform::Label17Click() { ShellOpen(MakerMailAddress()); }

void Tsettingsform::iceBtn1Click() { close(); }

// Acts when the left button is released and then hands the event on, so the watched widget still
// receives it. The click() call toggles the recurse box and emits clicked, so the setting is
// written by the same handler as for a click on the box itself.
bool Tsettingsform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == ui->Label15) Label15Click();
    if (watched == ui->Label17) Label17Click();
    // The word-wrapped caption of the recurse box clicks the box.
    if (watched == ui->recurseText) ui->recurse->click();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace mevane
