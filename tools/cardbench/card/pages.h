// The texts of the nine status pages. A page is ten lines with tabs between the columns, line 0 being its header. The
// values come from the card while it runs, from the interrupt counts and from the settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/cardbench/card/bench.h"

namespace cardbench {

enum class Page { kDda, kEnc, kPcl, kLio, kRioOut, kRioIn, kRioInt, kAdc, kDac };

inline constexpr int kPageLines = 10;
inline constexpr int kRioSecondHeaderLine = 1 + kRioWords;  // of the RIO Out. and RIO In. pages
inline constexpr int kRioStatusHeaderLine = 4;              // of the RIO INT. page
using PageLines = std::array<std::string, kPageLines>;

// Belongs to the user-interface thread.
class StatusPages {
 public:
  explicit StatusPages(Bench& bench) : bench_(bench) { Select(Page::kDda); }

  Page Current() const { return page_; }
  const PageLines& Lines() const { return lines_; }

  // Turns to a page and writes its headers; the next refresh writes all its other lines.
  void Select(Page page);

  // Brings the current page up to date. The DAC page has no lines: it sends the slider levels to a running card.
  void Refresh();

 private:
  void DrawDda();
  void DrawEnc();
  void DrawPcl();
  void DrawLio();
  void ShowRioOutputPage();
  void DrawRioInputs();
  void DrawRioInterrupts();
  void DrawAdc();
  void SendDacLevels();

  void DrawRioWord(int port, int word, uint16_t bits);
  bool IsRioTransferring(uint16_t port) const;

  Bench& bench_;
  Page page_ = Page::kDda;
  PageLines lines_;
  PerChannel<> encoder_{}, latch_{}, error_{};  // as last read; shown again while no card runs
};

// The label of a DAC slider.
std::string DacSliderText(int channel, int32_t position);

// A page's line as the cells of a table, so that it lines up in any font and with numbers of any length.
std::vector<std::string> PageCells(Page page, const std::string& line);

}  // namespace cardbench
