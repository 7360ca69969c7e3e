#pragma once
// Lets GoogleTest print a QString in its messages as readable text.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
