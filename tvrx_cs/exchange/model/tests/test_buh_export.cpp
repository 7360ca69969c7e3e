// The accounting entries' export: every target read back by outside readers
// (dbfread for the tables, iconv for the texts), the account forms, the
// Парус groups, the failures that leave file and queue alone, and two
// workstations exporting at once.

#include "tvrx_cs/exchange/model/BuhExport.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"
#include "platform/office/testing/OutsideDbf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace tvrx::exchange {
namespace {

using mrl::officetest::ReadDbfScript;

// python3-dbf's reading of a table: its code page, the fields with their
// type letter, length and decimals, and the rows' values as text.
const QString BuhReadWithDbfScript = QStringLiteral(R"(
import json, sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
def letter(ft):
    return chr(ft) if isinstance(ft, int) else str(ft)
fields = [[n.upper(), letter(t.field_info(n)[0]), t.field_info(n)[1], t.field_info(n)[2]] for n in t.field_names]
rows = [[str(v).strip() for v in r] for r in t]
print(json.dumps({"codepage": str(t.codepage), "fields": fields, "rows": rows}, ensure_ascii=False))
t.close()
)");
using mrl::officetest::runPython;

struct BuhTestEntry {
    QString name;
    double sum = 100;
    QString debit = QStringLiteral("62");
    QString credit = QStringLiteral("90.1");
    int number = 15;
    QString suffix, type = QStringLiteral("Р"), org = QStringLiteral("00012"), warehouses = QStringLiteral("1");
    QString article, currency, contract;
    double quantity = 0, currencySum = 0;
    QStringList anDebet, anKredit;
    QDate date = QDate(2026, 3, 5);
};

class BuhExportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        options.folder = dir.path();
        options.today = QDate(2026, 12, 20);
        options.filterFrom = QDate(2026, 1, 1);
        options.filterTo = QDate(2026, 12, 31);
        options.ownFirmCode = QStringLiteral("00001");
        options.report = [this](const QString &m) { reports << m; };
    }

    void add(const BuhTestEntry &e, mrl::db::Database conn = {})
    {
        QString cols = "NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, NUM_DOP, DATE_DOCUM, TYPE_DOCUM, NAME_SCLAD,"
                       " ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt";
        QString vals = ":n, :s, :d, :c, :o, :num, :dop, :dt, :t, :w, :a, :q, :sv, :cv, :k";
        mrl::db::Params p = {{"n", e.name}, {"s", e.sum}, {"d", e.debit}, {"c", e.credit}, {"o", e.org},
                             {"num", e.number}, {"dop", e.suffix}, {"dt", e.date.startOfDay()}, {"t", e.type},
                             {"w", e.warehouses}, {"a", e.article}, {"q", e.quantity}, {"sv", e.currencySum},
                             {"cv", e.currency}, {"k", e.contract}};
        for (int i = 0; i < 5; ++i) {
            cols += QStringLiteral(", AN_DEBET%1, AN_KREDIT%1").arg(i + 1);
            vals += QStringLiteral(", :ad%1, :ak%1").arg(i + 1);
            p.insert(QStringLiteral("ad%1").arg(i + 1), e.anDebet.value(i));
            p.insert(QStringLiteral("ak%1").arg(i + 1), e.anKredit.value(i));
        }
        (conn.isNull() ? db() : conn).exec("INSERT INTO STD_BMP1 (" + cols + ") VALUES (" + vals + ")", p);
    }
    QString queue() { return rowsOf("SELECT NAMEBMP FROM STD_BMP1 ORDER BY RecNo"); }
    void clearFolder() const
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    // The DBF table as dbfread reads it.
    QJsonObject table(const QString &name) const { return runPython(ReadDbfScript, {file(name)}).object(); }
    // The text file decoded by iconv from its code page, split at CR LF.
    QStringList textLines(const QString &name, const char *codePage) const
    {
        QProcess p;
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QString::fromLatin1(codePage), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), file(name)});
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString &l : lines)
            EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
        return lines;
    }
    TBuhExportResult run(int target)
    {
        options.target = target;
        return ExportBuhEntries(db(), options);
    }

    QTemporaryDir dir;
    TBuhExportOptions options;
    QStringList reports;
};

