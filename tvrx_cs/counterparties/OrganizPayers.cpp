/*
 * Shows the payer rows of one counterparty in a grid under a tool bar, where they can be added,
 * edited, copied, deleted and printed. Reload binds the dataset to a counterparty code and
 * installs the strategy that writes rows through the srv functions. The hooks set in the
 * constructor check rights and values before such a write and stop a refused one by throwing
 * mrl::Abort. When the editor or the address dialog succeeds, the rows are read again and the
 * cursor goes back by RECNO_PARTPLAT. The hooks, the writer and the reports share m_code, the code
 * last given to Reload.
 */
#include "tvrx_cs/counterparties/OrganizPayers.h"

#include "tvrx_cs/counterparties/ControlDateDelegate.h"
#include "tvrx_cs/counterparties/EditAdr.h"
#include "tvrx_cs/counterparties/OrgPlatDlg.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "clientui/WindowFactory.h"
#include "clientui/GridColumns.h"
#include "tvrx_cs/counterparties/StoredLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "server/partners/PayerRows.h"
#include "platform/data/DataProvider.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

TOrganizPayers::TOrganizPayers(TOrganization &owner, QWidget *parent) : mrl::ui::GroupBox(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("GroupBoxPl"));
    setTitle(QStringLiteral("Доп. реквизиты"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    const struct {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        // connect stores its own copy of this function, so the table may go out of scope when the
        // constructor ends.
        std::function<void()> run;
    } tools[] = {
        {"TBAddPl", "Добавить", QStyle::SP_FileIcon, [this] { OpenEditor(int(TOrgPlatOpening::New)); }},
        {"TBEditPl", "Редактировать", QStyle::SP_FileDialogDetailedView, [this] { OpenEditor(int(TOrgPlatOpening::Correct)); }},
        {"TBCopyPl", "Копировать доп. плат. реквизиты в новые", QStyle::SP_FileLinkIcon, [this] { OpenEditor(int(TOrgPlatOpening::CopyRow)); }},
        {"TBDeletePl", "Удалить", QStyle::SP_TrashIcon, [this] { DeletePayer(); }},
        {"TBPrintPl", "Печатать все доп. реквизиты", QStyle::SP_FileDialogListView, [this] {
             PrintDBGrid(m_grid, QStringLiteral("Print:OrgDopPlat"), QString(),
                         {QStringLiteral("Дополнительные реквизиты организации : ") + m_owner.codeName(m_code)});
         }},
        {"TBCardPl", "Печатать карточку доп. реквизитов", QStyle::SP_FileDialogInfoView, [this] { m_owner.PrintCardForm(true); }},
        {"TBReportPl", "Печатать отчет", QStyle::SP_FileDialogContentsView, [this] { popupPayerReports(); }},
    };
    for (const auto &t : tools) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(t.name));
        b->setIcon(mrl::ui::StandardIcon(this, t.icon));
        b->setToolTip(QString::fromUtf8(t.hint));
        connect(b, &QToolButton::clicked, this, t.run);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridPl"));
    m_grid->setDataSet(&m_payers);
    TControlDateDelegate::Install(m_grid);
    m_grid->installEventFilter(this);
    // The panel's context menu is the register's edit menu with the reports
    // of the payment requisites after it.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenuPlatRep"));
        // addActions only lists the owner's actions and does not take them over, so they outlive
        // this menu, which stands on the stack until exec returns.
        menu.addActions(m_owner.editMenu()->actions());
        BuildPlaceReportMenu(&menu, 28, [this] { return payerReportParams(); }, true);
        menu.exec(m_grid->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        // Set first, so that the flag already stands when ChoosePartner runs.
        PartnerChooserContext().payerChosen = true;
        m_owner.ChoosePartner();
    });

    // Guard shared by the insert, edit and delete hooks. The message is shown here and the Abort
    // ends the dataset operation, which is why DeletePayer can swallow Abort without a word.
    auto denied = [this](const char *right) {
        if (m_owner.allowedRight(QLatin1String(right)))
            return;
        ShowAccessDenied();
        throw mrl::Abort();
    };
    m_payers.hooks.beforeInsert = [denied](mrl::data::DataSet &) { denied("NEWORG"); };
    m_payers.hooks.beforeEdit = [this, denied](mrl::data::DataSet &ds) {
        denied("ORGANIZ_COR");
        // Kept before anything is typed: beforePost passes it to CheckPayerUnicCode beside the new
        // value, and by then the field no longer holds it.
        m_oldUnicCode = ds.fieldByName(QStringLiteral("UNIC_CODE")).asString();
    };
    m_payers.hooks.beforeDelete = [denied](mrl::data::DataSet &) { denied("Delete_Org"); };
    m_payers.hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("N_USER")).setValue(m_code);
        // A new row has no earlier code. Without the clearing, the code of the row edited last
        // would go into the check of this one.
        m_oldUnicCode.clear();
    };
    m_payers.hooks.beforePost = [this](mrl::data::DataSet &ds) {
        const bool inserting = ds.state() == mrl::data::DataSetState::Insert;
        mrl::data::Field &unic = ds.fieldByName(QStringLiteral("UNIC_CODE"));
        const TPayerUnicCode checked = CheckPayerUnicCode(m_owner.listDatabase(), m_code, unic.asString(), inserting, m_oldUnicCode);
        QString refusal = checked.refusal;
        // The general check runs only when the unique code has passed, so one post shows at most
        // one refusal.
        if (refusal.isEmpty())
            refusal = CheckPayerSave(m_owner.listDatabase(), currentPayer(), m_options);
        if (!refusal.isEmpty()) {
            QApplication::beep();
            ShowInfo(refusal);
            throw mrl::Abort();
        }
        // The check can hand back a value that differs from the typed one; it goes into the field
        // before the write, so that the stored row carries it.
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
    return mrl::ui::GroupBox::eventFilter(watched, event);
}

