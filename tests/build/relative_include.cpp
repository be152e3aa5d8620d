// Named by a path with "..": from src/hearingtest this would find src/session/devices.h through
// the file's own folder, past the subsystems' include root. The include check refuses it.
#include "../session/devices.h"

int ProbeRelativeInclude() { return 0; }
