#include "client/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tvrx {

long double RoundDecimals(int n, long double x)
{
    if (n < 10) {
        qint32 p = 1;
        for (int i = 0; i < n; ++i)
            p *= 10;
        long double t = x * p;
        t += t > 0 ? 0.001L : -0.001L;
        if (std::fabs(t) < 2147483647.0L) {
            // The default rounding mode sends exact halves to the even neighbour.
            const long double r = static_cast<long double>(std::llrint(t)) / p;
            return r == 0 ? 0.0L : r;
        }
    }
    if (std::fabs(x) < 1e14L) {
        const long double r = RoundViaBcd(quint8(n), x);
        return r == 0 ? 0.0L : r;
    }
    return x;
}

long double RoundViaBcd(quint8 n, long double x)
{
    // 32 significant digits at most, as the engine's decimal type keeps.
    const double d = double(x);
    char text[512];
    const auto res = std::to_chars(text, text + sizeof text - 1, d, std::chars_format::fixed, std::min<int>(n, 340));
    if (res.ec != std::errc())
        return d;
    *res.ptr = '\0';
    return std::strtold(text, nullptr);
}

} // namespace tvrx
