#include "app/converter.h"

namespace mevane {

TEngineConverter::TEngineConverter() {
  // The events are forwarded with this object as the sender, so handlers
  // see the converter they bound.
  convert_.OnStatus = [this](TObject*, TPortalStatus status, int AMin, int AMax, int ACur) {
    if (OnStatus) OnStatus(this, status, AMin, AMax, ACur);
  };
  convert_.OnFinished = [this](TObject*, TConvertResult result) {
    if (OnFinished) OnFinished(this, result);
  };
  convert_.OnError = [this](TObject*) {
    if (OnError)
      OnError(this);
    else if (OnFinished)
      OnFinished(this, cError);
  };
}

void TEngineConverter::DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                                 const std::string& Profile) {
  convert_.DoConvert(InFile, OutFile, FFmpegPath, Profile);
}

}  // namespace mevane
