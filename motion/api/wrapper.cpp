#include "motion/api/wrapper.h"

#include "motion/card/access.h"
#include "motion/core/axis_param.h"
#include "motion/core/numeric.h"

namespace motion::wrapper {
namespace {

constexpr int kLocalInputs = 7;  // those that can interrupt

bool IsInRange(const Target& target) {
  if (target.card >= kCards) return target.kind == Target::kOpenCard;
  switch (target.kind) {
    case Target::kAnyCard:
    case Target::kOpenCard:
      return true;
    case Target::kValidCard:
      return IsCardValid(target.card);
    case Target::kAnyChannel:
      return target.unit < kChannels;
    case Target::kValidChannel:
      return IsCardChannelValid(target.card, target.unit);
    case Target::kLocalInput:
      return target.unit < kLocalInputs;
    case Target::kRemote:
      return target.unit < kRioSets && target.port < kRioWords;
  }
  return false;
}

int Submit(const Target& target, bool sound, const CardRequest& request) {
  return WithTarget(target, sound, [&] { return SubmitModuleRequest(request); });
}

}  // namespace

int CheckTarget(const Target& target, bool sound) {
  if (!sound || !IsInRange(target)) return KOR_ERR_ARGUMENT;
  if (target.needsOpenCard && !IsCardOpen(target.card)) return KOR_ERR_NOT_RUNNING;
  for (int channel = 0; channel < kChannels; ++channel) {
    if (HasSlot(target.dacChannels, channel) && IsClosedLoop(target.card, channel)) return KOR_ERR_CLOSED_LOOP;
  }
  return KOR_OK;
}

int Send(_CARD_REQUEST_CODE code, const Target& target) { return Submit(target, true, target.Request(code)); }

int Set(_CARD_REQUEST_CODE code, const Target& target, uint32_t value, bool sound) {
  CardRequest request = target.Request(code);
  request.value = value;
  return Submit(target, sound, request);
}

int SetAnalogue(_CARD_REQUEST_CODE code, const Target& target, double value, double most) {
  CardRequest request = target.Request(code);
  request.analogue = value;
  return Submit(target, std::abs(value) <= most, request);
}

int Get(_CARD_REQUEST_CODE code, const Target& target, void* place) {
  CardRequest request = target.Request(code);
  request.data = place;
  return Submit(target, place != nullptr, request);
}

int SetDivider(_CARD_REQUEST_CODE code, const Target& target, uint32_t divider) {
  return Set(code, target, divider, divider <= kMostDivider);
}

int SetUpdateRate(_CARD_REQUEST_CODE code, const Target& target, double rate, double fullRate) {
  const bool sound = AreFinite(rate) && rate > 0;
  return SetDivider(code, target, sound ? std::max(Truncate(fullRate / rate - 1), 0) : kMostDivider + 1);
}

}  // namespace motion::wrapper
