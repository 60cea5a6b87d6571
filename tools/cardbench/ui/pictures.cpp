// Each picture is a few strokes on a square of 24 units.
#include "tools/cardbench/ui/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace cardbench {
namespace {

constexpr int kUnits = 24;
constexpr int kPixelsPerUnit = 4;
constexpr double kStrokeWidth = 1.5;
constexpr double kDisabledOpacity = 0.25;

constexpr QColor kGreen(0x2E, 0x9E, 0x4F), kRed(0xD0, 0x3B, 0x34), kNavy(0x1C, 0x33, 0x52), kCyan(0x5F, 0xD3, 0xF0);

QPen Stroke(const QColor& color) { return {color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin}; }

void Line(QPainter& painter, const QPolygonF& points) { painter.drawPolyline(points); }

void Solid(QPainter& painter, const QColor& color, const QPolygonF& points) {
  painter.setPen(Stroke(color));
  painter.setBrush(color);
  painter.drawPolygon(points);
}

// A chip with a pulse train on it.
void DrawChip(QPainter& painter) {
  painter.setPen(Stroke(kCyan.darker()));
  for (const double at : {8, 12, 16}) {
    Line(painter, {{{at, 1}, {at, 23}}});
    Line(painter, {{{1, at}, {23, at}}});
  }
  Solid(painter, kNavy, {{{4, 4}, {20, 4}, {20, 20}, {4, 20}}});
  painter.setPen(Stroke(kCyan));
  Line(painter, {{{6, 15}, {8, 15}, {8, 9}, {12, 9}, {12, 15}, {16, 15}, {16, 9}, {18, 9}}});
}

void Draw(QPainter& painter, Picture picture) {
  painter.setPen(Stroke(QGuiApplication::palette().color(QPalette::ButtonText)));
  switch (picture) {
    case Picture::kNew:
      Line(painter, {{{14, 3}, {5, 3}, {5, 21}, {19, 21}, {19, 8}, {14, 3}, {14, 8}, {19, 8}}});
      break;
    case Picture::kOpen:
      Line(painter, {{{19, 11}, {19, 7}, {11, 7}, {9, 4}, {3, 4}, {3, 20}, {19, 20}, {22, 11}, {6, 11}, {3, 20}}});
      break;
    case Picture::kSave:
      Line(painter, {{{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}, {4, 4}}});
      Line(painter, {{{8, 4}, {8, 9}, {15, 9}, {15, 4}}});
      Line(painter, {{{8, 20}, {8, 13}, {16, 13}, {16, 20}}});
      break;
    case Picture::kSaveAs:
      Line(painter, {{{9, 20}, {4, 20}, {4, 4}, {17, 4}, {20, 7}, {20, 8}}});
      Line(painter, {{{8, 4}, {8, 9}, {15, 9}, {15, 4}}});
      Line(painter, {{{12, 21}, {13, 17.5}, {19.5, 11}, {22, 13.5}, {15.5, 20}, {12, 21}}});
      break;
    case Picture::kHome:
      Line(painter, {{{2, 12}, {12, 3}, {22, 12}}});
      Line(painter, {{{5, 10}, {5, 21}, {10, 21}, {10, 14}, {14, 14}, {14, 21}, {19, 21}, {19, 10}}});
      break;
    case Picture::kRun:
      Solid(painter, kGreen, {{{6, 4}, {20, 12}, {6, 20}}});
      break;
    case Picture::kStop:
      Solid(painter, kRed, {{{5, 5}, {19, 5}, {19, 19}, {5, 19}}});
      break;
    case Picture::kQuit:
      Line(painter, {{{13, 7}, {13, 3}, {4, 3}, {4, 21}, {13, 21}, {13, 17}}});
      Line(painter, {{{9, 12}, {21, 12}}});
      Line(painter, {{{17, 8}, {21, 12}, {17, 16}}});
      break;
    case Picture::kProgram:
      DrawChip(painter);
      break;
  }
}

QPixmap Render(Picture picture, double opacity) {
  QPixmap pixmap(kUnits * kPixelsPerUnit, kUnits * kPixelsPerUnit);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kPixelsPerUnit, kPixelsPerUnit);
  Draw(painter, picture);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.fillRect(0, 0, kUnits, kUnits, QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)));
  return pixmap;
}

}  // namespace

QIcon DrawIcon(Picture picture) {
  QIcon icon(Render(picture, 1));
  icon.addPixmap(Render(picture, kDisabledOpacity), QIcon::Disabled);
  return icon;
}

QPixmap DrawLogo() {
  constexpr QSize kSize(416, 188);
  constexpr QPoint kChipAt(32, 40), kNameAt(150, 102);
  constexpr int kNamePixels = 42;

  QPixmap logo(kSize);
  logo.fill(Qt::white);
  QPainter painter(&logo);
  painter.drawPixmap(kChipAt, Render(Picture::kProgram, 1));
  QFont font = painter.font();
  font.setPixelSize(kNamePixels);
  painter.setFont(font);
  painter.setPen(kNavy);
  painter.drawText(kNameAt, "cardbench");
  painter.drawRect(logo.rect().adjusted(0, 0, -1, -1));
  return logo;
}

}  // namespace cardbench