// The account forms (as debits) through every target: what each file holds
// for them, read back from the file.
TEST_P(BuhExportTest, AccountFormsOverAllTargets)
{
    struct Form {
        QString account;
        QString marel;  // Opersch1 Opersk1
        QString oneC;   // debit account and subaccount fields
        QString turbo, inotek, info, infin;
    };
    const std::vector<Form> forms = {
        {"", "000 ", "\"   \",\"   \"", ".", "", "", ""},
        {"000", "000 ", "\"   \",\"   \"", ".", "", "000", "000"},
        {"041", "041 ", "\"41 \",\"   \"", "41.", "41", "041", "041"},
        {"41-", "041 ", "\"41 \",\"   \"", "41.", "41.", "41", "41-"},
        {"41-01", "041 01", "\"41 \",\"1  \"", "41.1", "41.01", "41/01", "41-0"},
        // A chart that writes its subaccounts after a point.
        {"60.1", "060 01", "\"60 \",\"1  \"", "60.1", "60.1", "60/1", "60.1"},
        {"62.Т", "062 0Т", "\"62 \",\"Т  \"", "62.Т", "62.Т", "62/Т", "62.Т"},
    };
    const std::vector<int> targets = {BuhMarelDos, Buh1CDos, Buh1CWin, BuhInfo, BuhTurboDos, BuhTurboWin,
                                      BuhInotek, BuhInfin, BuhParus};
    for (int target : targets) {
        SCOPED_TRACE(BuhTarget(target).caption);
        clearFolder();
        for (const Form &f : forms)
            add({.name = f.account, .debit = f.account});
        const TBuhExportResult r = run(target);
        EXPECT_EQ(r.removed, int(forms.size()));
        EXPECT_EQ(queue(), "");
        std::vector<QString> got;
        switch (target) {
        case BuhMarelDos:
            for (const QJsonValue &row : table("bmptrans.dbf")["rows"].toArray())
                got.push_back(row["OPERSCH1"].toString() + " " + row["OPERSK1"].toString());
            break;
        case Buh1CDos:
        case Buh1CWin: {
            const QStringList lines = textLines("1sbtrans.txt", target == Buh1CDos ? "CP866" : "CP1251");
            for (const QString &l : lines.mid(target == Buh1CWin ? 1 : 0))
                got.push_back(l.section(QLatin1Char(','), 2, 3));
            break;
        }
        case BuhTurboDos:
        case BuhTurboWin: {
            const QStringList lines = textLines("MarelExp.jur", target == BuhTurboDos ? "CP866" : "CP1251");
            for (int i = 2; i < lines.size(); i += 2)
                got.push_back(lines[i].mid(22).section(QLatin1Char(' '), 0, 0));
            break;
        }
        case BuhInotek:
            for (const QString &l : textLines("MarelExp.txt", "CP866"))
                if (!l.startsWith(QLatin1Char('|')))
                    got.push_back(l.section(QLatin1Char('|'), 2, 2));
            break;
        case BuhInfo:
            for (const QJsonValue &row : table("Marelexp.dbf")["rows"].toArray())
                got.push_back(row["DEBIT"].toString());
            break;
        case BuhInfin:
            for (const QJsonValue &row : table("bal_buf1.dbf")["rows"].toArray())
                got.push_back(row["DT"].toString());
            break;
        case BuhParus:
            for (const QJsonValue &row : table("DOCS26.bak")["rows"].toArray())
                got.push_back(row["SUBD"].toString());
            break;
        }
        ASSERT_EQ(got.size(), forms.size());
        for (size_t i = 0; i < forms.size(); ++i) {
            const Form &f = forms[i];
            const QString expected = target == BuhMarelDos ? f.marel
                                   : target == Buh1CDos || target == Buh1CWin ? f.oneC
                                   : target == BuhTurboDos || target == BuhTurboWin ? f.turbo
                                   : target == BuhInotek ? f.inotek
                                   : target == BuhInfo ? f.info
                                   : target == BuhInfin ? f.infin
                                                        : f.account;
            EXPECT_EQ(got[i].trimmed(), expected.trimmed()) << "account \"" << f.account.toStdString() << "\"";
        }
    }
}

