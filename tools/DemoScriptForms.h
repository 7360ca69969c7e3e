#pragma once
// The demo workstation's local report list ("Мои отчеты"): the scripted
// print form of the reports folder in JavaScript and its copy in VBScript,
// which the program refuses, and the scripted bar-code label (it needs the
// bar-code plug-in). Entries already there are left as they are.

#include <QString>

void WriteDemoScriptForms(const QString &clientFolder);
