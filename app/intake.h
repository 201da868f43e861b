#pragma once
// What the file list needs besides its window: the open-dialog filter, the
// duration column's text and the reading of the command line.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mevane {

inline constexpr const char* VideoFilesFilter =
    "Video Files |*.avi;*.div;*.divx;*.mpg;*.mpeg;*.m4v;*.wmv;*.asf;*.mkv;*.dat;*.mov;*.flv";
inline constexpr const char* VideoTypesFilter =
    "AVI Files (*.avi)|*.avi|DivX Files (*.div,*.divx)|*.div;*.divx|MPEG Files (*.mpg,*.mpeg,*.m4v)|*.mpg;*.mpeg;"
    "*.m4v|Windows Media Video (*.wmv,*.asf)|*.wmv;*.asf|Matroska Files (*.mkv)|*.mkv; |VideoCD Files (*.dat)|*.dat|"
    "QuickTime Files (*.mov)|*.mov";
inline constexpr const char* FlashVideoFilter = "Flash Video (*.flv)|*.flv";

// The three filters joined: nine choices, the first with all twelve patterns.
QString OpenDialogFilter();

// Milliseconds as "hh:mm:ss"; hours go on past 99.
QString DurationText(qint64 ms);

// The video-file test on a name (never on the file).
bool IsMyFile(const QString& fname);

struct TCommandLineIntake {
  QStringList files;    // existing files that pass the video-file test
  QStringList folders;  // existing folders, queued for a scan
  bool automate = false;
};

// args are the arguments after the program name. A first argument
// "/AUTOMATE", in any case, asks for an unattended run; an argument can be
// both a file and a folder (a folder named like a video), or neither.
TCommandLineIntake TakeCommandLine(const QStringList& args);

// Names the program cannot carry: its strings hold UTF-16, so a name whose
// bytes are not valid UTF-8 cannot be listed, converted or played.
bool IsValidUtf8Name(const QByteArray& name);

// Says on standard error that a name was left out, and why; the name is
// shown with its unprintable bytes as \xNN.
void ReportSkippedName(const QByteArray& name, const char* why);

// The program's arguments after its name, as the window takes them. An
// argument that is not valid UTF-8 is left out and reported.
QStringList ProgramArguments(int argc, char* const argv[]);

}  // namespace mevane