void TOrganizPayers::popupPayerReports()
{
    // The catalogue's reports of the payment requisites, for the row under the cursor.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenuPlatReports"));
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing. A menu
    // that failed to build is never shown and so never closes; the catch below has to delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    try {
        BuildPlaceReportMenu(menu, 28, [this] { return payerReportParams(); });
    } catch (const mrl::Error &e) {
        delete menu;
        ShowError(e.message());
        return;
    }
    const auto *button = findChild<QToolButton *>(QStringLiteral("TBReportPl"));
    // Opens under the button's lower left corner, or at the cursor when the button is not found.
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

// Called through the lambda given to the menu, so the values are those of the moment a report asks
// for them. With no row to stand on, the payer number goes out as 0. The array alternates names
// and values, so an insertion must keep the pairs.
TParamArray TOrganizPayers::payerReportParams()
{
    const bool onRow = m_payers.isActive() && !m_payers.isEmpty();
    const qlonglong recno = onRow ? m_payers.fieldByName(QStringLiteral("RECNO_PARTPLAT")).value().toLongLong() : 0;
    return MakeReportParams({"СправОргКод", m_code, "СправОргКодДоп", recno, "СправОргДопРекв", true, "СправОргЗакл",
                             m_owner.filteredOwnFirm()});
}

void TOrganizPayers::Reload(const QString &code, bool force)
{
    // A closed dataset is opened even for the code already shown; only an open one with the same
    // code is left alone.
    if (!force && m_payers.isActive() && code == m_code)
        return;
    // The forced reloads pass m_code itself, so code may be a reference to this very member.
    // Clearing m_code earlier in the method would lose the argument.
    m_code = code;
    // Holds the bound controls off until the method returns, across the close, the new SQL and the
    // open.
    const mrl::data::DisabledControls quiet(m_payers);
    m_payers.close();
    m_payers.setDatabase(m_owner.listDatabase());
    m_payers.setSql(PayerPanelSql());
    // The rows are written by the one writer of payer rows, over the columns
    // the panel does not show kept as they are.
    auto poster = std::make_shared<mrl::data::PostHooks>();
    const auto write = [this](mrl::data::RowUpdate &u) {
        mrl::db::Database db = m_owner.listDatabase();
        const qint64 recno = u.oldValue(QStringLiteral("RECNO_PARTPLAT")).toLongLong();
        // An edited row starts from its stored values and takes over only the columns the dataset
        // has. With 10 stored columns and 6 in the panel, the other 4 go back as they were read.
        // An inserted row, with a number of 0, starts empty.
        QVariantMap row = recno > 0 ? srv::ReadPayerRow(db, recno) : QVariantMap();
        for (const srv::TPayerColumn &c : srv::PayerColumns())
            if (u.dataSet().findField(QLatin1String(c.name)))
                row.insert(QLatin1String(c.name), u.newValue(QLatin1String(c.name)));
        // Set after the copied columns, so the row goes to the counterparty shown whatever N_USER
        // the dataset held.
        row.insert(QStringLiteral("N_USER"), m_code);
        const qint64 saved = srv::PostPayerRow(db, row, recno, m_options.innUnique);
        // The number returned by the write goes back into the row, so that a row just inserted can
        // later be edited, deleted or located by it.
        u.setNewValue(QStringLiteral("RECNO_PARTPLAT"), saved);
        u.setNewValue(QStringLiteral("UNIC_CODE"), row.value(QStringLiteral("UNIC_CODE")));
        NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    };
    poster->onModify = write;
    poster->onInsert = write;
    poster->onDelete = [this](mrl::data::RowUpdate &u) {
        srv::DeletePayerRow(m_owner.listDatabase(), u.oldValue(QStringLiteral("RECNO_PARTPLAT")).toLongLong());
        NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    };
    m_payers.setPostStrategy(poster);
    // The parameter belongs to the SQL set above, so it is given after setSql and before open.
    m_payers.setParam(QStringLiteral("n_user"), code);
    m_payers.open();
    // The fields stay across reloads: the defaults and the stored layout go on them once.
    if (!m_columnsSet) {
        m_columnsSet = true;
        for (const TPartnerColumn &c : PayerPanelColumns())
            if (mrl::data::Field *f = m_payers.findField(QLatin1String(c.name))) {
                f->setDisplayLabel(QString::fromUtf8(c.label));
                // An empty label marks a column the panel needs but does not show: it is hidden
                // and also gets the tag -1.
                f->setVisible(*c.label != 0);
                if (!*c.label)
                    f->setTag(-1);
            }
        if (mrl::data::Field *key = m_payers.findField(QStringLiteral("RECNO_PARTPLAT"))) {
            key->setReadOnly(true);
            key->setDisplayWidth(6);
        }
        // Comes after the defaults, so that the user's stored layout has the last word.
        RestoreStoredLayout(m_payers, QLatin1String(TOrganization::kPayersLayout));
    }
    updateButtons();
}

