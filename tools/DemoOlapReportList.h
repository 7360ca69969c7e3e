#pragma once
// The demo workstation's OLAP report file on the tab "OLAP отчеты" of the
// local report list; a row already there is left as it is.

#include <QString>

void WriteDemoOlapReportList(const QString &clientFolder);
