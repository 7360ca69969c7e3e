#pragma once
// The program's order of codes (platform/base/CodeOrder.h) under this
// workstation's server version setting.

#include "platform/base/CodeOrder.h"

#include <QString>
#include <QStringList>

namespace tvrx {

// ---- codes and dates --------------------------------------------------------------------
int CompareCodes(const QString &a, const QString &b);
void SortCodes(QStringList &codes);
using mrl::CompareSpecialChar;

} // namespace tvrx
