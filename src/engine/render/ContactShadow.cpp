/*
 * Keeps each disc registered while it is enabled; the destructor also removes it, so no dangling
 * pointer stays behind.
 */
#include "engine/render/ContactShadow.h"

#include "engine/render/RenderRegistry.h"

namespace df {

DF_COMPONENT_IMPL(ContactShadow)

void ContactShadow::OnEnable() { RenderRegistry<ContactShadow>::Add(this); }
void ContactShadow::OnDisable() { RenderRegistry<ContactShadow>::Remove(this); }
ContactShadow::~ContactShadow() { RenderRegistry<ContactShadow>::Remove(this); }

}  // namespace df
