#pragma once

#include <QCollator>
#include <QList>
#include <QLocale>

#include <algorithm>

namespace PelmCore::NameOrder {

// The locale names are compared in: the user's, or en_US where none is set, since Qt's collator
// compares the C locale code unit by code unit and ignores numeric mode there.
QLocale locale();

// The order of every list shown by name (a record's or a page's properties, the member list):
// ascending, case-insensitive, locale-aware, runs of digits by their value. Opening a collator is
// costly, so each thread keeps one.
const QCollator &collator();

// Sorts `items` (fields, people, anything with a `name`) stably by name.
template <typename T>
void sort(QList<T> &items)
{
    const QCollator &order = collator();
    const auto before = [&order](const T &a, const T &b) { return order.compare(a.name, b.name) < 0; };
    // Lists from Notion usually arrive in this order already.
    if (!std::is_sorted(items.cbegin(), items.cend(), before))
        std::stable_sort(items.begin(), items.end(), before);
}

} // namespace PelmCore::NameOrder
