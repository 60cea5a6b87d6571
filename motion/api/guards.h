// The checks with which the exports begin. Each guard takes the system lock, tests what its name says and then runs
// the export's own part, or returns the error code in the export's result type.
#pragma once

#include <type_traits>

#include "motion/core/lock.h"
#include "motion/core/system.h"

namespace motion {

template <class Body>
auto WhenRunning(Body body) -> decltype(body() + 0) {
  const SystemGuard guard;
  if (!IsSystemRunning()) return KOR_ERR_NOT_RUNNING;
  return body();
}

}  // namespace motion
