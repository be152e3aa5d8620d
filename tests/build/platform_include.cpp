// A Qt header: a file of a pure layer (the core, the simulated drivers, the key file) that
// included it would no longer build without Qt. The include check refuses it there.
#include <QString>

int ProbePlatformInclude() { return 0; }
