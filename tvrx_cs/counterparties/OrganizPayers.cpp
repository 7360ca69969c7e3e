#include "tvrx_cs/counterparties/OrganizPayers.h"

#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/core/DomainRoutines.h"
#include "tvrx_cs/shell/WindowFactory.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

TOrganizPayers::TOrganizPayers(TOrganization &owner, QWidget *parent) : QGroupBox(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("GroupBoxPl"));
    setTitle(QStringLiteral("Доп. реквизиты"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    const struct {
        const char *name;
        const char *hint;
        const char *text;
        std::function<void()> run;
    } tools[] = {
        {"TBAddPl", "Добавить", "+", [this] { AddPayer(); }},
        {"TBEditPl", "Редактировать", "✎", [this] {
             if (!m_payers.isEmpty())
                 m_grid->setFocus();
         }},
        {"TBCopyPl", "Копировать доп. плат. реквизиты в новые", "⧉", [this] { CopyPayer(); }},
        {"TBDeletePl", "Удалить", "−", [this] { DeletePayer(); }},
        {"TBPrintPl", "Печатать все доп. реквизиты", "⎙", [this] {
             PrintDBGrid(m_grid, QStringLiteral("Print:OrgDopPlat"), QString(),
                         {QStringLiteral("Дополнительные реквизиты организации : ") + m_owner.codeName(m_code)});
         }},
        {"TBCardPl", "Печатать карточку доп. реквизитов", "▤", [] { ShowInfo(FunctionNotAvailableText()); }},
        {"TBReportPl", "Печатать отчет", "▦", [] { ShowInfo(FunctionNotAvailableText()); }},
    };
    for (const auto &t : tools) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(t.name));
        b->setText(QString::fromUtf8(t.text));
        b->setToolTip(QString::fromUtf8(t.hint));
        connect(b, &QToolButton::clicked, this, t.run);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridPl"));
    m_grid->setDataSet(&m_payers);
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        PartnerChooserContext().payerChosen = true;
        m_owner.ChoosePartner();
    });

    auto denied = [this](const char *right) {
        if (m_owner.allowedRight(QLatin1String(right)))
            return;
        ShowAccessDenied();
        throw mrl::Abort();
    };
    m_payers.hooks.beforeInsert = [denied](mrl::data::DataSet &) { denied("NEWORG"); };
    m_payers.hooks.beforeEdit = [this, denied](mrl::data::DataSet &ds) {
        denied("ORGANIZ_COR");
        m_oldUnicCode = ds.fieldByName(QStringLiteral("UNIC_CODE")).asString();
    };
    m_payers.hooks.beforeDelete = [denied](mrl::data::DataSet &) { denied("Delete_Org"); };
    m_payers.hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("N_USER")).setValue(m_code);
        m_oldUnicCode.clear();
    };
    m_payers.hooks.beforePost = [this](mrl::data::DataSet &ds) {
        const bool inserting = ds.state() == mrl::data::DataSetState::Insert;
        mrl::data::Field &unic = ds.fieldByName(QStringLiteral("UNIC_CODE"));
        const TPayerUnicCode checked = CheckPayerUnicCode(m_owner.listDatabase(), m_code, unic.asString(), inserting, m_oldUnicCode);
        QString refusal = checked.refusal;
        if (refusal.isEmpty())
            refusal = CheckPayerSave(m_owner.listDatabase(), currentPayer(), m_options);
        if (!refusal.isEmpty()) {
            QApplication::beep();
            ShowInfo(refusal);
            throw mrl::Abort();
        }
        if (unic.asString() != checked.value)
            unic.setValue(checked.value);
    };
    m_payers.hooks.afterPost = [this](mrl::data::DataSet &) { updateButtons(); };
    m_payers.hooks.afterDelete = [this](mrl::data::DataSet &) { updateButtons(); };
}

bool TOrganizPayers::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the panel makes a choice hand over the payer row; entering the list clears that.
    if (watched == m_grid && event->type() == QEvent::FocusIn)
        PartnerChooserContext().payerChosen = true;
    return QGroupBox::eventFilter(watched, event);
}

void TOrganizPayers::Reload(const QString &code)
{
    if (m_payers.isActive() && m_payers.state() != mrl::data::DataSetState::Browse && code == m_code)
        return;
    m_code = code;
    const mrl::data::DisabledControls quiet(m_payers);
    m_payers.close();
    m_payers.setDatabase(m_owner.listDatabase());
    m_payers.setSql(PayerPanelSql());
    m_payers.setUpdateTable(QStringLiteral("_PARTNER_PL"), {QStringLiteral("RECNO_PARTPLAT")});
    m_payers.setParam(QStringLiteral("n_user"), code);
    m_payers.open();
    for (const TPartnerColumn &c : PayerPanelColumns())
        if (mrl::data::Field *f = m_payers.findField(QLatin1String(c.name))) {
            f->setDisplayLabel(QString::fromUtf8(c.label));
            f->setVisible(*c.label != 0);
        }
    if (mrl::data::Field *key = m_payers.findField(QStringLiteral("RECNO_PARTPLAT")))
        key->setReadOnly(true);
    updateButtons();
}

void TOrganizPayers::updateButtons()
{
    const bool rows = m_payers.isActive() && !m_payers.isEmpty();
    for (const char *name : {"TBEditPl", "TBDeletePl", "TBCopyPl"})
        if (auto *b = findChild<QToolButton *>(QLatin1String(name)))
            b->setEnabled(rows);
}

QVariantMap TOrganizPayers::currentPayer() const
{
    QVariantMap row;
    if (!m_payers.isActive() || (m_payers.isEmpty() && m_payers.state() != mrl::data::DataSetState::Insert))
        return row;
    for (mrl::data::Field *f : m_payers.fields())
        row.insert(f->name().toUpper(), f->value());
    return row;
}

void TOrganizPayers::insertWith(const QVariantMap &values)
{
    if (m_code.isEmpty())
        return;
    try {
        m_payers.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (mrl::data::Field *f = m_payers.findField(it.key()); f && !f->isReadOnly() && it.key() != QLatin1String("N_USER"))
                f->setValue(it.value());
    } catch (const mrl::Abort &) {
        return;
    }
    m_grid->setFocus();
}

void TOrganizPayers::AddPayer()
{
    insertWith({});
}

void TOrganizPayers::CopyPayer()
{
    if (m_payers.isEmpty())
        return;
    insertWith(CopyPayerValues(currentPayer()));
}

void TOrganizPayers::CopyCard(const QVariantMap &card)
{
    if (card.isEmpty())
        return;
    insertWith(PayerValuesFromCard(card));
}

bool TOrganizPayers::SavePayer()
{
    if (m_payers.state() == mrl::data::DataSetState::Browse)
        return true;
    try {
        m_payers.post();
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        // The row stays as typed, for another try.
        ShowError(e.message());
        return false;
    }
    return true;
}

void TOrganizPayers::DeletePayer()
{
    if (!m_payers.isActive() || m_payers.isEmpty())
        return;
    QApplication::beep();
    if (MessageDlg(QStringLiteral("Вы хотите удалить дополнительные реквизиты \"%1\" организации %2?")
                       .arg(m_payers.fieldByName(QStringLiteral("N_USERPLAT")).asString(), m_owner.codeName(m_code)),
                   TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        m_payers.deleteRecord();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
