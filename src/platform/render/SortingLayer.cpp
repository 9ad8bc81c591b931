/*
 * Keeps a layer's name and its index in kSortingLayers in step: the constructor and assignment
 * both go through IndexOf and throw on an unknown name.
 */
#include "platform/render/SortingLayer.h"

#include <stdexcept>

namespace gp {

SortingLayer::SortingLayer(std::string_view name) {
    *this = name;
}

SortingLayer& SortingLayer::operator=(std::string_view name) {
    const int index = IndexOf(name);
    // This check comes before either member changes, so a failed assignment leaves the old layer
    // in place.
    if (index < 0)
        throw std::invalid_argument("\"" + std::string(name) +
                                    "\" is not a sorting layer; expected " + Expected());
    m_name = std::string(name);
    m_index = index;
    return *this;
}

int SortingLayer::IndexOf(std::string_view name) {
    // Names must match exactly, including case.
    for (size_t i = 0; i < kSortingLayers.size(); ++i)
        if (kSortingLayers[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string SortingLayer::Expected() {
    std::string list;
    for (std::string_view layer : kSortingLayers)
        list += (list.empty() ? "\"" : ", \"") + std::string(layer) + "\"";
    return "one of the sorting layers " + list;
}

} // namespace gp
