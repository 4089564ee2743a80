#pragma once

#include <QLatin1String>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// The shared half of the class-wrapped enums: their cases run from 0 in declaration order, and
// each has a table of raw values indexed by case.
namespace PelmCore::WrappedEnum {

template <typename Wrapped, std::size_t N>
const std::array<Wrapped, N> &allCases()
{
    static const std::array<Wrapped, N> cases = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array<Wrapped, N>{Wrapped(static_cast<typename Wrapped::Case>(I))...};
    }
    (std::make_index_sequence<N>());
    return cases;
}

// The case whose raw value is exactly `rawValue`, case-sensitive and untrimmed.
template <typename Wrapped, std::size_t N>
std::optional<Wrapped> fromRawValue(const char *const (&rawValues)[N], QStringView rawValue)
{
    for (Wrapped wrapped : allCases<Wrapped, N>()) {
        if (rawValue == QLatin1String(rawValues[wrapped.value()]))
            return wrapped;
    }
    return std::nullopt;
}

} // namespace PelmCore::WrappedEnum
