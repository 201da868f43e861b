/*
 * Checks a string format wrapper against the native format that NativeFormat() hands out. Settings
 * made on the wrapper are read back from that handle, which in one test is taken before the
 * changes and in another after them. Copies must share no state with their source, and the
 * library's own default format must survive the deletion of a copy. Assign is tried in the other
 * direction, from a native format into a wrapper.
 */
#include "graphics/gdiplus/gpstringformat.h"

#include <gtest/gtest.h>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

TEST(GPStringFormat, DefaultsAndLivePatching) {
  TAMGPStringFormat format(nullptr);
  EXPECT_EQ(format.Trimming(), stCharacter);
  EXPECT_EQ(format.Align(), saLeading);
  EXPECT_TRUE(format.Flags().Empty());
  GpStringFormat* native = format.NativeFormat();
  int events = 0;
  format.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  format.SetAlign(saCenter);
  format.SetLineAlign(saTrailing);
  format.SetTrimming(stEllipsisWord);
  format.SetHotkeyPrefix(hpShow);
  format.SetFlags({sffNoWrap, sffNoClip});
  format.SetDigitSubstitutionMethod(sdsNational);
  format.SetAlign(saCenter);  // unchanged: no event
  // Six setters changed a value and raised one event apiece; the repeated alignment added none.
  EXPECT_EQ(events, 6);
  EXPECT_EQ(format.NativeFormat(), native);  // patched, not rebuilt
  int value = 0;
  GdipGetStringFormatAlign(native, &value);
  EXPECT_EQ(value, saCenter);
  GdipGetStringFormatLineAlign(native, &value);
  EXPECT_EQ(value, saTrailing);
  GdipGetStringFormatTrimming(native, &value);
  EXPECT_EQ(value, stEllipsisWord);
  GdipGetStringFormatHotkeyPrefix(native, &value);
  EXPECT_EQ(value, hpShow);
  GdipGetStringFormatFlags(native, &value);
  // sffNoWrap is 0x1000 and sffNoClip is 0x4000, which together make 0x5000.
  EXPECT_EQ(value, 0x5000);
  GpLANGID language = 1;
  GdipGetStringFormatDigitSubstitution(native, &language, &value);
  EXPECT_EQ(value, sdsNational);
}

TEST(GPStringFormat, TabStopsAndRangesRebuildTheNativeFormat) {
  TAMGPStringFormat format(nullptr);
  format.AddTabStop(10).AddTabStop(20).AddTabStop(30);
  format.SetFirstTabOffset(4);
  // Removes the 10, so 20 moves down to index 0 and 30 to index 1.
  format.DeleteTabStop(0);
  EXPECT_EQ(format.TabStopCount(), 2);
  EXPECT_EQ(format.TabStop(0), 20);
  EXPECT_THROW(format.DeleteTabStop(3), EArgumentOutOfRangeException);
  try {
    // No range has been added yet, so even index 0 is outside the list.
    format.DeleteMeasurableCharacterRange(0);
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Argument out of range");
  }
  format.AddMeasurableCharacterRange({0, 3});
  GpStringFormat* native = format.NativeFormat();
  int count = 0;
  GdipGetStringFormatTabStopCount(native, &count);
  EXPECT_EQ(count, 2);
  float first = 0, stops[2] = {};
  GdipGetStringFormatTabStops(native, 2, &first, stops);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(stops[1], 30);
  GdipGetStringFormatMeasurableCharacterRangeCount(native, &count);
  EXPECT_EQ(count, 1);
  int events = 0;
  format.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  format.ClearTabStops();
  // The list is already empty, so the second call raises no event.
  format.ClearTabStops();
  EXPECT_EQ(events, 1);
}

TEST(GPStringFormat, CloneIsIndependentAndSharedDefaultSurvives) {
  TAMGPStringFormat format(nullptr);
  format.AddTabStop(7);
  format.SetAlign(saTrailing);
  auto copy = format.CloneAs<TAMGPStringFormat>();
  copy->AddTabStop(8);
  copy->SetAlign(saCenter);
  EXPECT_EQ(format.TabStopCount(), 1);
  EXPECT_EQ(format.Align(), saTrailing);
  EXPECT_EQ(copy->TabStopCount(), 2);
  // Makes the copy's native format, so that the reset below has one to delete.
  copy->NativeFormat();
  copy.reset();  // deletes its own copy, never the shared default
  GpStringFormat* shared = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericDefault(&shared), Ok);
  int align = -1;
  EXPECT_EQ(GdipGetStringFormatAlign(shared, &align), Ok);
  // The wrappers above were set to trailing and centred; leading here shows that neither setting
  // was written into the shared format.
  EXPECT_EQ(align, saLeading);
}

TEST(GPStringFormat, AssignFromNativeReadsTheSettings) {
  TAMGPStringFormat source(nullptr);
  source.SetTrimming(stEllipsisPath);
  source.SetLineAlign(saCenter);
  TAMGPStringFormat target(nullptr);
  target.Assign(source.NativeFormat());
  // A new format trims by stCharacter, so this value can only have come from the native one.
  EXPECT_EQ(target.Trimming(), stEllipsisPath);
  EXPECT_EQ(target.LineAlign(), saCenter);
}

}  // namespace
}  // namespace mevane
