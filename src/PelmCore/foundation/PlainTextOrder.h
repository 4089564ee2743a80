#pragma once

#include <QStringView>

#include <algorithm>

namespace PelmCore::PlainTextOrder {

// Orders texts by Unicode scalar values, no locale. UTF-16 code units alone would put characters
// beyond the Basic Multilingual Plane (surrogates, D800–DFFF) before U+E000–U+FFFF; shifting the
// units at the first difference restores code-point order.
inline int compare(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (left == a.end())
        return right == b.end() ? 0 : -1;
    if (right == b.end())
        return 1;
    const auto weight = [](char16_t unit) -> int {
        if (unit >= 0xE000)
            return unit - 0x800;
        if (unit >= 0xD800)
            return unit + 0x2000;
        return unit;
    };
    return weight(left->unicode()) < weight(right->unicode()) ? -1 : 1;
}

inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

} // namespace PelmCore::PlainTextOrder
