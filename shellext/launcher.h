#pragma once
// Starting the program from inside a host process (a file manager): the
// program gets an argument vector, never a command line for a shell, and its
// own working folder, set in the child, so the host's current folder and its
// other threads are never touched. The program is detached: the host does not
// wait for it, it leaves no zombie behind, and it inherits no descriptor of
// the host beyond standard input, output and error. Of those, a pipe or a
// socket (other than the journal's stream) is replaced by the null device:
// whoever reads it would otherwise wait for as long as the program runs,
// while a terminal, a log file or the journal still gets its messages.

#include <string>
#include <vector>

namespace mevane {

enum class TStartResult {
  srStarted,
  srNoWorkingFolder,  // the working folder could not be entered; nothing ran
  srFailed,           // the program could not be started
};

// args are the program's arguments after its own name; all strings are
// file-system bytes (UTF-8).
TStartResult StartDetached(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder);

}  // namespace mevane
