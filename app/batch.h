#pragma once
// The batch: converts a list of sources one after another in list order
// through a converter and chooses each item's audio file (asking before an
// existing file is replaced). The encoder writes to a hidden temporary file
// beside that file, which replaces it only when the job succeeded; a failed
// or stopped job removes its temporary file, so an existing file is never
// lost. No window here: the list, the questions and the display
// belong to the caller, reached through TBatchHost and the events.
//
// Also the pure parts: where an item's audio file goes, which arguments the
// encoder gets for it, and which encoder runs.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/converter.h"
#include "engine/plainname.h"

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

// Creates, exclusively, a hidden file with a unique plain name and target's
// extension in target's folder (engine/jobfile.h), with the permissions
// target has (or a new file would get); returns its path. Such files that
// no running job holds (a killed run's) are removed from the folder first.
// Raises Exception with the reason.
QString CreateJobFile(const QString& target);
// Moves temp over target in one step. Raises Exception with the reason.
void ReplaceWithJobFile(const QString& temp, const QString& target);

// The line of the encoder's log that says why it failed: the last line that
// is the encoder's own message, not indented header text (streams,
// metadata, library versions), not a header or statistics line and not the
// closing "Conversion failed!"; the last non-empty line when none is. The
// names the encoder knew the job's file by (JobPaths, full paths) read as
// Target, and the job file's bare name as Target's name.
QString EncoderFailureLine(const QString& Log, const QStringList& JobPaths, const QString& Target);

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

  // Binds the converter's events, sets every item back to "Ready" (no row
  // keeps the status of an earlier run) and converts from item 0. The
  // caller has checked that nothing runs. Raises what the converter raises when the
  // first job cannot start (the batch has then ended).
  void Start();
  void ConvertItem(int i);
  // Kills the running job; no further item starts.
  void Stop();
  bool Running() const { return running_; }
  bool StopRequested() const { return stopRequested_; }
  // The file the running job will replace; empty between jobs.
  const QString& JobTarget() const { return job_.target; }
  // The temporary file the running job's encoder writes.
  const QString& JobFile() const { return job_.temp; }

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
  // Ends item i's job as failed: its status, its temporary file, the batch.
  void Fail(int i, const QString& why);
  // Removes what the ended job wrote when it did not finish.
  void RemovePartialOutput();

  const config& settings_;
  TConverter& converter_;
  TBatchHost& host_;
  bool running_ = false;
  bool stopRequested_ = false;
  struct TJobOutput {
    QString target;   // the audio file the job is for
    QString temp;     // what the encoder writes; becomes target on success
    QString printed;  // temp by the name the encoder was given
  } job_;
  // A plain name for temp's folder when that folder's name holds a line
  // break (the encoder prints the output's name).
  std::unique_ptr<TPlainName> outputFolder_;
  QStringList outputs_;  // files this batch has written
};

}  // namespace mevane
