/*
 * Shows a media file's details as a two-column tree of groups and rows. Each call of setfilename
 * empties the tree, reads the file through a TMediaInfoDll object and rebuilds the groups with
 * AddGroup and AddRow, while BitrateText and FrameRateText format numbers that may not be usable.
 * Icons are fetched as the items are created, so SetImages has to be called before setfilename for
 * them to appear.
 */
#include "app/fileproperties.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "app/mediainfo.h"
#include "ui_fileproperties.h"

namespace mevane {

namespace {

// Grid lines under and beside every cell of the rows; group titles keep none.
class TGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cell is painted first so that the lines end up on top of its background.
    QStyledItemDelegate::paint(painter, option, index);
    // Only items below a group have a valid parent, which is how group titles are left out.
    if (!index.parent().isValid()) return;
    // The view uses the same painter for other cells, so the pen change must be undone.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

QString BitrateText(double BitsPerSecond) {
  const double rounded = std::nearbyint(BitsPerSecond);
  // Converting a double that does not fit an integer is undefined, so NaN, infinity and huge
  // values are sorted out first. The upper limit is half the maximum because the maximum itself
  // rounds up as a double to a value that no longer fits.
  const bool representable = std::isfinite(rounded) && rounded >= std::numeric_limits<std::int64_t>::min() &&
                             rounded <= static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
  // Rounding comes before the whole-number division: 127999.6 becomes 128000 and shows 128, where
  // plain truncation would show 127. The division itself drops the rest, so 128900 also shows 128.
  const std::int64_t kilobits = representable ? static_cast<std::int64_t>(rounded) / 1000 : 0;
  return QString::number(kilobits) + QStringLiteral(" kbps");
}

QString FrameRateText(double FramesPerSecond) {
  const double rate = std::isfinite(FramesPerSecond) ? FramesPerSecond : 0.0;
  // The g format drops trailing zeros, so 23.976 reads 24 while 12.5 keeps its decimal. From 1000
  // up, three digits no longer suffice and the text turns to exponent form.
  return QLocale().toString(rate, 'g', 3) + QStringLiteral(" fps");
}

TFileInfo::TFileInfo(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FileInfo>()) {
  ui->setupUi(this);
  // A single fixed border with only the close box.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(422, 442);
  setModal(false);
  ui->LV->setItemDelegate(new TGridDelegate(ui->LV));
  ui->LV->setColumnWidth(0, 200);
  ui->LV->header()->setStretchLastSection(true);
  connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  FormCreate();
}

TFileInfo::~TFileInfo() { FormDestroy(); }

void TFileInfo::FormCreate() {
  // The caption skin is attached here once the vector controls land.
}

void TFileInfo::FormDestroy() {}

void TFileInfo::Button1Click() { close(); }

QTreeWidget* TFileInfo::LV() const { return ui->LV; }

QTreeWidgetItem* TFileInfo::AddGroup(const QString& title, int image) {
  // The tree given as parent takes ownership and adds the item at once. Spanning and expanding
  // below work through the view, so they need the item to be in the tree already.
  auto* group = new QTreeWidgetItem(ui->LV, QStringList{title});
  group->setIcon(0, Image(image));
  group->setFirstColumnSpanned(true);
  group->setExpanded(true);
  // Keeps the expand mark visible even while the group has no rows.
  group->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  QFont font = group->font(0);
  font.setBold(true);
  group->setFont(0, font);
  return group;
}

void TFileInfo::AddRow(QTreeWidgetItem* group, const QString& name, const QString& value) {
  auto* row = new QTreeWidgetItem(group, QStringList{name, value});
  row->setIcon(0, Image(imgChevron));
}

void TFileInfo::setfilename(const QString& filename) {
  // Deletes all the items of the previous file, so no pointer to a group or row may be kept across
  // calls.
  ui->LV->clear();
  const TMediaInfoDll info(filename);

  QTreeWidgetItem* video = AddGroup(QStringLiteral("Video Stream"), imgVideo);
  AddRow(video, QStringLiteral("Codec"), info.VideoCodec());
  AddRow(video, QStringLiteral("Bitrate"), BitrateText(info.VideoBitrate()));
  AddRow(video, QStringLiteral("Framerate"), FrameRateText(info.FrameRate()));
  AddRow(video, QStringLiteral("Width"), QString::number(info.Width()));
  AddRow(video, QStringLiteral("Height"), QString::number(info.Height()));

  // Streams are numbered from 0 in the titles too, and a file without audio gets no audio group.
  for (int n = 0; n < info.AudioCount(); ++n) {
    QTreeWidgetItem* audio = AddGroup(QStringLiteral("Audio Stream ") + QString::number(n), imgAudio);
    AddRow(audio, QStringLiteral("Language"), info.GetAudioLanguage(n));
    AddRow(audio, QStringLiteral("Codec"), info.GetAudioCodec(n));
    AddRow(audio, QStringLiteral("Bitrate"), QString::number(info.GetAudioBitrate(n) / 1000) + QStringLiteral(" kbps"));
    AddRow(audio, QStringLiteral("Channels"), QString::number(info.GetAudioChannels(n)));
    AddRow(audio, QStringLiteral("Samplerate"), QString::number(info.GetAudioSampleRate(n)) + QStringLiteral(" Hz"));
  }

  QTreeWidgetItem* tags = AddGroup(QStringLiteral("Meta Data"), imgTag);
  AddRow(tags, QStringLiteral("Title"), info.Title());
  AddRow(tags, QStringLiteral("Genre"), info.Genre());
  AddRow(tags, QStringLiteral("Copyright"), info.Copyright());
  AddRow(tags, QStringLiteral("Comment"), info.Comments());
  ui->LV->resizeColumnToContents(1);
}

}  // namespace mevane