// Each target's file: its layout (names, types, widths, code page) or its
// header line, the values of one full entry, the zero-sum entry reported
// once and kept while the ones around it go.
TEST_P(BuhExportTest, EveryTargetWritesItsLayoutAndKeepsZeroSums)
{
    const BuhTestEntry full{.name = QStringLiteral("Реализация товара Ёлка"), .sum = 1234.5, .debit = "41-01",
                            .credit = "90.1", .number = 15, .suffix = QStringLiteral("а"), .article = "00123",
                            .currency = "840", .quantity = 2.5, .currencySum = 20.25,
                            .anDebet = {"К#00012", "Склад", "", "", "Б#7"}, .anKredit = {"=55", "", "", "", ""}};
    for (int target : {BuhMarelDos, Buh1CDos, Buh1CWin, BuhInfo, BuhTurboDos, BuhTurboWin, BuhInotek, BuhInfin}) {
        SCOPED_TRACE(BuhTarget(target).caption);
        clearFolder();
        reports.clear();
        add(full);
        add({.name = "ноль", .sum = 0, .debit = "62-1", .number = 16});
        add({.name = "последняя", .sum = -7, .debit = "62-2", .number = 17});
        const TBuhExportResult r = run(target);
        EXPECT_EQ(r.removed, 2);
        EXPECT_EQ(r.kept, 1);
        EXPECT_EQ(queue(), "ноль");
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QStringLiteral("с нулевой суммой"))) << reports[0].toStdString();
        db().exec("DELETE FROM STD_BMP1");

        const QString fileName = QString::fromLatin1(BuhTarget(target).fileName);
        if (BuhTarget(target).output == TBuhTarget::DbfTable) {
            const QJsonObject t = table(fileName);
            EXPECT_EQ(t["codepage"].toInt(), target == BuhMarelDos ? 0x26 : 0xC9);
            // python3-dbf: the same code page, field list and text.
            const QJsonObject other = runPython(BuhReadWithDbfScript, {file(fileName)}).object();
            EXPECT_TRUE(other["codepage"].toString().contains(target == BuhMarelDos ? "866" : "1251"))
                << other["codepage"].toString().toStdString();
            EXPECT_EQ(other["fields"].toArray(), t["fields"].toArray());
            ASSERT_EQ(other["rows"].toArray().size(), 2);
            EXPECT_TRUE(other["rows"].toArray()[0].toArray().contains(full.name)) << target;
            const QJsonArray fields = t["fields"].toArray();
            const QList<mrl::office::DbfField> layout = BuhTableLayout(target, false);
            ASSERT_EQ(fields.size(), layout.size());
            const QJsonArray rows = t["rows"].toArray();
            ASSERT_EQ(rows.size(), 2);
            const QJsonObject row = rows[0].toObject();
            if (target == BuhMarelDos) {
                EXPECT_EQ(fields[4].toArray(), QJsonArray({"OPERSUM", "N", 17, 2}));
                EXPECT_DOUBLE_EQ(row["OPERSUM"].toDouble(), 1234.5);
                EXPECT_EQ(row["OPERDATA"].toString(), "2026-03-05");
                EXPECT_EQ(row["OPERSOD"].toString(), full.name);
                EXPECT_EQ(row["SPSKNO1"].toString(), "00012");
                EXPECT_EQ(row["OPERSCH2"].toString(), "090");
                EXPECT_EQ(row["OPERSK2"].toString(), "01");
                EXPECT_TRUE(row["OPERKOL"].isNull());
            } else if (target == BuhInfo) {
                EXPECT_EQ(fields[0].toArray(), QJsonArray({"OPER_NUMB", "N", 10, 0}));
                EXPECT_EQ(row["OPER_NUMB"].toInt(), 1);
                EXPECT_EQ(rows[1]["OPER_NUMB"].toInt(), 2);
                EXPECT_EQ(row["DOCUMENT"].toString(), QStringLiteral("15а"));
                EXPECT_EQ(row["COMMENT"].toString(), full.name);
                EXPECT_EQ(row["CREDIT"].toString(), "90/1");
                EXPECT_DOUBLE_EQ(row["SUM"].toDouble(), 1234.5);
                EXPECT_DOUBLE_EQ(rows[1]["SUM"].toDouble(), -7);
                EXPECT_EQ(row["VALUE"].toDouble(), 0);
            } else {
                EXPECT_EQ(fields.last().toArray(), QJsonArray({"M", "L", 1, 0}));
                EXPECT_EQ(row["DOK"].toString(), QStringLiteral("15а"));
                EXPECT_DOUBLE_EQ(row["NUMB"].toDouble(), 2.5);
                EXPECT_EQ(row["AN1D"].toString(), "00012");
                EXPECT_EQ(row["AN5D"].toString(), "7");
                EXPECT_EQ(row["AN1K"].toString(), "=55");
                EXPECT_EQ(row["VAL"].toInt(), 840);
                EXPECT_DOUBLE_EQ(row["SUM_VAL"].toDouble(), 20.25);
                EXPECT_EQ(row["M"], QJsonValue(false));
            }
            continue;
        }
        const bool oem = BuhTarget(target).output == TBuhTarget::OemText;
        const QStringList lines = textLines(fileName, oem ? "CP866" : "CP1251");
        switch (target) {
        case Buh1CDos:
        case Buh1CWin: {
            const QString head = target == Buh1CWin ? QStringLiteral(" \"01.01.26\",\"31.12.26\",\"Б#7\"") : QString();
            const QString first = QStringLiteral(" \"7\",\"05.03.26\",\"41 \",\"1  \",\"90 \",\"1  \",\"           1234.50\","
                                                 "\"Реализация товара Ёлка\",\"=55\"");
            EXPECT_EQ(lines, (target == Buh1CWin ? QStringList{head} : QStringList{}) + QStringList{first}
                                 + QStringList{lines.last()});
            EXPECT_TRUE(lines.last().contains(QStringLiteral("\"             -7.00\""))) << lines.last().toStdString();
            break;
        }
        case BuhTurboDos:
        case BuhTurboWin:
            ASSERT_EQ(lines.size(), 5);
            EXPECT_EQ(lines[0], QStringLiteral(" -- Журнал торговых операций \"Марел Tavrixа\""));
            EXPECT_EQ(lines[1], " 05.03.26");
            EXPECT_EQ(lines[2], QStringLiteral(" :            1234.50 41.1 90.1 { +00012 +Склад +7 55} --  Реализация товара Ёлка"));
            break;
        case BuhInotek:
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[0], QStringLiteral("05.03.26|1234.50|41.01|90.1|Реализация товара Ёлка|Р|15а|05.03.26|00012"));
            EXPECT_EQ(lines[1], QStringLiteral("|00012|Склад|||7|=55||||"));
            break;
        }
    }
}

