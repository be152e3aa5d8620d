// A file of src/results including a header of src/calibration, which comes after results in the
// order of the folders. Both lie in the subsystems' layer, whose include root sees either: only
// the include check refuses it.
#include "calibration/calibration_file.h"

int ProbeResultsSeesCalibration() { return 0; }
