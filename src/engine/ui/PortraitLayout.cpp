#include "engine/ui/PortraitLayout.h"

namespace df {
DF_COMPONENT_IMPL(PortraitLayout)
}  // namespace df
