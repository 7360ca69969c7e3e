#pragma once
// The registers' own files as the register software writes them: lines of
// a Katran 6 sales file and of a data-collection terminal's file, appended
// in Windows-1251 with CR LF. The emulator and the demo write them.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// PLU;check;date;time;quantity;discount;0;amount
QString EcrKatran6SalesLine(int plu, int check, const QDateTime &when, double quantity, double discount,
                            double amount, QChar separator, QChar decimal);
// bar code, then the quantity after a tab when there is one.
QString EcrTerminalLine(const QString &barcode, std::optional<double> quantity, QChar decimal);
// A number as a register writes it: at most three decimals, no trailing zeros.
QString EcrNumberText(double value, QChar decimal);
// Appends Lines to Path; false with Error set when it cannot be written.
bool EcrAppendLines(const QString &path, const QStringList &lines, QString *error);
