// The reliability verdict against the simulator's listeners, over the first 20 seeds of the
// proof that `sonavel-cli reliability-proof` runs over 100 and more: the listener who answers what
// he hears is called "gut", the guessing one, the random presser and the one on the beat
// "unzuverlässig", the stuck button ends the run with its message, and every frequency where the
// ears' thresholds lie 40 dB apart carries the cross-hearing mark.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "platform/sim/reliability_proof.h"

namespace sonavel {

void PrintTo(const ProofListener& listener, std::ostream* out) { *out << listener.Name; }

namespace {

constexpr int32_t Seeds = 20;

class ReliabilityProof : public ::testing::TestWithParam<ProofListener> {};

TEST_P(ReliabilityProof, TheVerdictFitsTheListener) {
  const ProofListener& listener = GetParam();
  ProofRow row;
  for (uint64_t seed = 1; seed <= Seeds; ++seed) row.Add(RunProofCase(listener, seed));
  const auto good = row.Verdicts[static_cast<size_t>(ReliabilityVerdict::Good)];
  const auto unreliable = row.Verdicts[static_cast<size_t>(ReliabilityVerdict::Unreliable)];
  // 95 % of 20 runs.
  const int32_t most = Seeds - 1;
  if (listener.Reliable) {
    EXPECT_GE(good, most);
    EXPECT_GE(row.Within5Share(), 95.0);
  } else if (listener.Listener.kind == ListenerKind::Stuck) {
    EXPECT_EQ(row.HeldButtonStops, Seeds);
  } else if (listener.OneSidedDeafness) {
    EXPECT_GT(row.WideDifferences, 0);
    EXPECT_EQ(row.WideDifferencesMarked, row.WideDifferences);
    EXPECT_EQ(good, 0);
  } else {
    EXPECT_GE(unreliable, most);
  }
}

INSTANTIATE_TEST_SUITE_P(Listeners, ReliabilityProof, ::testing::ValuesIn(ProofListeners()),
                         [](const ::testing::TestParamInfo<ProofListener>& info) {
                           std::string name;
                           for (char c : info.param.Name.substr(0, info.param.Name.find(" (")))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace sonavel
