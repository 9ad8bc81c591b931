#pragma once

#include "platform/content/ObjectDesc.h"

#include <span>
#include <string>

namespace gp {

/// Checks what needs a whole file read, before any object is made: each reference path names an
/// object of its scope, with a component of the referenced type for a component reference, and
/// "keep" is set only on root objects, never on two of one name. A path whose scope is above the
/// roots (a scene's) starts with a root's name. Throws ContentError.
void CheckReferences(const std::string& file, std::span<const ObjectDesc> roots);

} // namespace gp
