#pragma once
// Text taken from outside (a file name, a name read from a file, a field of
// a packet) as a message repeats it: between « and », every character that
// does not print written as an escape (\n, \r, \t, \uXXXX; "»" too, so the
// text cannot seem to end early), and a long text cut, with its length said.
// A file name with a line break, an invisible byte or a name of ten
// megabytes then reads plainly in one line.
//
//   throw mrl::Error(QStringLiteral("Недопустимое имя таблицы %1").arg(mrl::quoteInput(name)));

#include <QString>
#include <QStringView>

namespace mrl {

// Characters of the input shown before a cut.
inline constexpr qsizetype kQuotedInputLength = 100;

QString quoteInput(QStringView text, qsizetype maxLength = kQuotedInputLength);

} // namespace mrl
