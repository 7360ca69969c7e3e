#pragma once
// Cash receipts through the outside receipt program: the amounts of a data
// set are summed per department, each department becomes one line of the
// body file, and the program is run once per receipt with the header, body
// and footer files as its three arguments. Receipts are split at the line
// count and, when the limit is on, at the maximum receipt value.
//
//   PrintCheckByDepartments(page.lines(), "DEPARTAMENT", "SUM_PREDM");
//
// The settings are section KASSA of kassa.ini in the client folder. A
// program that cannot be started stops the printing with an mrl::Error
// saying so; no body file is left behind for it.

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
class Database;
}

namespace tvrx {

struct TKassaSettings {
    QString fmtArtc = QStringLiteral("%-17s");
    int maxTvrLength = 17;
    QString fmtDep = QStringLiteral("%d");
    int maxDepLength = 1;
    QString fmtRub = QStringLiteral("0000000");
    int maxRubLength = 7;
    QString fmtCop = QStringLiteral("00");
    int maxCopLength = 2;
    QString fmtAmnt = QStringLiteral("000");
    int maxAmntLength = 3;
    int linesPerCheck = 40;
    QString headerFile = QStringLiteral("header.txt");
    QString bodyFile = QStringLiteral("body.txt");
    QString footerFile = QStringLiteral("footer.txt");
    QString prgFile = QStringLiteral("fp_win1.exe");
    bool limitCheckVal = true;
    QString workDir;
    bool dropFile = false;
    double maxCheckValue = 4000000;
    // How long one run of the receipt program may take.
    int programSeconds = 120;
};

// Section KASSA of the file; a missing key (or file) keeps the default.
TKassaSettings ReadKassaSettings(const QString &iniPath);
// kassa.ini of the client folder.
QString KassaIniPath();

struct TKassaDepartment {
    int department = 0;
    qint64 sum = 0;     // ten-thousandths of a rouble
    qint64 printed = 0;
};

// One department of the body: department number and its amount.
struct TKassaLine {
    int department = 0;
    qint64 amount = 0; // ten-thousandths
};

// Amounts (rounded to four decimals) summed per department, in the order
// the departments first appear.
QList<TKassaDepartment> CollectKassaDepartments(mrl::data::DataSet &data, const QString &departmentField,
                                                const QString &amountField);
// The receipts the departments make: each at most linesPerCheck lines and,
// with the limit on, at most maxCheckValue.
QList<QList<TKassaLine>> SplitKassaReceipts(const TKassaSettings &settings, QList<TKassaDepartment> departments);
// Goods, department, roubles, kopecks and quantity columns, one blank apart.
QString FormatKassaLine(const TKassaSettings &settings, const TKassaLine &line);

// Prints the departments as receipts; returns the number of runs of the
// program. The body file stays inside WorkDir; a program still running
// after programSeconds is stopped and reported with the receipts already
// printed.
int PrintKassaDepartments(const QList<TKassaDepartment> &departments, const TKassaSettings &settings);
// Prints the data set as receipts; returns the number of runs of the program.
int PrintCheckByDepartments(mrl::data::DataSet &data, const QString &departmentField, const QString &amountField);
int PrintCheckByDepartments(mrl::data::DataSet &data, const QString &departmentField, const QString &amountField,
                            const TKassaSettings &settings);

// The summing mode of the document receipt: what is left to pay of a saved
// goods document (I_GET_NAKL_AS_CHECK, rows with a positive SUM_OPL) in
// roubles and currency, and the cash and settle flags of its first row.
struct TDocumentCheckSums {
    double rouble = 0, currency = 0;
    bool notNal = false, valutRoubl = false;
};
TDocumentCheckSums PrintDocumentCheck(mrl::db::Database db, int unicumNum, bool arch);
// The printing mode: the same rows' SUM_OPL by DEPARTAM as receipts.
int PrintDocumentCheckReceipts(mrl::db::Database db, int unicumNum, bool arch, const TKassaSettings &settings);

} // namespace tvrx
