// The texts the core makes and the windows show (messages, the errors of files and devices,
// captions, result lines), as the catalogue knows them. The core builds them in German and stays
// so; the windows pass them through TrText, which finds their English here.
#pragma once

#include <vector>

namespace sonavel {

// The sources of the catalogue with %1, %2 … where the core fills in a part (a device name, a
// number, another of its texts). TrText tries them in this order, so a more specific one comes
// before a more general one that would also match.
const std::vector<const char*>& CoreTextPatterns();

// The core's texts that come whole, without parts.
const std::vector<const char*>& CoreWholeTexts();

}  // namespace sonavel
