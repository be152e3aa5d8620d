// sonavel-cli reliability-proof: the simulator's listeners over many seeds, and what the
// reliability verdict said of them beside how far their thresholds are from the truth.
#include <atomic>
#include <cstdio>
#include <ostream>
#include <thread>

#include "cli/cli_support.h"
#include "platform/sim/reliability_proof.h"

namespace sonavel::cli {

namespace {

const std::string ProofHelp =
    "Usage: sonavel-cli reliability-proof [--seeds N] [--first-seed S] [--threads N]\n"
    "                                     [--listener TEXT] [--measures]\n\n"
    "Runs the New Test command of `simulate` with the default settings against each of the\n"
    "simulator's listeners, seeds S to S + N - 1 (default 1 to 200), and prints a Markdown table:\n"
    "per listener the share of runs with each verdict (gut, fraglich, unzuverlässig), the share\n"
    "that ended with the held-button message, the mean absolute error of the measured thresholds\n"
    "against the listener's own and the share within 5 dB. Then the thresholds of all runs by\n"
    "the verdict on them, the frequencies where the measured thresholds differ by 40 dB or more and how many\n"
    "of them carry the cross-hearing mark, and the verdict's sensitivity and specificity for an\n"
    "inaccurate audiogram (fewer than 90 % of its thresholds within 5 dB of the truth, or none).\n"
    "  --threads N  simulations at the same time (default: the processor's cores)\n"
    "  --listener TEXT  only the listeners whose name holds TEXT\n"
    "  --measures   instead of the table, one line per run with every measure of the rules\n"
    "               (tab-separated), for choosing their cut-offs\n";

const char* const MeasureNames[] = {"catchTrialResponses", "contradictions",  "heldAtOnset",
                                    "tooFast",            "responseSpreadMs", "repeatDeviation",
                                    "spreadTooWide",      "belowRange",       "crossHearing"};
static_assert(std::size(MeasureNames) == ReliabilityMeasureCount);

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f %%", share);
  return text;
}

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// An audiogram is accurate when at least 90 % of its thresholds lie within 5 dB of the truth.
bool Accurate(const ProofRun& run) { return run.Thresholds > 0 && run.Within5 * 10 >= run.Thresholds * 9; }

int RunProof(const std::vector<std::string>& args, Io& io) {
  const Options opts(args, {"seeds", "first-seed", "threads", "listener"}, {"measures"});
  opts.ExpectPositionals(0, "");
  const long long seeds = opts.Integer("seeds", 200);
  const long long first = opts.Integer("first-seed", 1);
  if (seeds < 1 || seeds > 100000) throw UsageError("option --seeds: must be between 1 and 100000");
  if (first < 0) throw UsageError("option --first-seed: must not be negative");
  const long long threads =
      opts.Integer("threads", std::max<long long>(1, static_cast<long long>(std::thread::hardware_concurrency())));
  if (threads < 1 || threads > 256) throw UsageError("option --threads: must be between 1 and 256");

  std::vector<ProofListener> listeners = ProofListeners();
  if (const auto only = opts.Value("listener")) {
    std::erase_if(listeners, [&](const ProofListener& l) { return l.Name.find(*only) == std::string::npos; });
    if (listeners.empty()) throw UsageError("option --listener: no listener's name holds \"" + *only + "\"");
  }
  const size_t perListener = static_cast<size_t>(seeds);
  std::vector<ProofRun> runs(listeners.size() * perListener);
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < runs.size(); i = next++)
      runs[i] = RunProofCase(listeners[i / perListener], static_cast<uint64_t>(first) + i % perListener);
  };
  std::vector<std::thread> pool;
  for (long long t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  if (opts.Flag("measures")) {
    io.out << "listener\tseed\tverdict\theldStop\tthresholds\twithin5\tmae";
    for (const char* name : MeasureNames) io.out << "\t" << name << "\t" << name << "Of";
    io.out << "\n";
    for (size_t i = 0; i < runs.size(); ++i) {
      const ProofRun& r = runs[i];
      io.out << listeners[i / perListener].Name << "\t" << first + static_cast<long long>(i % perListener) << "\t"
             << (r.Verdict ? VerdictWord(*r.Verdict) : "-") << "\t" << r.HeldButtonStop << "\t" << r.Thresholds
             << "\t" << r.Within5 << "\t" << (r.Thresholds ? r.AbsoluteError / r.Thresholds : 0.0);
      for (const MeasureValue& m : r.Measures) io.out << "\t" << m.Value << "\t" << m.Of;
      io.out << "\n";
    }
    return ExitOk;
  }

  io.out << "| listener | runs | gut | fraglich | unzuverlässig | held-button stop | mean abs. error | within 5 dB |\n"
            "|---|---|---|---|---|---|---|---|\n";
  std::array<ProofRow, 3> byVerdict{};
  ProofRow all;
  int32_t inaccurate = 0, inaccurateFlagged = 0, accurate = 0, accurateGood = 0;
  for (size_t l = 0; l < listeners.size(); ++l) {
    ProofRow row;
    row.Name = listeners[l].Name;
    for (size_t s = 0; s < perListener; ++s) {
      const ProofRun& r = runs[l * perListener + s];
      row.Add(r);
      if (r.Verdict) byVerdict[static_cast<size_t>(*r.Verdict)].Add(r);
      all.Add(r);
      const bool flagged = r.HeldButtonStop || (r.Verdict && *r.Verdict != ReliabilityVerdict::Good);
      if (Accurate(r)) {
        ++accurate;
        accurateGood += !flagged;
      } else {
        ++inaccurate;
        inaccurateFlagged += flagged;
      }
    }
    io.out << "| " << row.Name << " | " << row.Runs;
    for (int32_t v : row.Verdicts) io.out << " | " << Percent(row.Share(v));
    io.out << " | " << Percent(row.Share(row.HeldButtonStops)) << " | "
           << (row.Thresholds ? Decimal(row.MeanAbsoluteError()) + " dB" : std::string("–")) << " | "
           << (row.Thresholds ? Percent(row.Within5Share()) : std::string("–")) << " |\n";
  }
  io.out << "\nEvery listener's thresholds by the verdict on his run:\n\n"
            "| verdict | runs | thresholds | mean abs. error | within 5 dB |\n|---|---|---|---|---|\n";
  for (size_t v = 0; v < byVerdict.size(); ++v) {
    const ProofRow& row = byVerdict[v];
    io.out << "| " << VerdictWord(static_cast<ReliabilityVerdict>(v)) << " | " << row.Runs << " | " << row.Thresholds
           << " | " << (row.Thresholds ? Decimal(row.MeanAbsoluteError()) + " dB" : std::string("–")) << " | "
           << (row.Thresholds ? Percent(row.Within5Share()) : std::string("–")) << " |\n";
  }
  io.out << "\nFrequencies with measured thresholds 40 dB or more apart: " << all.WideDifferences << ", marked "
         << all.WideDifferencesMarked << ".\n";
  io.out << "Inaccurate audiograms called fraglich or unzuverlässig (or stopped): " << inaccurateFlagged << " of "
         << inaccurate << " (sensitivity " << Percent(inaccurate ? 100.0 * inaccurateFlagged / inaccurate : 0)
         << "); accurate ones called gut: " << accurateGood << " of " << accurate << " (specificity "
         << Percent(accurate ? 100.0 * accurateGood / accurate : 0) << ").\n";
  return ExitOk;
}

const CommandRegistration Registration{
    {"reliability-proof", "the reliability verdict over the simulator's listeners, as a table", ProofHelp,
     RunProof}};

}  // namespace

}  // namespace sonavel::cli
