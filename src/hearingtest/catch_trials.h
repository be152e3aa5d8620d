// Where the measured test puts its silent presentations: about one presentation in eight, at
// random places, never the first of a slot and never two in a row.
#pragma once

#include <cstdint>

namespace sonavel {

class CatchTrialSchedule {
 public:
  // A silent presentation is due before a tone with this chance, unless the presentation before
  // was one already or the slot has had no tone yet. Each silent one is followed by a tone, and
  // a slot's first tone has no chance: with the nine or so tones of a usual slot, 1/6 makes
  // about one in eight of the measured test's presentations silent.
  static constexpr double Chance = 1.0 / 6.0;

  explicit CatchTrialSchedule(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { state_ = seed * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull; }

  // Asked before every tone of the measured test: whether a silent presentation comes first.
  // `tonesInSlot` counts the slot's tones so far, `previousWasSilent` tells whether the last
  // presentation was a silent one.
  bool Due(int32_t tonesInSlot, bool previousWasSilent) {
    if (tonesInSlot == 0 || previousWasSilent) return false;
    return Uniform() < Chance;
  }

 private:
  double Uniform() {
    // splitmix64: the same places for a seed on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

  uint64_t state_ = 0;
};

}  // namespace sonavel
