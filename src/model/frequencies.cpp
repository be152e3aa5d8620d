#include "model/frequencies.h"

#include <stdexcept>

namespace sonavel {

const TestFrequency& TestFrequencyOfSlot(int32_t frequencySlot) {
  if (frequencySlot < 1 || frequencySlot > MeasuredSlotCount)
    throw std::out_of_range("frequency slot without a check box");
  return TestFrequencies[frequencySlot - 1];
}

}  // namespace sonavel
