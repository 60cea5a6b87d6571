// On ISA cards every module wrapper goes through the mailbox, so that only the tick's thread works the card. Analogue
// values make the trip as 32-bit counts of 0.00001.
#include "motion/core/numeric.h"
#include "motion/core/system.h"
#include "motion/cycle/mailbox.h"

namespace motion {
namespace {

constexpr double kAnalogueScale = 100'000;

double CutToScale(double value) { return Truncate(value * kAnalogueScale) / kAnalogueScale; }

bool FitsScale(double value) {
  const double scaled = std::abs(value) * kAnalogueScale;
  return value == 0 || (scaled >= 1 && scaled <= std::numeric_limits<int32_t>::max());
}

// In simulation the tick drops what is posted. These are of use there, or owe their caller an answer.
bool MattersInSimulation(const CardRequest& request) {
  return request.data || request.code == REQ_SET_ADC_INPUT || request.code == REQ_SET_RIO_INPUT_VALUE;
}

}  // namespace

int SubmitModuleRequest(CardRequest request) {
  if (IsSimulation() && MattersInSimulation(request)) return RunAtOnce(request);
  if (request.code == REQ_SET_ENC_GEAR_RATE && !FitsScale(request.analogue)) return KOR_ERR_ARGUMENT;
  request.analogue = CutToScale(request.analogue);
  const int result = PostCardRequest(request);
  if (result == KOR_OK && (request.code == REQ_GET_ADC_INPUT || request.code == REQ_GET_ADC_COMP_VALUE)) {
    float& volts = *static_cast<float*>(request.data);
    volts = static_cast<float>(CutToScale(volts));
  }
  return result;
}

}  // namespace motion
