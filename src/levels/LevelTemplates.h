#pragma once

#include <string>

namespace gp {

struct ObjectDesc;

/// The authored level templates, "Levels/level1" to "Levels/level74", as the level flow finds
/// them by number.
class LevelTemplates {
public:
    /// The highest template number; the beyond stage draws from 1 to this.
    static constexpr int kCount = 74;

    /// A template to place and the number it was found under.
    struct Found {
        int number = 0;
        const ObjectDesc* desc = nullptr; ///< nullptr when not even template 1 loads
    };

    /// "Levels/level" and the number in decimal.
    static std::string PathOf(int number);
    /// The template of the number. A number without a template that loads never leaves the
    /// player on an empty level: an error naming the number is logged and the nearest lower
    /// template that loads is given instead (template 1 for numbers below 1), else the nearest
    /// higher one.
    static Found Find(int number);
};

} // namespace gp
