#pragma once
// "Ввод документов": the four custodial documents as the entry window holds
// them before they are saved — acceptance, return, warehouse works and the
// service act, each a header and its line tables.
//
//   TInpDocModel m(db, warehouse, user);
//   m.Create();                                   // keeper, today
//   QStringList warnings = m.Load(unicum);        // a saved one, by its kind's page
//   m.ChooseDepositor(page, code, name);          // and the main contract
//   TSaveOutcome o = m.Save(page, ask);           // MRL_CUSTODY_SAVE, one batch
//
// Nothing reaches the database but through the save; a refused save keeps
// every line and field typed. A loaded page re-saves the document it holds,
// sending the version it was loaded at, so a document changed elsewhere
// since is refused.

#include "stockmini/model/OrgContacts.h"
#include "stockmini/model/StorageCharge.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <utility>
#include <functional>

namespace stockmini {

enum EntryPageIndex { AcceptPage = 0, ReturnPage = 1, WorksPage = 2, ActPage = 3 };
enum class LineGroup { Goods, Services, Storage };

struct EntryPageKind {
    QString caption;  // the tab's
    QString kind;     // TYPE_DOC
    QString opening;  // the opening code of the menu and the register
    QString movement; // TYPDOCM_PR of its lines (works storage: by sign)
    bool goods = false;
};
const QList<EntryPageKind> &EntryPages();
// The page of a document kind, -1 for none.
int EntryPageOfKind(const QString &kind);

// One line of a page's tables (the fields the pages use).
struct EntryLine {
    QString name_predm;  // article code
    QString nametovar;
    double kolc_predm = 0;
    QString edin_izmer;
    double cena_predm = 0;
    double cena_r = 0, cena_r2 = 0, cena_v = 0; // a storage line's tariff prices
    double sum_predm = 0;
    QString partia;
    QString srok_godn; // "dd.mm.yyyy": the lot's acceptance date
    QString os_otm;    // the tariff type; returned goods: volume, density, temperature
    double ves_edinic = 0;
    std::array<double, 4> balls{}; // places; К1..К4; act: in, out, assembly, dismantling
    QString PPrim, s50p, s75p, s100p;
    double new_ost = 0;
    double FactOstatok = 0;
    double netto_brutto = 0;
    QString dop1_artic;
    double sum_ves = 0;
};

// A grid column of a line table: the field, its caption, and whether the
// user types into it.
struct EntryColumn {
    QString field;
    QString caption;
    bool editable = false;
};
// The columns of Group's grid on Page ("num_predm" first: the row's number).
QList<EntryColumn> EntryColumns(int page, LineGroup group);
// A line's field by its name (numbers as double, texts as text).
QVariant LineValue(const EntryLine &line, const QString &field);
// Sets a typed field; a number field takes only a number (false otherwise).
bool SetLineValue(EntryLine &line, const QString &field, const QString &text);

struct EntryHeader {
    QString number; // digits only; empty: the server numbers
    QString suffix;
    QDate date;
    QString depositorName, depositorCode;
    QString keeperName, keeperCode;
    QString waybillNumber; // acceptance: the depositor's waybill
    QDate waybillDate;
    QString through, passport, basis, responsible; // acceptance and return
    QString contractNumber, contractDate;
    QString consigneeName, consigneeCode;          // return
    QString driverId = QStringLiteral("0"), directionId = QStringLiteral("0");
    QString driverName, directionName;
    QString note;
    int throughId = 0; // CP_ID of the person in "Через кого"
};

struct EntryPage {
    EntryHeader header;
    QVector<EntryLine> goods, services, storage;
    bool editing = false;     // holds a loaded document: a save replaces it
    int loadedId = 0;         // its UNICUM_NUM
    int loadedVersion = 0;    // its ROW_VERSION as loaded
    bool goodsLocked = false; // later documents use the acceptance's goods
    QVector<EntryLine> &lines(LineGroup g) { return g == LineGroup::Goods ? goods : g == LineGroup::Services ? services : storage; }
    const QVector<EntryLine> &lines(LineGroup g) const
    {
        return g == LineGroup::Goods ? goods : g == LineGroup::Services ? services : storage;
    }
};

struct TSaveOutcome {
    bool saved = false;
    QString message; // "Создан документ №N", a refusal, or empty when the user stopped
};

// A value as read: text trimmed (empty for NULL), a date whether the
// engine gives a date, a date-time or its text.
QString ValueText(const QVariant &value);
QDate ValueDate(const QVariant &value);

// The page and table a picking context of the goods directory fills ("ПТ"
// the acceptance's goods ... "СУ" the works' services; "СР" the works'
// storage units); page -1 for another context.
std::pair<int, LineGroup> PickTarget(const QString &context);

// The producers the lots know ("" for a lot without one), for the goods
// grid's "Производитель" pick list.
QStringList ProducerChoices(mrl::db::Database db);
// The gross coefficient of the depositor's storage tariff on Day: its
// coef_price, 1 without one or when it is 0 or less.
double StorageGrossCoefficient(mrl::db::Database db, int warehouse, const QString &depositor, const QDate &day);
// A service's amount: price × quantity × К1..К4, a coefficient of 0 counting as 1.
double ServiceAmount(const EntryLine &line);
// The short note: the first 75 characters, carriage returns dropped, line feeds blanks.
QString ShortNote(const QString &note);
// Whether Lot is one of the depositor's own (Depositor, Depositor + "/2",
// Depositor + "#…"), never a longer code's.
bool IsDepositorLot(const QString &lot, const QString &depositor);

class TInpDocModel {
public:
    TInpDocModel(mrl::db::Database db, int warehouse, QString userName);

