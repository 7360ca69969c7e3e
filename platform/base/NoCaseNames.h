#pragma once
// Hashing and comparing of names without regard to case (fields, columns)
// for std::unordered_map: a name is looked up as a QString, a QStringView
// or a Latin-1 literal without being converted or upper-cased first.

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstddef>

namespace mrl {

// Deliberately not noexcept: std::unordered_map then keeps each name's hash
// beside it, so a look-up hashes the name asked once instead of every name
// of the bucket it walks.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(QStringView name) const;
    std::size_t operator()(QLatin1StringView name) const;
    std::size_t operator()(const QString &name) const { return (*this)(QStringView(name)); }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(QAnyStringView a, QAnyStringView b) const noexcept
    {
        // Names are nearly always given as they were defined: the exact
        // comparison first, which is the fast one.
        return a.size() == b.size() &&
               (QAnyStringView::equal(a, b) || QAnyStringView::compare(a, b, Qt::CaseInsensitive) == 0);
    }
};

} // namespace mrl
