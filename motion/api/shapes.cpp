// Exports: the ready-made custom paths. Each is a block on the heap that its command's end procedure frees. The command
// carries the block as a ShapeBlock, whose leverage the kernel reads to keep the axes within their top speeds.
#include "motion/kernel/shapes.h"

#include <new>

#include "motion/api/submit.h"

using namespace motion;

namespace {

template <class Shape>
Shape& ShapeOf(void* block) {
  return static_cast<Shape&>(*static_cast<ShapeBlock*>(block));
}

template <class Shape>
double MOVER_CALL InitShape(uint32_t, uint32_t, uint32_t, uint32_t absolute, const _POSITION_RECORD* start,
                            void* block) {
  Shape& shape = ShapeOf<Shape>(block);
  const double total = shape.Begin(*start, absolute != 0);
  shape.leverage = shape.Leverage();
  return total;
}

template <class Shape>
int MOVER_CALL EvalShapePoint(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*,
                              double parameter, double, double* offsets, void* block) {
  ShapeOf<Shape>(block).PointAt(parameter, offsets);
  return 1;
}

template <class Shape>
void MOVER_CALL FreeShapeBlock(uint32_t, uint32_t, void* block) {
  delete &ShapeOf<Shape>(block);
}

// Returns the command's index.
template <class Shape>
int QueueShape(bool finite, const std::optional<Shape>& shape, uint16_t group) {
  if (!finite || !shape) return WithGroup(group, [](Group) { return KOR_ERR_ARGUMENT; });
  Shape* block = new (std::nothrow) Shape(*shape);
  if (!block) return KOR_ERR_FAILED;
  const CustomProcedures procedures = {
      .init = InitShape<Shape>, .step = EvalShapePoint<Shape>, .end = FreeShapeBlock<Shape>};
  const int result =
      QueueCustom(CMD_CUSTOM, procedures, static_cast<ShapeBlock*>(block), 0, group, kAllSlots, CMDF_LIBRARY_DATA);
  if (result < 0) delete block;
  return result;
}

int OneIfQueued(int result) { return result < 0 ? result : 1; }

}  // namespace

int MOVER_CALL KOR_Coil(double width, double slope, double total, int32_t xFactor, int32_t uFactor, uint32_t endForm,
                        uint16_t group) {
  return QueueShape(AreFinite(width, slope, total), Coil::Make({{}, total, xFactor, uFactor}, width, slope, endForm),
                    group);
}

int MOVER_CALL KOR_Coil2(double forward, double backward, double forwardSlope, double backwardSlope, double total,
                         int32_t xFactor, int32_t uFactor, uint16_t group) {
  return OneIfQueued(
      QueueShape(AreFinite(forward, backward, forwardSlope, backwardSlope, total),
                 Coil2::Make({{}, total, xFactor, uFactor}, forward, backward, forwardSlope, backwardSlope), group));
}

int MOVER_CALL KOR_Coil3(double width, double slope, double lowGrowth, double highGrowth, double total, int32_t xFactor,
                         int32_t uFactor, uint16_t group) {
  return OneIfQueued(QueueShape(AreFinite(width, slope, lowGrowth, highGrowth, total),
                                Coil3::Make({{}, total, xFactor, uFactor}, width, slope, lowGrowth, highGrowth),
                                group));
}

int MOVER_CALL KOR_PickPlace(double h1, double r1, double r2, double h2, double x, double z, uint16_t group) {
  const bool sound = AreFinite(h1, r1, r2, h2, x, z) && std::min({h1, r1, r2, h2}) >= 0;
  return OneIfQueued(QueueShape(sound, std::optional(PickPlace{{}, h1, r1, r2, h2, x, z}), group));
}
