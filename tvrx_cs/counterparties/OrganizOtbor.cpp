/*
 * Edits the register's filter on a copy of its criteria. load puts the criteria into the controls
 * and criteria() reads them back, so between the two the controls are the only place where the
 * edited state lives. Apply runs the criteria through ApplyOrganizOtbor and accepts the dialog,
 * after which the caller can take the result from criteria(); leaving by "Выход" rejects it.
 */
#include "tvrx_cs/counterparties/OrganizOtbor.h"

#include "tvrx_cs/catalogue/Spravoch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {
// Row i describes criteria.items[i], so the order must follow the indexes of TPartnerCriteria. A
// new criterion needs its row here, as a missing one would leave null names.
const struct {
    const char *name;
    const char *caption;
    int book; // reference-book kind of the chooser button, 0 none
} kOtborRows[TPartnerCriteria::Count] = {
    {"NameOrganiz", "Имя организации", 0}, {"Adres", "Адрес", 0},           {"DopIndex", "Доп. индекс", 0},
    {"DopRegNum", "Доп. рег. номер", 0},   {"ValutDolga", "Валюта долга", 0}, {"INN", "ИНН", 0},
    {"GorodBanka", "Город банка", 27},     {"TypeKont", "Тип контактов", 6},  {"Vid", "Вид деятельности", 5},
};
} // namespace

TfOrganiz_otbor::TfOrganiz_otbor(const TPartnerCriteria &criteria, bool contactTypeRight, QWidget *parent)
    : QDialog(parent), m_contactRight(contactTypeRight)
{
    setObjectName(QStringLiteral("fOrganiz_otbor"));
    setWindowTitle(QStringLiteral("Отборы "));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int i = 0; i < TPartnerCriteria::Count; ++i) {
        Row &r = m_rows[size_t(i)];
        const QString name = QLatin1String(kOtborRows[i].name);
        r.box = new QGroupBox(QString::fromUtf8(kOtborRows[i].caption), this);
        // The object names are a prefix letter plus the row name: for INN they are gINN, eINN,
        // rINN and bINN.
        r.box->setObjectName(QLatin1Char('g') + name);
        auto *row = new QHBoxLayout(r.box);
        r.edit = new QLineEdit(r.box);
        r.edit->setObjectName(QLatin1Char('e') + name);
        row->addWidget(r.edit, 1);
        // Rows with book 0 get no chooser button and their r.book stays null.
        if (kOtborRows[i].book) {
            r.book = new QToolButton(r.box);
            r.book->setText(QStringLiteral("…"));
            const int kind = kOtborRows[i].book;
            connect(r.book, &QToolButton::clicked, this, [this, i, kind] {
                QString value;
                // A cancelled choice or an empty value leaves the typed text as it was.
                if (LookSpravochnik(kind, value, true) && !value.isEmpty())
                    m_rows[size_t(i)].edit->setText(value);
            });
            row->addWidget(r.book);
        }
        // Radio buttons exclude each other within one parent, so each criterion needs its own box
        // around the pair.
        auto *match = new QGroupBox(QStringLiteral("Совпадение"), r.box);
        match->setObjectName(QLatin1Char('r') + name);
        auto *matchRow = new QHBoxLayout(match);
        r.full = new QRadioButton(QStringLiteral("Полное"), match);
        r.partial = new QRadioButton(QStringLiteral("Частичное"), match);
        matchRow->addWidget(r.full);
        matchRow->addWidget(r.partial);
        row->addWidget(match);
        r.on = new QCheckBox(QStringLiteral("Включён"), r.box);
        r.on->setObjectName(QLatin1Char('b') + name);
        row->addWidget(r.on);
        // Two columns, filled row by row: index 3 goes to row 1, column 1.
        grid->addWidget(r.box, i / 2, i % 2);
    }
    auto *period = new QGroupBox(QStringLiteral("Контрольный срок"), this);
    period->setObjectName(QStringLiteral("gKontrolSrok"));
    auto *periodRow = new QHBoxLayout(period);
    m_from = new QDateEdit(period);
    m_from->setObjectName(QStringLiteral("dKontrolSrok1"));
    m_to = new QDateEdit(period);
    m_to->setObjectName(QStringLiteral("dKontrolSrok2"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        periodRow->addWidget(d);
    }
    m_period = new QCheckBox(QStringLiteral("Включён"), period);
    m_period->setObjectName(QStringLiteral("bKontrolSrok"));
    periodRow->addWidget(m_period);
    // Nine criteria leave the right cell of the last row free: index 8 sits at row 4, column 0,
    // and the period at row 9 / 2 = 4, column 1.
    grid->addWidget(period, TPartnerCriteria::Count / 2, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Применить"), this);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfOrganiz_otbor::Apply);
    auto *clear = new QPushButton(QStringLiteral("Снять все отборы"), this);
    clear->setObjectName(QStringLiteral("BitBtn1"));
    connect(clear, &QPushButton::clicked, this, &TfOrganiz_otbor::ClearAll);
    auto *cancel = new QPushButton(QStringLiteral("Выход"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Runs after all the controls are created, because it writes to each of them.
    load(criteria);
    // Disabling the box closes everything inside it for editing, but criteria() still reads it, so
    // a contact type criterion that was given stays in the result.
    if (!contactTypeRight)
        m_rows[TPartnerCriteria::ContactType].box->setEnabled(false);
}

void TfOrganiz_otbor::load(const TPartnerCriteria &criteria)
{
    for (int i = 0; i < TPartnerCriteria::Count; ++i) {
        const TPartnerCriterion &c = criteria.items[size_t(i)];
        Row &r = m_rows[size_t(i)];
        r.edit->setText(c.text);
        (c.match == 1 ? r.partial : r.full)->setChecked(true);
        r.on->setChecked(c.active);
    }
    m_period->setChecked(criteria.controlDateActive);
    // A date editor cannot be empty, so a missing date is shown as today. criteria() then returns
    // that date even with the period switched off, and controlDateActive tells whether the period
    // is on.
    m_from->setDate(criteria.firstDate.isValid() ? criteria.firstDate : QDate::currentDate());
    m_to->setDate(criteria.lastDate.isValid() ? criteria.lastDate : QDate::currentDate());
}

TPartnerCriteria TfOrganiz_otbor::criteria() const
{
    TPartnerCriteria out;
    for (int i = 0; i < TPartnerCriteria::Count; ++i) {
        const Row &r = m_rows[size_t(i)];
        out.items[size_t(i)] = {r.on->isChecked(), r.edit->text(), r.partial->isChecked() ? 1 : 0};
    }
    out.controlDateActive = m_period->isChecked();
    out.firstDate = m_from->date();
    out.lastDate = m_to->date();
    return out;
}

void TfOrganiz_otbor::Apply()
{
    TPartnerCriteria c = criteria();
    ApplyOrganizOtbor(c);
    // Only the active flags are copied back from c, so that criteria() called after the dialog
    // closes returns them as ApplyOrganizOtbor left them.
    for (int i = 0; i < TPartnerCriteria::Count; ++i)
        m_rows[size_t(i)].on->setChecked(c.items[size_t(i)].active);
    accept();
}

void TfOrganiz_otbor::ClearAll()
{
    TPartnerCriteria c = criteria();
    ClearOrganizOtbor(c, m_contactRight);
    // Must come before Apply, which reads the controls again and would otherwise apply the old
    // criteria. Apply also closes the dialog, so clearing needs no second click.
    load(c);
    Apply();
}

} // namespace tvrx
