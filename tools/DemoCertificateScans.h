#pragma once
// The demo workstation's certificate folder: "sert" in the client folder
// with a scan drawn here for each demo certificate, and the certificates'
// settings pointing at it (section "Sertif", key "SertFolder"). A folder
// already set is left as it is.

#include <QString>

void WriteDemoCertificateScans(const QString &clientFolder);
