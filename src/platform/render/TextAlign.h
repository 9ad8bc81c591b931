#pragma once

#include "platform/core/FieldCodec.h"

#include <string>

namespace gp {

/// How lines of text line up in their box: authored as "left", "center" or "right".
enum class TextAlign { Left, Center, Right };

template <> struct FieldCodec<TextAlign> {
    static std::string Check(const nlohmann::json& v) {
        return v == "left" || v == "center" || v == "right" ? ""
                                                            : "\"left\", \"center\" or \"right\"";
    }
    static void Read(const nlohmann::json& v, TextAlign& out, LoadContext&) {
        out = v == "left" ? TextAlign::Left : v == "right" ? TextAlign::Right : TextAlign::Center;
    }
    static nlohmann::json Write(TextAlign v) {
        return v == TextAlign::Left ? "left" : v == TextAlign::Right ? "right" : "center";
    }
};

} // namespace gp
