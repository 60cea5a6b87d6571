// The middle of the ENC and DAC dialogs: a tab for each page of settings, above a list that shows the page as a table.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "tools/cardbench/settings/summary.h"

class QListWidget;
class QTabBar;

namespace cardbench {

class SummaryView : public QWidget {
 public:
  // Across the list, in units of which `width` fill it.
  struct Columns {
    std::vector<int> tabStops;
    int width;
    int digits;          // how many digits fit into `width`, at least
    int cellSpan;        // the narrowest column that holds a cell
    QString widestCell;  // the longest text of a cell, as a pattern for WidestTextWidth
  };

  SummaryView(const QStringList& pages, const Columns& columns, std::function<Summary(int page)> summarize,
              std::function<void(int page)> edit);

  // Lets the user edit the current page, then lists it anew. A double click in the list does the same.
  void EditPage();

 private:
  int MinimumWidth(const Columns& columns) const;
  void Redraw();

  QTabBar* tabs_;
  QListWidget* list_;
  std::function<Summary(int)> summarize_;
  std::function<void(int)> edit_;
};

}  // namespace cardbench
