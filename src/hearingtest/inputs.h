// The settings a run reads at its start, converted and checked before anything changes.
#pragma once

#include <cstdint>

#include "model/parameters.h"
#include "model/settings.h"

namespace sonavel {

// Filled by ReadTestInputs from the record; the defaults live in TestParameters.
struct TestInputs {
  double BeepTime = 0;   // seconds
  double PauseTime = 0;  // seconds
  double TestTime = 0;   // seconds per frequency slot
  int32_t ReverseTarget = 0;
  double LevelStep = 0;    // dB
  int32_t LevelStart = 0;  // dB HL
  double Period = 0;       // BeepTime + PauseTime
  int32_t TracePixelStep = 0;
};

// Reads the test parameters with their readers (ReadTestParameter: either decimal separator, so
// that a key written on a desktop of another language runs alike), in the order of
// TestParameters. A value that does not convert, or that lies outside the run's limits of its
// row (no tone, no time, more reversals than a record slot holds, a duration that no buffer
// could hold), is refused: a SonavelError (an error box) naming the field.
TestInputs ReadTestInputs(const SettingsRecord& settings);
// The same; the desktop's separator is not needed, since either is read.
inline TestInputs ReadTestInputs(const SettingsRecord& settings, char /*desktopSeparator*/) {
  return ReadTestInputs(settings);
}

}  // namespace sonavel
