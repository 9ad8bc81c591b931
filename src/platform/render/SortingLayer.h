#pragma once

#include "platform/core/FieldCodec.h"

#include <array>
#include <string>
#include <string_view>

namespace gp {

/// The sorting layers, drawn back to front. This list is the one place that names them.
inline constexpr std::array<std::string_view, 7> kSortingLayers = {
    "Background", "Default", "Level Back Elements", "Elements", "Characters", "Effects", "UI"};

/// A renderer's sorting layer, held by name. Only names of kSortingLayers are accepted: a wrong
/// name in content fails to load, a wrong name set by code throws std::invalid_argument.
class SortingLayer {
public:
    SortingLayer() = default;
    explicit SortingLayer(std::string_view name);
    SortingLayer& operator=(std::string_view name);

    const std::string& Name() const { return m_name; }
    /// The position in kSortingLayers: higher draws in front.
    int Index() const { return m_index; }
    bool operator==(std::string_view name) const { return m_name == name; }
    bool operator==(const SortingLayer& other) const { return m_index == other.m_index; }

    /// The position of a layer name in kSortingLayers, -1 for a name that is not a layer.
    static int IndexOf(std::string_view name);
    /// "one of the sorting layers "Background", ..., "UI"", for error messages.
    static std::string Expected();

private:
    std::string m_name = "Default";
    int m_index = 1;
};

template <> struct FieldCodec<SortingLayer> {
    static std::string Check(const nlohmann::json& v) {
        return v.is_string() && SortingLayer::IndexOf(v.get<std::string>()) >= 0
                   ? ""
                   : SortingLayer::Expected();
    }
    static void Read(const nlohmann::json& v, SortingLayer& out, LoadContext&) {
        out = v.get<std::string>();
    }
    static nlohmann::json Write(const SortingLayer& v) { return v.Name(); }
};

} // namespace gp