// Text files that exist: appended to, rewritten with their header, or left
// alone by a cancel; a table appended to numbers on after its rows.
TEST_P(BuhExportTest, ExistingFilesAppendedRewrittenOrLeft)
{
    add({.name = "первая", .anDebet = {"", "", "", "", "A"}});
    run(Buh1CWin);
    QList<TExistingTextFile> answers = {TExistingTextFile::Cancel, TExistingTextFile::Append, TExistingTextFile::Rewrite};
    QStringList asked;
    options.existingTextFile = [&](const QString &path) {
        asked << path;
        return answers.takeFirst();
    };
    add({.name = "вторая", .anDebet = {"", "", "", "", "B"}});
    const QStringList before = textLines("1sbtrans.txt", "CP1251");
    EXPECT_TRUE(run(Buh1CWin).cancelled);
    EXPECT_EQ(textLines("1sbtrans.txt", "CP1251"), before);
    EXPECT_EQ(queue(), "вторая");
    run(Buh1CWin);
    QStringList lines = textLines("1sbtrans.txt", "CP1251");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2), before);
    add({.name = "третья", .anDebet = {"", "", "", "", "C"}});
    run(Buh1CWin);
    lines = textLines("1sbtrans.txt", "CP1251");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",\"C\""))) << lines[0].toStdString();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], file("1sbtrans.txt"));

    add({.name = "а"});
    run(BuhInfo);
    add({.name = "б"});
    add({.name = "в"});
    run(BuhInfo);
    const QJsonArray rows = table("Marelexp.dbf")["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]["OPER_NUMB"].toInt(), 3);
    EXPECT_EQ(rows[2]["COMMENT"].toString(), "в");
}

