#pragma once
// QString in googletest's failure messages as its text in quotes. One
// definition for every test file, so that files built together in one
// unity batch do not define it twice.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
