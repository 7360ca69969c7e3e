/*
 * Builds the quoted text character by character, copying what prints and escaping the rest, then
 * adds an ellipsis and the full length if the input was cut.
 */
#include "platform/base/InputText.h"

namespace mrl {

namespace {

void appendEscape(QString &out, char32_t code)
{
    switch (code) {
    case U'\n': out += QLatin1String("\\n"); return;
    case U'\r': out += QLatin1String("\\r"); return;
    case U'\t': out += QLatin1String("\\t"); return;
    default: break;
    }
    const int width = code > 0xFFFF ? 6 : 4;
    out += QLatin1String(code > 0xFFFF ? "\\U" : "\\u")
           + QString::number(uint(code), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString quoteInput(QStringView text, qsizetype maxLength)
{
    QString out;
    out.reserve(std::min(text.size(), maxLength) + 8);
    out += QChar(0x00AB);
    qsizetype i = 0;
    while (i < text.size() && i < maxLength) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        qsizetype width = 1;
        // A surrogate pair is taken whole, so a cut never splits it, though one unit beyond
        // maxLength may be shown. A lone surrogate does not print and is escaped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            width = 2;
        }
        if (QChar::isPrint(code) && code != 0x00BB)
            out += text.mid(i, width);
        else
            appendEscape(out, code);
        i += width;
    }
    if (i < text.size())
        out += QChar(0x2026);
    out += QChar(0x00BB);
    if (i < text.size())
        out += QStringLiteral(" (длина %1)").arg(text.size());
    return out;
}

} // namespace mrl
