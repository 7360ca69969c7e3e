/*
 * Folds each character to one case and mixes it into a running hash; both overloads must mix
 * alike, or a Latin-1 literal would miss the same name stored as a QString.
 */
#include "platform/base/NoCaseNames.h"

namespace mrl {

namespace {

constexpr std::size_t kOffset = 1469598103934665603ull, kPrime = 1099511628211ull;

// Names are nearly always Latin: folded without the tables.
inline char16_t folded(char16_t u) noexcept
{
    if (u >= u'A' && u <= u'Z')
        return char16_t(u + 32);
    return u < 0x80 ? u : QChar(u).toCaseFolded().unicode();
}

} // namespace

std::size_t NoCaseHash::operator()(QStringView name) const
{
    std::size_t h = kOffset;
    for (QChar c : name)
        h = (h ^ folded(c.unicode())) * kPrime;
    return h;
}

std::size_t NoCaseHash::operator()(QLatin1StringView name) const
{
    std::size_t h = kOffset;
    for (char c : name)
        h = (h ^ folded(char16_t(uchar(c)))) * kPrime;
    return h;
}

} // namespace mrl