void TOrganizPayers::SaveLayout()
{
    // Before the first Reload the fields have neither defaults nor layout, and saving then would
    // overwrite the stored one with nothing useful.
    if (!m_columnsSet)
        return;
    // The widths the user dragged are in the grid, while the layout is saved from the dataset, so
    // they are stored first.
    m_grid->storeColumnWidths();
    SaveGridLayout(&m_payers, QLatin1String(TOrganization::kPayersLayout));
}

void TOrganizPayers::ChooseColumns()
{
    if (m_payers.isActive())
        ChooseDataSetColumns(m_payers, this);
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
    // A first row being inserted counts as a row even while the dataset still calls itself empty;
    // otherwise beforePost would check an empty map.
    if (!m_payers.isActive() || (m_payers.isEmpty() && m_payers.state() != mrl::data::DataSetState::Insert))
        return row;
    // The keys are put in upper case, so a lookup such as "KPP" works whatever case the engine
    // returns.
    for (mrl::data::Field *f : m_payers.fields())
        row.insert(f->name().toUpper(), f->value());
    return row;
}

void TOrganizPayers::OpenEditor(int how)
{
    const QVariantMap partner = m_owner.currentRow();
    const auto opening = TOrgPlatOpening(how);
    // These three openings need a row under the cursor. The others need only the counterparty and
    // start with the number 0.
    const bool onRow = opening == TOrgPlatOpening::Correct || opening == TOrgPlatOpening::View || opening == TOrgPlatOpening::CopyRow;
    if (partner.isEmpty() || (onRow && m_payers.isEmpty()))
        return;
    qint64 recno = onRow ? m_payers.fieldByName(QStringLiteral("RECNO_PARTPLAT")).value().toLongLong() : 0;
    // With nKorrDopPlat the editor shows the columns the panel shows, as it shows them.
    QList<std::pair<QString, QString>> compact;
    if (m_owner.options().nKorrDopPlat)
        for (mrl::data::Field *f : m_payers.fields())
            if (f->isVisible())
                compact.append({f->name().toUpper(), f->displayLabel()});
    if (!OpenOrgPlat(opening, partner, recno, this, m_options, compact))
        return;
    // Forced, because the code has not changed and Reload would otherwise return at once.
    Reload(m_code, true);
    m_payers.locate(QStringLiteral("RECNO_PARTPLAT"), recno);
}

bool TOrganizPayers::SavePayer()
{
    // Nothing is being edited, so there is nothing to write and the caller may go on.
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
        // The right is checked in beforeDelete, that is, after the question was answered. Its
        // refusal arrives as Abort with the message already shown.
        m_payers.deleteRecord();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TOrganizPayers::EditPayerAddressLine()
{
    // The reload below closes the dataset, so a row still being edited keeps the dialog from
    // opening.
    if (!m_payers.isActive() || m_payers.isEmpty() || m_payers.state() != mrl::data::DataSetState::Browse)
        return;
    const qint64 recno = m_payers.fieldByName(QStringLiteral("RECNO_PARTPLAT")).value().toLongLong();
    if (!EditPayerAddress(recno, this, m_owner.listDatabase()))
        return;
    Reload(m_code, true);
    m_payers.locate(QStringLiteral("RECNO_PARTPLAT"), recno);
}

} // namespace tvrx
