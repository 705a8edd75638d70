#include "engine/ui/CanvasGroup.h"

namespace df {
DF_COMPONENT_IMPL(CanvasGroup)
}  // namespace df
