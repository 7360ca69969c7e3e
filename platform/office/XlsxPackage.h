#pragma once
// The parts of an .xlsx package read into memory through libzip: the sheet
// reader and the template share it.
//
//   XlsxPackage pkg;
//   if (pkg.open(path) != XlsxPackage::Opened::Ok) ...;
//   QByteArray bytes;
//   if (pkg.read(QStringLiteral("xl/workbook.xml"), bytes) == XlsxPackage::Read::Ok) ...;

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace mrl::office {

class XlsxPackage {
public:
    enum class Opened { Ok, NotZip, Damaged };
    enum class Read { Ok, Missing, Damaged };
    struct Sheet {
        QString name;
        QString path; // the part's name inside the package
    };

    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage &) = delete;
    XlsxPackage &operator=(const XlsxPackage &) = delete;

    Opened open(const QString &path);
    // An entry whole; entries over MaxBytes count as damaged.
    Read read(const QString &name, QByteArray &bytes, qint64 maxBytes = qint64(512) << 20) const;
    QStringList names() const;
    // An entry a piece at a time, one entry open at once: OpenEntry, then
    // ReadEntry until it gives 0 (the end) or -1 (damaged).
    Read openEntry(const QString &name);
    qint64 readEntry(char *buffer, qint64 size);
    // The workbook's sheets in their order; false when workbook.xml or its
    // relations cannot be parsed. A sheet whose relation is missing gets
    // the conventional part name.
    bool sheets(const QByteArray &workbook, QList<Sheet> &out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mrl::office
