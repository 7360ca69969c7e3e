#include "orders/frame/model/ComponentStreams.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/print/FormStream.h"

namespace orders {

namespace {

bool isBinaryForm(const QByteArray &stream)
{
    return stream.startsWith("TPF0");
}

} // namespace

schema::CtObject ReadComponentFromBinary(const QByteArray &stream, const QString &name)
{
    QByteArray text;
    try {
        // One tree for both forms: the binary stream is spelled as its text
        // and read by the same reader, so both accept the same values.
        text = mrl::print::formToText(mrl::print::readFormStream(stream));
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("%1: %2").arg(name, e.message()));
    }
    return schema::ReadComponentText(text, name);
}

schema::CtObject ReadComponentFromStream(const QByteArray &stream, const QString &name)
{
    if (isBinaryForm(stream))
        return ReadComponentFromBinary(stream, name);
    return schema::ReadComponentText(stream, name);
}

schema::CtObject CreateComponentFromText(const QString &text, const QString &name)
{
    const QByteArray bytes = mrl::codepage::toCp1251(text);
    // The text form spells other characters as #NNNN; a bare one would
    // become "?" unseen.
    const QString back = mrl::codepage::fromCp1251(bytes);
    if (back != text) {
        qsizetype i = 0;
        while (i < back.size() && i < text.size() && back.at(i) == text.at(i))
            ++i;
        throw mrl::Error(QStringLiteral("%1: знак %2 вне кодовой страницы Windows-1251")
                             .arg(name, mrl::quoteInput(text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1))));
    }
    return schema::ReadComponentText(bytes, name);
}

QByteArray WriteFieldMapToStream(const schema::CtObject &component)
{
    return schema::WriteComponentText(component);
}

} // namespace orders
