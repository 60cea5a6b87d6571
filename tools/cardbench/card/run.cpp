// The order of RUN: inputs and outputs first and the pulse generator last, so that nothing moves before all that
// watches the motion is ready.
#include "tools/cardbench/card/run.h"

#include "chipway.h"
#include "tools/cardbench/card/configure.h"
#include "tools/cardbench/card/routines.h"

namespace cardbench {
namespace {

constexpr std::chrono::milliseconds kSettleTime{500};

auto Init(CardModel model) { return model == CardModel::kFourAxis ? VARNOP4_Init : VARNOP6_Init; }

// Fills every FIFO, as if all had run low.
void FeedDdaPulses(Bench& bench) { bench.feeder.Feed({.stock = {1, 1, 1, 1, 1, 1}, .cycle = 0}, bench.Card()); }

}  // namespace

bool StartCardRun(Bench& bench, CardModel model) {
  CVARNOX1& settings = bench.settings;
  const uint16_t card = bench.Card();
  ServeBench(bench);
  if (!Init(model)(ServiceDdaInterrupt, ServiceEnc012Interrupt, ServiceEnc345Interrupt, ServiceEnc678Interrupt,
                   ServiceRio0Interrupt, ServiceRio1Interrupt, ServiceAdcInterrupt, ServiceLioInterrupt,
                   ServicePclInterrupt, card)) {
    return false;
  }
  settings.running = true;
  VARNO_ResetModule(RESET_ALL, card);
  bench.counts.Clear();
  bench.feeder.Restart(settings.dda);

  ConfigureEnc(settings.enc, card);
  ConfigurePcl(settings.pcl, card);
  ConfigureLio(bench);
  for (uint16_t port = 0; port < kRioPorts; ++port) ConfigureRio(settings.rio, port, card);
  ConfigureDac(settings.dac, card);
  ConfigureAdc(settings.adc, card);
  ConfigureDda(settings.dda, card);

  bench.wait(kSettleTime);
  FeedDdaPulses(bench);
  (settings.dda.startEngine ? VARNO_DDA_StartEngine : VARNO_DDA_StopEngine)(card);
  settings.SetAllNews();  // the pages still show the counts of the last run
  return true;
}

bool OpenCardForHoming(Bench& bench, CardModel model) {
  ServeBench(bench);
  if (!Init(model)(nullptr, ServiceEnc012Interrupt, ServiceEnc345Interrupt, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, bench.Card())) {
    return false;
  }
  bench.settings.running = true;
  return true;
}

void CloseCard(Bench& bench) {
  if (!bench.settings.running) return;
  VARNO_ResetModule(RESET_ALL, bench.Card());
  VARNO_Close(bench.Card());
  bench.settings.running = false;
}

}  // namespace cardbench
