/*
 * Shows overdue debts and overpayments per organisation, in roubles or in one chosen currency. The
 * base window calls buildRows(), which settles the currency options, sets the window title, loads
 * the debts under the global filter and folds them into rows laid out as columns() describes. The
 * currency tick box and combo feed each build and are stored in the workstation settings when the
 * window closes. A ticked box without a currency is refused with a message on a click, and dropped
 * without one during a build.
 */
#include "tvrx_cs/reports/debts/OverdueDebtsWindow.h"

#include "tvrx_cs/reports/model/OverdueDebts.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/CurrencyCombo.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/core/model/PartnerDebt.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace tvrx {

namespace {

const QString kControlDebtSection = QStringLiteral("CONTROLDOLGOV");

} // namespace

TControlDolgov::TControlDolgov(QWidget *parent) : TFilteredReportWindow(QStringLiteral("nControlDolgov"), parent)
{
    setWindowTitle(QStringLiteral("Отчет о просроченных долгах и переплатах"));
    m_valutBox = new QCheckBox(QStringLiteral("Отчет в валюте"), this);
    m_valutBox->setObjectName(QStringLiteral("CheckBoxValut"));
    m_valut = new QComboBox(this);
    m_valut->setObjectName(QStringLiteral("ComboValut"));
    m_valut->setEditable(true);
    FillCurrencyCombo(GetFreeDatabase(), *m_valut);
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kControlDebtSection);
    // Set after the list is filled. The combo is editable, so a saved code is shown even if the
    // list does not contain it.
    m_valut->setEditText(cfg.ReadString(QStringLiteral("ComboValut"), QString()));
    m_valutBox->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxValut"), false));
    // Uses clicked, which setChecked does not emit. Ticks changed by code, such as the restored
    // setting above or the reset in buildRows, therefore bring up no message.
    connect(m_valutBox, &QCheckBox::clicked, this, [this] { currencyClicked(); });
    panel()->insertWidget(0, m_valutBox);
    panel()->insertWidget(1, m_valut);
    // A check of the debt text of the filter's organisation, hidden as on the form.
    auto *check = new QPushButton(QStringLiteral("Ф-я просроч"), this);
    check->setObjectName(QStringLiteral("Button1"));
    check->hide();
    connect(check, &QPushButton::clicked, this, [this] {
        const TReportFilterSession session(GetFreeDatabase());
        // Works only while the menu item N38 is checked; otherwise the click does nothing. The
        // result is shown as the window title, until the next build replaces it.
        if (!session.menu().IsChecked(QStringLiteral("N38")))
            return;
        TPartnerDebtContext context;
        context.allWarehouses = Config().allWarehouses;
        context.warehouseIds = Config().warehouseIds;
        setWindowTitle(GetPartnerDebtText(GetFreeDatabase(), OtborValues().OrgCode, m_valut->currentText(), context));
    });
    panel()->insertWidget(2, check);
}

TControlDolgov::~TControlDolgov() = default;

void TControlDolgov::currencyClicked()
{
    if (m_valutBox->isChecked() && m_valut->currentText().trimmed().isEmpty()) {
        QApplication::beep();
        // The tick is taken back before the message appears, so the box is already in its final
        // state while the message is open.
        m_valutBox->setChecked(false);
        ShowInfo(QStringLiteral("Сначала выберите валюту!"));
    }
}

QList<TFilteredReportWindow::Column> TControlDolgov::columns() const
{
    using mrl::data::FieldType;
    // Names and labels share one index: 0 is the organisation, the values follow from 1, and the
    // four text fields take 9 to 12. The value block must therefore end at index 8; another
    // ControlDebtValueCount would need the 9 below changed as well.
    const QStringList names = ControlDebtFieldNames(), labels = ControlDebtFieldLabels();
    QList<Column> out;
    out.append({{names[0], FieldType::String, 50}, labels[0], 0, true, 30});
    for (int v = 0; v < ControlDebtValueCount; ++v)
        out.append({{names[v + 1], FieldType::Float}, labels[v + 1], 11, true});
    const int sizes[] = {8, 28, 30, 1};
    for (int k = 0; k < 4; ++k)
        out.append({{names[9 + k], FieldType::String, sizes[k]}, labels[9 + k], 0, false});
    return out;
}

QList<QVariantList> TControlDolgov::buildRows()
{
    TControlDebtOptions o;
    // A ticked box with no currency runs in roubles, silently.
    if (m_valutBox->isChecked() && m_valut->currentText().trimmed().isEmpty())
        m_valutBox->setChecked(false);
    if (m_valutBox->isChecked()) {
        o.currency = true;
        // The code is trimmed and put in upper case, so " usd " is queried as "USD". It is written
        // back to the combo, and closeEvent then saves the form that was used.
        o.currencyCode = m_valut->currentText().trimmed().toUpper();
        m_valut->setEditText(o.currencyCode);
    }
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    QString dateText;
    // The date text comes from the main window's filter and stays empty when there is no main
    // window.
    if (TForm512 *main = MainForm()) {
        TFormFilterMenu menu(*main);
        dateText = MainDateFilter(*main, menu).DateFilterText();
    }
    // The title is set before the load and describes the options of this run, after an empty
    // currency has been cleared.
    setWindowTitle(ControlDebtCaption(session.inputs, o, dateText, GetOrgTypeFilterText()));
    QList<QVariantList> out;
    // Loaded debts are folded first, and each folded row becomes one line of the report.
    for (const TControlDebtRow &r : FoldControlDebts(LoadControlDebts(db, session.inputs, o))) {
        QVariantList row{r.org};
        // A row without values still adds one null per value. This keeps its length, so the code,
        // town, manager and type below land in fields 9 to 12.
        for (double v : r.values)
            row.append(r.hasValues ? QVariant(v) : QVariant());
        row << r.code << r.town << r.manager << r.type;
        out.append(row);
    }
    return out;
}

QStringList TControlDolgov::printHeader() const
{
    TForm512 *main = MainForm();
    return {main ? main->windowTitle() : QString(), OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

// Saves the choice on closing, whether or not a report was built with it.
void TControlDolgov::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kControlDebtSection);
    cfg.WriteString(QStringLiteral("ComboValut"), m_valut->currentText());
    cfg.WriteBool(QStringLiteral("CheckBoxValut"), m_valutBox->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
