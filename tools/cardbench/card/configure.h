// Writes the settings of each chip module to an open card. A value that the driver library refuses leaves that one
// setting of the card as it was.
#pragma once

#include <cstdint>

#include "tools/cardbench/card/bench.h"
#include "tools/cardbench/settings/record.h"

namespace cardbench {

// The chip serves three slaves on each remote port; the program tests the first.
inline constexpr uint16_t kRioSlave = 0;

void ConfigureEnc(const _ENC_SETTING& enc, uint16_t card);
void ConfigurePcl(const _PCL_SETTING& pcl, uint16_t card);
void ConfigureRio(const _RIO_SETTING& rio, uint16_t port, uint16_t card);
void ConfigureDac(const _DAC_SETTING& dac, uint16_t card);
void ConfigureAdc(const _ADC_SETTING& adc, uint16_t card);

// Everything but the start of the engine.
void ConfigureDda(const _DDA_SETTING& dda, uint16_t card);

// May be called again while the card runs.
void ConfigureLio(Bench& bench);

// One 16-bit word of a port's output bits: as the settings have it, and sent to the card.
uint16_t RioOutputWord(const _RIO_SETTING& rio, int port, int word);
void WriteRioOutputWord(const _RIO_SETTING& rio, uint16_t port, uint16_t word, uint16_t card);

}  // namespace cardbench
