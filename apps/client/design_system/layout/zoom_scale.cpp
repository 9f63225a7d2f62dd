#include "client/design_system/layout/zoom_scale.h"

namespace tavrel::design_system {

double hairlineWidth(double factor) {
  if (!(factor > 0.0) || factor >= 1.0) return 1.0;
  // A hair over one device pixel, so that a product rounding just under
  // 1.0 cannot bring the gap back.
  return 1.0 / factor + 1e-3;
}

void ZoomScale::setFactor(double factor) {
  if (factor == factor_) return;
  factor_ = factor;
  emit factorChanged();
}

}  // namespace tavrel::design_system
