#pragma once
// What the batch needs of the encoder front object: start one job, cancel
// it, and hear its progress and its end on the main thread. TEngineConverter
// is the real one over the engine's TPipeConvert; tests drive the batch with
// a fake.

#include <memory>
#include <string>

#include "engine/pipeconvert.h"

namespace mevane {

class TConverter : public TObject {
 public:
  virtual ~TConverter() = default;

  virtual void DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                         const std::string& Profile) = 0;
  virtual void Cancel() = 0;
  virtual bool Running() const = 0;
  // About the last job that reported its end.
  virtual bool LastJobCancelled() const = 0;
  virtual std::string LastErrorText() const = 0;

  TConvertCallback OnStatus;
  TConvertOnFinished OnFinished;
  TNotifyEvent OnError;
  // Free for the owner: the list index of the item being converted.
  int item = 0;
};

class TEngineConverter : public TConverter {
 public:
  TEngineConverter();

  void DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                 const std::string& Profile) override;
  void Cancel() override { convert_.Cancel(); }
  bool Running() const override { return convert_.Running(); }
  bool LastJobCancelled() const override { return convert_.LastJobCancelled(); }
  std::string LastErrorText() const override { return convert_.LastErrorText(); }

 private:
  TPipeConvert convert_;
};

}  // namespace mevane