// What refuses a run leaves the file and the queue as they were, with a
// message naming what is wrong.
TEST_P(BuhExportTest, RefusedRunsChangeNothing)
{
    add({.name = "первая"});
    options.extendedFields = false;
    run(BuhInfo); // Marelexp.dbf without the two extra columns
    add({.name = "вторая"});
    const QByteArray table = [&] {
        QFile f(file("Marelexp.dbf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QDir(dir.path()).mkdir("sub folder");
    const struct {
        const char *name;
        std::function<void()> setUp;
        int target;
        const char *says;
    } cases[] = {
        {"blank folder", [&] { options.folder = " \\ "; }, BuhInfo, "Не выбрано имя каталога"},
        {"missing folder", [&] { options.folder = dir.filePath("нет такого"); }, BuhInfo, "не найден"},
        {"folder that is the table itself", [&] { options.folder = file("Marelexp.dbf"); }, BuhInfo, "не найден"},
        {"table without the extended fields", [&] { options.extendedFields = true; }, BuhInfo, "нет поля KONTRKOD"},
        {"Ledgora", [] {}, BuhLedgora, "Марел Леджора"},
    };
    for (const auto &c : cases) {
        options.folder = dir.path();
        options.extendedFields = false;
        c.setUp();
        try {
            run(c.target);
            ADD_FAILURE() << c.name;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.name << ": " << e.what();
        }
        EXPECT_EQ(queue(), "вторая") << c.name;
        QFile f(file("Marelexp.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), table) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.name;
    }
    // A table another program has open for writing.
    {
        auto held = mrl::office::DbfWriter::openForAppend(file("Marelexp.dbf"));
        options.folder = dir.path();
        EXPECT_THROW(run(BuhInfo), mrl::Error);
        EXPECT_EQ(queue(), "вторая");
    }
    // The folder with a blank inside and a trailing separator is the folder.
    options.folder = "  " + dir.filePath("sub folder") + "/ ";
    run(BuhMarelDos);
    EXPECT_TRUE(QFile::exists(dir.filePath("sub folder/bmptrans.dbf")));
    EXPECT_EQ(queue(), "");
}

// Парус: REGN continues over both tables, a keeper entry between two
// ordinary ones makes three groups, ORGFR/ORGTO follow the kind, and a group
// that fails half-way leaves no line and stays queued.
TEST_P(BuhExportTest, ParusGroups)
{
    const int w = insertWarehouse(QStringLiteral("Склад"));
    db().exec("UPDATE SCLAD_R SET C_1 = 'КЛАД7' WHERE ID_SCLAD = :w", {{"w", w}});
    const QString ws = QString::number(w);
    options.keeperDebit = "46";
    add({.name = "п1", .sum = 10, .debit = "41", .credit = "60", .number = 1, .type = "П", .warehouses = ws});
    add({.name = "п2", .sum = 20, .debit = "46", .credit = "60", .number = 1, .type = "П", .warehouses = ws});
    add({.name = "п3", .sum = 30, .debit = "47", .credit = "60", .number = 1, .type = "П", .warehouses = ws,
         .article = "12A"});
    add({.name = "р1", .sum = 5, .debit = "62", .credit = "90", .number = 2, .warehouses = ws, .article = "77",
         .currency = "USD", .currencySum = 1.5});
    add({.name = "р2", .sum = 0, .debit = "62", .credit = "91", .number = 2, .warehouses = ws});
    // A group whose second line cannot be written (a quantity too wide).
    add({.name = "х1", .sum = 1, .number = 3, .warehouses = ws});
    add({.name = "х2", .sum = 2, .debit = "63", .number = 3, .warehouses = ws, .quantity = 1e13});
    const TBuhExportResult r = run(BuhParus);
    EXPECT_EQ(queue(), "р2 | х1 | х2");
    EXPECT_EQ(r.removed, 4);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("NKOL")) << reports[0].toStdString();

    const QJsonArray heads = table("DOCH26.bak")["rows"].toArray();
    const QJsonArray lines = table("DOCS26.bak")["rows"].toArray();
    ASSERT_EQ(heads.size(), 4);
    ASSERT_EQ(lines.size(), 5);
    QStringList got;
    for (const QJsonValue &h : heads)
        got << QStringLiteral("%1 %2>%3 %4 %5").arg(h["REGN"].toInt()).arg(h["ORGFR"].toString(), h["ORGTO"].toString())
                   .arg(h["ISUM"].toDouble()).arg(h["PRIM"].toString());
    EXPECT_EQ(got, QStringList({"1 00012>00001 10 п1", QStringLiteral("2 00012>КЛАД7 20 п2"), "3 00012>00001 30 п3",
                                "4 00001>00012 5 р1"}));
    EXPECT_EQ(heads[0]["DATU"].toInt(), 354);
    EXPECT_EQ(heads[0]["TYPO"].toString(), QStringLiteral("контр"));
    EXPECT_EQ(lines[2]["NNUM"].toInt(), 0);
    EXPECT_EQ(lines[3]["NNUM"].toInt(), 77);
    EXPECT_EQ(lines[3]["KODV"].toString(), "USD");
    EXPECT_DOUBLE_EQ(lines[3]["SUMV"].toDouble(), 1.5);
    EXPECT_EQ(lines[4]["REGN"].toInt(), 4); // the zero-sum entry goes with its group, and stays queued
    EXPECT_EQ(lines[0]["KODV"].toString(), "RUR");
    EXPECT_DOUBLE_EQ(lines[0]["SUMV"].toDouble(), 10);

    // A second run the same year continues after the larger last REGN.
    db().exec("DELETE FROM STD_BMP1");
    add({.name = "н", .number = 9});
    run(BuhParus);
    EXPECT_EQ(table("DOCH26.bak")["rows"].toArray().last()["REGN"].toInt(), 5);
    // A new year makes new tables.
    add({.name = "год", .number = 10});
    options.today = QDate(2027, 1, 2);
    run(BuhParus);
    EXPECT_EQ(table("DOCH27.bak")["rows"].toArray().first()["REGN"].toInt(), 1);
}

// Two workstations export at once while a third appends an entry: every
// entry lands in the file exactly once, and the one appended during the
// first export is either in the file (the second export read it) or still
// queued, never both.
TEST_P(BuhExportTest, TwoWorkstationsAtOnce)
{
    for (int i = 0; i < 20; ++i)
        add({.name = QStringLiteral("e%1").arg(i), .sum = double(i + 1), .debit = QStringLiteral("62-%1").arg(i)});
    add({.name = "zero", .sum = 0});
    std::atomic<bool> appended{false}, second{false};
    std::thread appender, other;
    bool started = false;
    options.report = [&](const QString &) {
        if (started)
            return;
        started = true;
        appender = startConcurrentWork([this](mrl::db::Database &c) { add({.name = "later", .sum = 99}, c); }, appended);
        // The second export waits for the folder's lock, which no database
        // shows: it is given a moment to get there.
        const mrl::db::ConnectionParams where = params();
        other = std::thread([this, where, &second] {
            mrl::db::Database c = mrl::db::Database::open(where, QStringLiteral("buh_second"));
            try {
                TBuhExportOptions o = options;
                o.report = nullptr;
                o.target = BuhMarelDos;
                ExportBuhEntries(c, o);
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
            c.remove();
            second = true;
        });
        QThread::msleep(300);
        EXPECT_FALSE(second) << "the second export ran while the first one was writing";
    };
    run(BuhMarelDos);
    appender.join();
    other.join();
    std::map<QString, int> seen;
    for (const QJsonValue &row : table("bmptrans.dbf")["rows"].toArray())
        ++seen[row["OPERSOD"].toString()];
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(seen[QStringLiteral("e%1").arg(i)], 1) << i;
    const QString left = queue();
    EXPECT_TRUE(left == "zero | later" || left == "zero") << left.toStdString();
    EXPECT_EQ(seen["later"] + (left.contains("later") ? 1 : 0), 1);
    EXPECT_EQ(seen.size(), 20u + seen.count("later"));
}

MAREL_DB_ENGINES(BuhExportTest);

} // namespace
} // namespace tvrx::exchange
