#pragma once
// The batch: converts a list of sources one after another in list order
// through a converter, chooses each item's audio file (asking before an
// existing file is replaced), and removes what a job that did not finish
// left behind. No window here: the list, the questions and the display
// belong to the caller, reached through TBatchHost and the events.
//
// Also the pure parts: where an item's audio file goes, which arguments the
// encoder gets for it, and which encoder runs.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "app/config.h"
#include "app/converter.h"

namespace mevane {

inline constexpr std::array<const char*, 2> OutputExtensions = {"mp3", "wav"};
inline constexpr std::array<const char*, 2> SaveFilters = {"MP3 files (*.mp3)|*.mp3", "WAV files (*.wav)|*.wav"};

// The format's entry in the tables above: 0 for MP3, 1 for any other codec
// (WAV, as the encoder profile has it).
int FormatIndex(const config& Config);

// FileName with the extension of its last component replaced by Extension
// (".mp3"), or Extension appended when it has none.
QString ChangeFileExt(const QString& FileName, const QString& Extension);

struct TOutputTarget {
  QString path;    // the audio file to write
  QString folder;  // where the save dialog starts
};

// Next to the source with samefolder, else in the output folder; the
// extension is the one of the chosen format.
TOutputTarget OutputPathFor(const config& Config, const QString& source);

// The encoder arguments after the input: format options and the output
// file, quoted so that any name reaches the encoder as one argument.
std::string EncoderProfile(const config& Config, const QString& output);

// ffmpeg beside the program, else the one on PATH; "ffmpeg" when there is
// none (the job then fails with the start error).
QString EncoderPath();

// Whether two paths name the same file (for files that exist, through links
// too).
bool SameFile(const QString& a, const QString& b);

// What the batch needs of the one who shows the list: its items, and the
// two questions it asks the user.
class TBatchHost {
 public:
  virtual ~TBatchHost() = default;
  virtual int ItemCount() const = 0;
  virtual QString ItemPath(int i) const = 0;
  // "This file already exists. Overwrite?": true for Yes.
  virtual bool ConfirmOverwrite() = 0;
  // The save dialog; an empty name when the user cancelled it.
  virtual QString AskSaveAs(const QString& folder, const QString& filter, const QString& defaultExt) = 0;
};

class TBatch {
 public:
  // Both are the caller's and must outlive the batch; Settings is read
  // afresh for every item.
  TBatch(const config& Settings, TConverter& Converter, TBatchHost& Host);
  ~TBatch();
  TBatch(const TBatch&) = delete;
  TBatch& operator=(const TBatch&) = delete;

  // Binds the converter's events and converts from item 0. The caller has
  // checked that nothing runs. Raises what the converter raises when the
  // first job cannot start (the batch has then ended).
  void Start();
  void ConvertItem(int i);
  // Kills the running job; no further item starts.
  void Stop();
  bool Running() const { return running_; }
  bool StopRequested() const { return stopRequested_; }

  // The converter's events, bound by Start.
  void DoOnConvertStatus(TObject* Sender, TPortalStatus ThreadStatus, int AMin, int AMax, int ACur);
  void DoOnConvertFinished(TObject* Sender, TConvertResult AResult);
  void DoOnConvertError(TObject* Sender);

  // An item's status text changed ("Processing...", "Done!", "Failed",
  // "Ready"); detail is why it failed, empty otherwise.
  std::function<void(int i, const QString& status, const QString& detail)> OnItemStatus;
  // Progress of the running job: value within 0..maximum; maximum 0 when
  // the input's length is unknown (no percentage).
  std::function<void(int value, int maximum)> OnProgress;
  // The batch has ended (last item, first failure, Stop, or a job that
  // could not start).
  std::function<void()> OnEnded;

 private:
  // Where item i's audio goes, after the overwrite question and the save
  // dialog; empty to skip the item.
  QString ChooseOutput(int i);
  bool IsListedSource(const QString& path) const;
  void SetStatus(int i, const QString& status, const QString& detail = {});
  void Progress(int value, int maximum);
  void End();
  // Removes what the ended job wrote when it did not finish.
  void RemovePartialOutput();

  const config& settings_;
  TConverter& converter_;
  TBatchHost& host_;
  bool running_ = false;
  bool stopRequested_ = false;
  struct TJobOutput {
    QString path;
    bool existed = false;  // the file was there before the job
    QDateTime modified;
    qint64 size = 0;
  } job_;
  QStringList outputs_;  // files this batch has written
};

}  // namespace mevane
