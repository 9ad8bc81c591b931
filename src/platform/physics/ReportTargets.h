#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gp {

class Component;

/// The components of one object that contact and trigger reports go to: those whose type
/// overrides a report call. Components are only ever added to an object, never taken away
/// before it is freed, so the list is remade when their count changes and keeps its order.
struct ReportTargets {
    std::vector<Component*> components;
    size_t seen = SIZE_MAX;
};

} // namespace gp
