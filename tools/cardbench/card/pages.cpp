// The DDA page and the counts of the RIO INT. page are written only when their news flag says that something has
// happened; all others at every refresh.
#include "tools/cardbench/card/pages.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "chipway.h"
#include "tools/cardbench/card/configure.h"
#include "tools/cardbench/settings/number_text.h"

namespace cardbench {
namespace {

using std::string;

constexpr int kLastLine = kPageLines - 1;

constexpr char kRioBitHeads[] = "\t\tf     e    d    c    b    a    9    8    7    6    5    4    3    2    1    0";
constexpr std::string_view kMarkSet = "V    ", kMarkClear = "      ";
constexpr char kLioHeader[] = "\tInterrupt  Count\t\tInterrupt  Count";

constexpr size_t kTabWidth = 8;
constexpr size_t kVoltsLength = 4;  // without a sign
constexpr size_t kSliderNumberLength = 5;

double DacVolts(int32_t level) { return (static_cast<double>(level) - kDacLevelZero) * 0.01; }

string VoltsText(float volts) { return FormatFixed(volts).substr(0, volts < 0 ? kVoltsLength + 1 : kVoltsLength); }

string Label(const char* name, int number) { return name + FormatInt(number); }

// One cell for each bit head or mark.
void AppendRioCells(std::string_view text, std::vector<string>& cells) {
  const bool heads = text.starts_with('f');
  for (size_t at = 0; at < text.size();) {
    const bool blank = text[at] == ' ';
    cells.emplace_back(blank ? 0 : 1, text[at]);
    at = heads ? text.find_first_not_of(' ', at + 1) : at + (blank ? kMarkClear : kMarkSet).size();
  }
}

}  // namespace

void StatusPages::Select(Page page) {
  page_ = page;
  lines_ = {};
  switch (page) {
    case Page::kDda:
      lines_[0] = "\t\tTarget\t\tRunning\t\tStock";
      break;
    case Page::kEnc:
      lines_[0] = "\t\tIndex\tComp.\tCounter\t\t\tLatch";
      break;
    case Page::kPcl:
      lines_[0] = "\t\tError\t\tInterrupt  Count";
      break;
    case Page::kLio:
      lines_[0] = kLioHeader;
      break;
    case Page::kRioOut:
    case Page::kRioIn:
      lines_[0] = string("RIO 0") + kRioBitHeads;
      lines_[kRioSecondHeaderLine] = string("RIO 1") + kRioBitHeads;
      break;
    case Page::kRioInt:
      lines_[0] = "Interrupt Count\tI0\tI1\tI2\tI3\tFail";
      lines_[kRioStatusHeaderLine] = "\t\tStatus";
      break;
    case Page::kAdc:
      lines_[0] = "\t\tInput\t\tComparator\tInterrupt Count";
      break;
    case Page::kDac:
      break;
  }
  bench_.settings.SetAllNews();
}

void StatusPages::Refresh() {
  static constexpr std::array kDrawByPage = {
      &StatusPages::DrawDda,           &StatusPages::DrawEnc,           &StatusPages::DrawPcl,
      &StatusPages::DrawLio,           &StatusPages::ShowRioOutputPage, &StatusPages::DrawRioInputs,
      &StatusPages::DrawRioInterrupts, &StatusPages::DrawAdc,           &StatusPages::SendDacLevels};
  (this->*kDrawByPage[static_cast<size_t>(page_)])();
}

void StatusPages::DrawDda() {
  if (!bench_.settings.ddaNews.exchange(false)) return;
  for (uint16_t n = 0; n < kChannels; ++n) {
    int16_t stock = 0;
    if (bench_.settings.running) VARNO_DDA_GetStockCount(n, &stock, bench_.Card());
    lines_[n + 1] = Label("DDA ", n) + "\t\t" + FormatLong(PatternLength(bench_.settings.dda, n)) + "\t\t" +
                    FormatLong(bench_.feeder.CommandsSent(n)) + "\t\t" + FormatInt(stock);
  }
}

void StatusPages::DrawEnc() {
  for (uint16_t n = 0; n < kChannels; ++n) {
    if (bench_.settings.running) {
      VARNO_ENC_GetValue(n, &encoder_[n], bench_.Card());
      VARNO_ENC_GetLatchValue(n, &latch_[n], bench_.Card());
    }
    const string counter = FormatInt(encoder_[n]);
    lines_[n + 1] = Label("ENC ", n) + "\t\t" + FormatInt(bench_.counts.encIndex[n]) + "\t" +
                    FormatInt(bench_.counts.encCompare[n]) + "\t" + counter +
                    (counter.size() >= kTabWidth ? "\t\t" : "\t\t\t") + FormatInt(latch_[n]) + "\t\t";
  }
}

void StatusPages::DrawPcl() {
  for (uint16_t n = 0; n < kChannels; ++n) {
    if (bench_.settings.running) VARNO_PCL_GetErrorCounter(n, &error_[n], bench_.Card());
    lines_[n + 1] = Label("PCL ", n) + "\t\t" + FormatInt(error_[n]) + "\t\t" + FormatInt(bench_.counts.pcl[n]);
  }
}

void StatusPages::DrawLio() {
  if (!bench_.settings.lioNews) return;
  const InterruptCounts& counts = bench_.counts;
  for (int n = 0; n < kLdiInterrupts; ++n) {
    lines_[n + 1] = Label("LDI ", n) + "\t\t" + FormatInt(counts.ldi[n]);
    if (n < kDfiInterrupts) lines_[n + 1] += Label("\t\tDFI ", n) + "\t\t" + FormatInt(counts.dfi[n]);
  }
  lines_[kLastLine] = Label("Refresh Target\t", bench_.settings.lio.refreshTimes) + "\t\t" +
                      Label("Refresh Count\t", counts.watchdogRefreshes);
}

void StatusPages::DrawRioWord(int port, int word, uint16_t bits) {
  string& line = lines_[port * kRioSecondHeaderLine + 1 + word];
  line = Label("Port ", word) + "\t\t";
  for (int bit = kRioWordBits - 1; bit >= 0; --bit) line += (bits >> bit & 1) != 0 ? kMarkSet : kMarkClear;
}

bool StatusPages::IsRioTransferring(uint16_t port) const {
  int16_t status = 0;
  return bench_.settings.running && VARNO_RIO_GetTransStatus(port, &status, bench_.Card()) && status != 0;
}

void StatusPages::ShowRioOutputPage() {
  for (int port = 0; port < kRioPorts; ++port) {
    for (int word = 0; word < kRioWords; ++word)
      DrawRioWord(port, word, RioOutputWord(bench_.settings.rio, port, word));
  }
}

void StatusPages::DrawRioInputs() {
  for (uint16_t port = 0; port < kRioPorts; ++port) {
    for (uint16_t word = 0; word < kRioWords; ++word) {
      int16_t bits = 0;
      if (IsRioTransferring(port)) VARNO_RIO_GetInputValue(port, kRioSlave, word, &bits, bench_.Card());
      DrawRioWord(port, word, static_cast<uint16_t>(bits));
    }
  }
}

void StatusPages::DrawRioInterrupts() {
  for (uint16_t port = 0; port < kRioPorts; ++port) {
    if ((port == 0 ? bench_.settings.rio0News : bench_.settings.rio1News).exchange(false)) {
      const auto& counts = bench_.counts.rio[port];
      string& line = lines_[1 + port];
      line = Label("RIO ", port) + " \t\t";
      for (int word = 0; word < kRioWords; ++word) line += FormatInt(counts[word]) + "\t";
      line += FormatInt(counts[offsetof(_RIO_INT_CONDITION, transfer)]);
    }
    lines_[kRioStatusHeaderLine + 1 + port] = Label("RIO ", port) + (IsRioTransferring(port) ? "\t\tRun" : "\t\tStop");
  }
}

void StatusPages::DrawAdc() {
  const auto& counts = bench_.counts.adc;
  for (uint16_t n = 0; n < kAdcChannels; ++n) {
    float input = 0, compare = 0;
    if (bench_.settings.running) {
      VARNO_ADC_GetInput(n, &input, bench_.Card());
      VARNO_ADC_GetCompValue(n, &compare, bench_.Card());
    }
    lines_[n + 1] =
        Label("ADC ", n) + "\t\t" + VoltsText(input) + "\t\t" + VoltsText(compare) + "\t\t" + FormatInt(counts[n]);
  }
  lines_[kLastLine] = Label("Converter One\t", counts[offsetof(_ADC_INT_CONDITION, conversion)]) + "\t\t" +
                      Label("Converter Tag\t", counts[offsetof(_ADC_INT_CONDITION, tag)]);
}

void StatusPages::SendDacLevels() {
  if (!bench_.settings.running) return;
  for (uint16_t n = 0; n < kChannels; ++n) {
    VARNO_DAC_SetOutput(n, static_cast<float>(DacVolts(bench_.settings.dac.outputLevel[n])), bench_.Card());
  }
}

string DacSliderText(int channel, int32_t position) {
  return Label("DAC ", channel) + " : " + FormatDouble(DacVolts(position)).substr(0, kSliderNumberLength) + "V";
}

std::vector<string> PageCells(Page page, const string& line) {
  // A run of tabs is one boundary, except in the LIO header, which passes over the column of the DFI names.
  const bool keepEmpty = line == kLioHeader;
  std::vector<string> cells;
  for (size_t start = 0; start < line.size();) {
    const size_t end = std::min(line.find('\t', start), line.size());
    const std::string_view cell(line.data() + start, end - start);
    if ((page == Page::kRioOut || page == Page::kRioIn) && start != 0) {
      AppendRioCells(cell, cells);
    } else if (!cell.empty() || start == 0 || keepEmpty) {
      cells.emplace_back(cell);
    }
    start = end + 1;
  }
  return cells;
}

}  // namespace cardbench