    // The own organisation as every page's keeper, the dates today.
    void Create(const QDate &today = QDate::currentDate());
    EntryPage &Page(int page) { return m_pages[size_t(page)]; }
    const EntryPage &Page(int page) const { return m_pages[size_t(page)]; }
    int warehouse() const { return m_warehouse; }

    // The saved document Unicum on its kind's page, its edit mark taken; the
    // page it went to in Page. Gives the warnings to show ("Внимание!
    // Документ открыт другим пользователем!", goods used by later documents).
    QStringList Load(int unicum, int *page = nullptr);

    // The depositor chosen for Page, with his main contract.
    void ChooseDepositor(int page, const QString &code, const QString &name);
    void ChooseKeeper(int page, const QString &code, const QString &name);
    // "Через кого" (the depositor's person: his document and the power of
    // attorney's blank go with him) and "Мат. ответств." (the keeper's) of
    // the acceptance or the return. The refusal when the page has no
    // depositor, or no keeper, to choose from; else empty.
    QString ThroughRefusal(int page) const;
    QString ResponsibleRefusal(int page) const;
    void ChooseThrough(int page, const OrgCardChoice &person);
    void ChooseResponsible(int page, const OrgCardChoice &person);
    // The contract chosen on the depositor's card (ThroughRefusal tells
    // whether there is a depositor to choose from).
    void ChooseContract(int page, const OrgCardChoice &contract);
    // "Умножить кол-во на коэф. брутто": every one-time service line of the
    // acceptance, return or works page times the gross coefficient of the
    // depositor's storage tariff on the page's date (1 without one), its
    // amount following; each call multiplies again. The act page: nothing.
    void MultiplyServicesByGross(int page);

    // The storage-unit lines of the acceptance or return page, added once:
    // the depositor's main lot, and the second lot when the tariff has a
    // second price. A refusal text when the depositor is missing, else empty.
    QString AddStorageUnitLines(int page);

    // After a line's field changed: its amount (and a returned quantity
    // above the lot's balance brought down, with the warning given back).
    QString Recalculate(int page, LineGroup group, int row);
    // Whether Page's table Group holds a line of Article.
    bool Holds(int page, LineGroup group, const QString &article) const;
    // The goods lines of Article off Page (an article picked a second
    // time); false when the page had none.
    bool RemoveGoodsLines(int page, const QString &article);
    // "Удалить" on a tab: the refusal, or empty when the line went.
    QString DeleteLine(int page, LineGroup group, int row);

    // The act's lines replaced by a bill computed aside.
    void ReplaceActLines(const StorageCharge &bill);

    // "Сохранить" of Page. Ask puts a yes/no question (the storage units'
    // count); its no ends the save with a message.
    TSaveOutcome Save(int page, const std::function<bool(const QString &)> &ask);

private:
    mrl::db::Database m_db;
    int m_warehouse = 0;
    QString m_user;
    std::array<EntryPage, 4> m_pages;
};

} // namespace stockmini
