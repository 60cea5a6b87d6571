// The face of a status page: ten ruled lines, or on the DAC page six sliders in their place.
#pragma once

#include <QFrame>
#include <array>

#include "tools/cardbench/card/pages.h"
#include "tools/cardbench/settings/record.h"

class QLabel;
class QSlider;

namespace cardbench {

class PageLine;

class PageView : public QFrame {
 public:
  // The sliders write their positions to `levels`.
  explicit PageView(PerChannel<>& levels);

  void ShowLines(const StatusPages& pages);

  // Moves the sliders to the levels.
  void ShowDacPage();

  // Takes a slider's position as the channel's level.
  void OnDacSlider(int channel);

 private:
  QWidget* MakeSliderRow(int channel);
  void LabelSlider(int channel);

  PerChannel<>& levels_;
  std::array<PageLine*, kPageLines> lines_{};
  std::array<QFrame*, kPageLines - 1> separators_{};  // each under the line of its number
  PerChannel<QSlider*> sliders_{};
  PerChannel<QLabel*> sliderLabels_{};
};

}  // namespace cardbench
