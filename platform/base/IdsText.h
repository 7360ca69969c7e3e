#pragma once
// Ids joined by commas ("3,1,2"), as a list parameter of a procedure, an
// IN (...) of a statement and the log take them. Whole numbers only, so no
// text from outside reaches a statement through it.

#include <QString>

#include <concepts>
#include <ranges>

namespace mrl {

template <std::ranges::input_range Ids>
    requires std::integral<std::ranges::range_value_t<Ids>>
QString IdsText(const Ids &ids)
{
    QString text;
    for (const auto id : ids) {
        if (!text.isEmpty())
            text += u',';
        text += QString::number(id);
    }
    return text;
}

} // namespace mrl
