/*
 * Runs the report window that schedules expected payments and receipts by period. The constructor
 * builds the option controls and restores their saved state, and closeEvent writes that state back
 * under the same keys. Pressing "Отчет" starts the inherited BuildReport. buildRows turns the
 * options into a schedule, keeps its period columns in m_columns and sets m_shown on success.
 * columns() then describes a table whose width depends on that result, and afterBuild shows or
 * hides the grid, so both depend on what buildRows left behind.
 */
#include "tvrx_cs/reports/debts/PaymentScheduleWindow.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace tvrx {

namespace {

// Read by the constructor and written by closeEvent, so both have to use this one section for the
// choices to come back.
const QString kScheduleSection = QStringLiteral("BRISKA");

} // namespace

TPlategPostupl::TPlategPostupl(QWidget *parent) : TFilteredReportWindow(QStringLiteral("GRAFPLATPOSTUP"), parent)
{
    setWindowTitle(QStringLiteral("График платежей и поступлений"));
    auto *periods = new QGroupBox(QStringLiteral("Отчет делается по"), this);
    periods->setObjectName(QStringLiteral("RadioGroup1"));
    auto *periodLayout = new QHBoxLayout(periods);
    m_period = new QButtonGroup(this);
    // The ids run from 0 to 4 in caption order. buildRows casts the checked id straight to
    // SchedulePeriod, so reordering the captions changes which period is calculated.
    int i = 0;
    for (const char *caption : {"Дням", "Неделям", "Месяцам", "Кварталам", "Годам"}) {
        auto *b = new QRadioButton(QString::fromUtf8(caption), periods);
        m_period->addButton(b, i++);
        periodLayout->addWidget(b);
    }
    auto *kinds = new QGroupBox(QStringLiteral("Типы складских документов"), this);
    kinds->setObjectName(QStringLiteral("GroupBox2"));
    auto *kindLayout = new QHBoxLayout(kinds);
    const auto box = [&](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), kinds);
        c->setObjectName(QLatin1String(name));
        kindLayout->addWidget(c);
        return c;
    };
    m_incoming = box("CheckBoxP", "Приход");
    m_outgoing = box("CheckBoxR", "Расход");
    m_bills = box("CheckBoxS", "Счета");
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    topLayout->addWidget(periods);
    topLayout->addWidget(kinds);
    topLayout->addStretch();
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout()))
        body->insertWidget(0, top);
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    panel()->insertWidget(0, build);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kScheduleSection);
    // A stored number outside the buttons is pulled to the nearest end: 7 selects id 4, "Годам",
    // and -1 selects id 0, "Дням".
    if (QAbstractButton *b = m_period->button(std::clamp(cfg.ReadInteger(QStringLiteral("RadioGroup1"), 0), 0, 4)))
        b->setChecked(true);
    m_incoming->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxP"), true));
    // This key and the next end in a lower-case letter, unlike the object names of the boxes.
    // closeEvent writes the same spelling, so change them in both places or not at all.
    m_outgoing->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxr"), true));
    m_bills->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxs"), true));
}

void TPlategPostupl::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kScheduleSection);
    // checkedId() is -1 when no button is checked, which is stored as 0.
    cfg.WriteInteger(QStringLiteral("RadioGroup1"), std::max(0, m_period->checkedId()));
    cfg.WriteBool(QStringLiteral("CheckBoxP"), m_incoming->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxr"), m_outgoing->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxs"), m_bills->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

QList<TFilteredReportWindow::Column> TPlategPostupl::columns() const
{
    using mrl::data::FieldType;
    // The order here has to match the values that buildRows puts in a row: organisation, overdue,
    // one cell per period, total. With three periods the fields are Org, date0, date1, date2,
    // date3 and SumOrg.
    QList<Column> out{{{QStringLiteral("Org"), FieldType::String, 100}, QStringLiteral("Организация"), 0, true, 40},
                      {{QStringLiteral("date0"), FieldType::Float}, QStringLiteral("Просрочено"), 11}};
    for (int i = 0; i < m_columns.size(); ++i)
        out.append({{QStringLiteral("date%1").arg(i + 1), FieldType::Float}, m_columns[i].caption, 11, true, 12});
    out.append({{QStringLiteral("SumOrg"), FieldType::Float}, QStringLiteral("Всего"), 11});
    return out;
}

QList<QVariantList> TPlategPostupl::buildRows()
{
    // Both members are reset before anything can refuse, so a refused build leaves no period
    // columns from the previous one and m_shown stays false.
    m_columns.clear();
    m_shown = false;
    TScheduleOptions o;
    o.period = SchedulePeriod(std::max(0, m_period->checkedId()));
    o.incoming = m_incoming->isChecked();
    o.outgoing = m_outgoing->isChecked();
    o.bills = m_bills->isChecked();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const TScheduleReport r = BuildPaymentSchedule(db, session.inputs, o);
    if (r.status != ScheduleStatus::Ok) {
        QApplication::beep();
        if (r.status == ScheduleStatus::TooManyPeriods)
            ShowError(PaymentScheduleMessage(r.status));
        else
            ShowInfo(PaymentScheduleMessage(r.status));
        // Puts the user at the document kind boxes, since this status means that the choice made
        // there has to change.
        if (r.status == ScheduleStatus::NoDocumentKinds)
            m_outgoing->setFocus();
        return {};
    }
    setWindowTitle(PaymentScheduleCaption(o));
    m_columns = r.columns;
    m_shown = true;
    // Flattens a schedule row in the order of columns(). The totals row goes through it as well,
    // so its cells line up with those of the organisations.
    const auto line = [](const TScheduleRow &row) {
        QVariantList out{row.org, row.overdue};
        for (double v : row.cells)
            out << v;
        out << row.total;
        return out;
    };
    QList<QVariantList> out;
    for (const TScheduleRow &row : r.rows)
        out.append(line(row));
    // The rule above the totals is a row with a single value, 54 underscores in the organisation
    // column, which is declared with size 100.
    out.append({QString(54, QLatin1Char('_'))});
    out.append(line(r.totals));
    return out;
}

void TPlategPostupl::afterBuild()
{
    grid()->setVisible(m_shown);
}

} // namespace tvrx
