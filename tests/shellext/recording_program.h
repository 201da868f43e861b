#pragma once
// A stand-in for the program: a shell script that records the folder it was
// started in and its arguments into the file named by $MEVANE_TEST_OUT, and
// the settings value that points the extension at it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/registry.h"

namespace mevane::testing {

struct ProgramRun {
  std::string folder;
  std::vector<std::string> arguments;
};

// A program that records where it ran and what it got, under a marker.
inline void WriteProgram(const std::filesystem::path& file, const std::string& marker) {
  std::ofstream(file) << "#!/bin/sh\n"
                      << "{ printf '%s\\0' '" << marker << "' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\";"
                      << " done; } > \"$MEVANE_TEST_OUT.tmp\" && mv \"$MEVANE_TEST_OUT.tmp\" \"$MEVANE_TEST_OUT\"\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// Writes the program's folder where the program itself keeps it.
inline void SetProgramFolder(const std::string& folder) {
  TRegistry registry(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKey("Software\\Pellmoor\\mevane\\Settings", true));
  registry.WriteString("path", folder);
}

// Waits for the recording program to finish (the start is detached) and
// takes its record away.
inline ProgramRun WaitForRun(const std::filesystem::path& output, const std::string& marker = "program") {
  for (int i = 0; i < 1000 && !std::filesystem::exists(output); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(output, std::ios::binary);
  std::vector<std::string> fields;
  for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
  ProgramRun run;
  if (fields.size() < 2 || fields[0] != marker) {
    ADD_FAILURE() << "the program did not run";
    return run;
  }
  run.folder = fields[1];
  run.arguments.assign(fields.begin() + 2, fields.end());
  std::filesystem::remove(output);
  return run;
}

}  // namespace mevane::testing
