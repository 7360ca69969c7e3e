/*
 * Gives each export test the same starting state and undoes it afterwards. SetUp redirects the
 * configured folders, installs the two hooks and fills three in-memory data sets; TearDown removes
 * the hooks and restores the folders. The hooks write to the fixture's lists and answer from its
 * flags, so a test steers them by changing openResult or allowed before it exports.
 */
#pragma once
// Small data sets and a sandbox for the export tests: goods with a hidden
// field, organisations with their documents as master and detail, the
// folders of the configuration in a temporary folder, and the hooks that
// would open files and ask for rights replaced by recorders.

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "client/ConfigType.h"
#include "clientui/GridExport.h"
#include "client/SaveConfig.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvrx::exporttest {

using mrl::data::ColumnInfo;
using mrl::data::DataSet;
using mrl::data::FieldType;
using mrl::data::MemoryProvider;

inline QByteArray readBytes(const QString &path)
{
    // A file that cannot be opened reads as empty bytes, just like an empty file, so a test that
    // cares must check existence itself.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void fill(DataSet &ds, const QList<ColumnInfo> &columns, const QList<QVariantList> &rows)
{
    auto table = std::make_shared<MemoryProvider>(columns);
    for (const QVariantList &r : rows)
        table->addRow(r);
    ds.setProvider(table);
    ds.open();
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration outlives the test, so the old folders are kept for TearDown.
        savedClient = Config().clientFolder;
        savedReports = Config().reportFolder;
        Config().clientFolder = dir.path();
        Config().reportFolder = dir.filePath("reports");
        QDir().mkpath(Config().reportFolder);
        // Both hooks capture this, so they must be taken out before the fixture is destroyed.
        SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return openResult;
        });
        SetExportRightCheck([this](const QString &function) {
            rightsAsked << function;
            return allowed;
        });

        goods.setObjectName("qGoods");
        // The rows hold the awkward cases: quotes inside a name, digits with leading zeros that
        // must stay text, null numbers and date, a fraction below one and a negative quantity.
        fill(goods,
             {{"ID", FieldType::Integer}, {"NAME", FieldType::String, 30}, {"PRICE", FieldType::Float},
              {"QTY", FieldType::Integer}, {"DATE_IN", FieldType::Date}, {"NOTE", FieldType::String, 10}},
             {{1, "Сыр \"Российский\"", 1234.5, 3, QDate(2024, 1, 10), "x"},
              {2, "00123", QVariant(), QVariant(), QVariant(), ""},
              {3, "Масло", 0.25, -2, QDate(2023, 12, 31), ""}});
        label(goods, {{"ID", "Код"}, {"NAME", "Наименование"}, {"PRICE", "Цена"}, {"QTY", "Кол-во"},
                      {"DATE_IN", "Дата"}});
        goods.fieldByName("NAME").setDisplayWidth(30);
        goods.fieldByName("PRICE").setDisplayFormat("#,##0.00");
        goods.fieldByName("NOTE").setVisible(false);

        fill(orgs, {{"ID", FieldType::Integer}, {"NAME", FieldType::String, 20}, {"INN", FieldType::String, 12}},
             {{1, "Альфа", "7701"}, {QVariant(), "Бета", ""}, {3, "Гамма", ""}});
        label(orgs, {{"ID", "Код"}, {"NAME", "Наименование"}});
        orgs.fieldByName("INN").setVisible(false);
        fill(docs, {{"ORG_ID", FieldType::Integer}, {"NUM", FieldType::String, 10}, {"SUMMA", FieldType::Float}},
             {{1, "Н-1", 10.0}, {1, "Н-2", 20.5}, {3, "Г-7", 5.0}});
        label(docs, {{"NUM", "Номер"}, {"SUMMA", "Сумма"}});
        docs.fieldByName("ORG_ID").setVisible(false);
        // The master's ID selects by ORG_ID: 1 has Н-1 and Н-2, 3 has Г-7. Бета has a null ID, and
        // no document carries a null ORG_ID.
        docs.setMaster(&orgs, {"ID"}, {"ORG_ID"});
    }

    void TearDown() override
    {
        SetOpenDocumentHook({});
        SetExportRightCheck({});
        Config().clientFolder = savedClient;
        Config().reportFolder = savedReports;
    }

    static void label(DataSet &ds, const QList<QPair<QString, QString>> &labels)
    {
        for (const auto &l : labels)
            ds.fieldByName(l.first).setDisplayLabel(l.second);
    }

    static void setIni(const QString &section, const QString &key, const QString &value)
    {
        TSaveConfig::Create(DestWorkstation, section).WriteString(key, value);
    }

    QString catalogueFile() const { return dir.filePath("msexport.txt"); }

    // The folder and its contents are deleted with the fixture, after TearDown has pointed the
    // configuration elsewhere.
    QTemporaryDir dir;
    QString savedClient, savedReports;
    DataSet goods, orgs, docs;
    QStringList opened, rightsAsked;
    bool openResult = true;
    bool allowed = true;
};

} // namespace tvrx::exporttest
