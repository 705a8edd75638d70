#include "engine/ui/Image.h"

namespace df {
DF_COMPONENT_IMPL(Image)
}  // namespace df
