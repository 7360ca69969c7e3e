/*
 * Shows one organisation's contracts in an upper grid and the stages of the current contract in a
 * lower one, for choosing a contract or editing the contracts. The constructor opens both data
 * sets, so a caller can look at them before the window is shown; they belong to the window, so a
 * choice must be read while it still exists. In edit mode changed rows pass through post hooks to
 * a TCrmContractStore, and closing goes through done, which settles an unsaved row first. A
 * separate group box displays a chosen contract and passes its button clicks on as signals.
 */
#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/db/Catalogue.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/PickListDelegate.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Saving and restoring use this one name in both modes, so a layout saved while editing also
// shapes the selection window.
const QString kCrmLayout = QStringLiteral("DogovorCRMDogovor");
const QString kCrmSection = QStringLiteral("DogovorCRM:common");
const QString kCrmStageHeight = QStringLiteral("StageGrid");

// Applies a column table to the fields of a set. A column without a matching field is skipped, and
// a width of 0 keeps the width the field already has.
void crmLabelFields(mrl::data::DataSet &set, const TCrmColumn *columns, int count)
{
    for (int i = 0; i < count; ++i)
        if (mrl::data::Field *f = set.findField(QLatin1String(columns[i].field))) {
            f->setDisplayLabel(QString::fromUtf8(columns[i].label));
            f->setVisible(columns[i].visible);
            if (columns[i].width > 0)
                f->setDisplayWidth(columns[i].width);
        }
}

// Builds the map that both Insert and Update of the store receive. It holds one entry for each
// column of kCrmContractColumns, hidden columns included, keyed by field name.
QVariantMap crmRowValues(const mrl::data::RowUpdate &u)
{
    QVariantMap values;
    for (const TCrmColumn &c : kCrmContractColumns)
        values.insert(QLatin1String(c.field), u.newValue(QLatin1String(c.field)));
    return values;
}

// The grid column that shows Field (visible fields in order).
int crmGridColumn(const mrl::data::DataSet &set, const QString &field)
{
    int column = 0;
    for (const mrl::data::Field *f : set.fields()) {
        // Hidden fields take no grid column and are not counted: with A visible, B hidden and C
        // visible, C is column 1, not 2.
        if (!f->isVisible())
            continue;
        if (f->name().compare(field, Qt::CaseInsensitive) == 0)
            return column;
        ++column;
    }
    // A hidden field ends here just like an unknown one, and placePickLists then gives it no list.
    return -1;
}

} // namespace

// The order of the steps matters: the SQL, its parameter and the edit hooks come before the sets
// are opened, the labels before the grids receive the sets, and the stored layout after the
// labels, so that it overrides the default widths and visibility.
TfGetDogovorFromCRM::TfGetDogovorFromCRM(mrl::db::Database db, const QString &orgCode, Mode mode, QWidget *parent)
    : TMarelSaveDialog(parent), m_db(db), m_org(orgCode.trimmed()), m_mode(mode)
{
    setObjectName(QStringLiteral("TfGetDogovorFromCRM"));
    setWindowTitle(QStringLiteral("Выбор договора"));
    m_grid1 = new mrl::ui::DataGrid(this);
    m_grid1->setObjectName(QStringLiteral("DBGrid1"));
    m_grid2 = new mrl::ui::DataGrid(this);
    m_grid2->setObjectName(QStringLiteral("DBGrid2"));
    m_grid2->setReadOnly(true);
    m_grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid1->setSortOnTitleClick(true);
    auto *search = new QAction(QStringLiteral("Поиск"), m_grid1);
    search->setShortcut(QKeySequence(Qt::Key_F7));
    // The shortcut works while the contract grid or a child of it, such as an open cell editor,
    // has the focus; F7 in the stage grid does not start this search.
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_grid1); });
    m_grid1->addAction(search);
    m_split = new QSplitter(Qt::Vertical, this);
    m_split->addWidget(m_grid1);
    m_split->addWidget(m_grid2);
    auto *status = new QLabel(QStringLiteral("Ввод данных по Этапам Договора доступен только из Марел CRM"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));

    okButton = new QPushButton(QStringLiteral("Ок"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отменить"), this);
    saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    // Both buttons stay hidden in selection mode; makeEditable shows them.
    saveButton->hide();
    deleteButton->hide();
    setupButton = new QPushButton(QStringLiteral("Настройка"), this);
    m_setupMenu = new QMenu(this);
    m_setupMenu->addAction(QStringLiteral("Настройка видимых колонок"), this, [this] { chooseColumns(); });
    m_setupMenu->addAction(QStringLiteral("Сохранить настройку"), this, [this] {
        try {
            SaveGridLayout(*m_grid1, kCrmLayout);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    connect(setupButton, &QPushButton::clicked, this, [this] { m_setupMenu->exec(QCursor::pos()); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(setupButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_split, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveContract(); });
    connect(deleteButton, &QPushButton::clicked, this, &TfGetDogovorFromCRM::DeleteContract);

    m_contracts.setDatabase(db);
    m_contracts.setSql(CrmContractsSql());
    m_contracts.setParam(QStringLiteral("pUser"), m_org);
    m_stages.setDatabase(db);
    m_stages.setSql(CrmStagesSql());
    // The stage set is a detail of the contract set, linked by DG_ID, so it follows the current
    // contract without any code in this window.
    m_stages.setMaster(&m_contracts, {QStringLiteral("DG_ID")});
    // The post hooks have to be in place before the grid can start an edit or an insert, otherwise
    // a row could be posted past the contract store.
    if (m_mode == Mode::Edit)
        makeEditable();
    else
        m_grid1->setReadOnly(true);
    m_contracts.open();
    m_stages.open();
    setLabels();
    m_grid1->setDataSet(&m_contracts);
    m_grid2->setDataSet(&m_stages);
    if (m_mode == Mode::Edit) {
        const struct {
            const char *field;
            QStringList items;
        } picks[] = {{"DG_CODVALUT", CrmCurrencyValues(db)}, {"DG_SD_VALUE", CrmStatusValues(db)},
                     {"DG_TD_VALUE", CrmTypeValues(db)}};
        for (const auto &p : picks) {
            // The grid is the parent and so the owner of each delegate. setItemDelegateForColumn
            // does not take ownership, which is why m_picks can keep plain pointers and place the
            // same delegates again and again.
            auto *pick = new mrl::ui::PickListDelegate(m_grid1);
            pick->items = p.items;
            m_picks.append({QLatin1String(p.field), pick});
        }
        // Columns move with the chooser, a restored layout or the user's drag.
        connect(m_grid1->model(), &QAbstractItemModel::modelReset, this, &TfGetDogovorFromCRM::placePickLists);
    } else {
        connect(m_grid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    }
    restoreLayout();
    // Needed once more after the restored layout, which may have changed which columns are
    // visible. In selection mode m_picks is empty and the call merely clears delegates.
    placePickLists();
    resize(900, 480);
    Loaded();
}

TfGetDogovorFromCRM::~TfGetDogovorFromCRM()
{
    // The height is written only if the window was shown at least once. A window built and dropped
    // unseen, as when SelectCrmContract finds no contracts, leaves the stored height alone.
    if (m_stageHeightRead)
        TSaveConfig::Create(DestWorkstation, kCrmSection).WriteInteger(kCrmStageHeight, m_split->sizes().value(1));
    if (ProgramSettings().common.NAutoSave && m_contracts.isActive()) {
        // An exception that left a destructor would end the program, so a failed layout save is
        // swallowed here, while the same save from the setup menu reports it.
        try {
            SaveGridLayout(*m_grid1, kCrmLayout);
        } catch (const std::exception &) {
            // A layout store that cannot be written keeps the old layout.
        }
    }
    // The data sets are members and die before the base class deletes its child widgets. The grids
    // must let go of them here, or they would outlive the sets they point to.
    m_grid2->setDataSet(nullptr);
    m_grid1->setDataSet(nullptr);
}

void TfGetDogovorFromCRM::setLabels()
{
    crmLabelFields(m_contracts, kCrmContractColumns, int(std::size(kCrmContractColumns)));
    crmLabelFields(m_stages, kCrmStageColumns, int(std::size(kCrmStageColumns)));
}

void TfGetDogovorFromCRM::showEvent(QShowEvent *event)
{
    TMarelSaveDialog::showEvent(event);
    if (m_stageHeightRead)
        return;
    // Set on the first show, so later shows keep the user's split. The flag also allows the
    // destructor to store the height.
    m_stageHeightRead = true;
    const QList<int> sizes = m_split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int height = TSaveConfig::Create(DestWorkstation, kCrmSection).ReadInteger(kCrmStageHeight, sizes.value(1));
    // A stored height that does not fit is ignored. With sizes 280 and 120 the total is 400: a
    // stored 150 gives 250 and 150, a stored 500 leaves the split as it is.
    if (height >= 0 && height <= total)
        m_split->setSizes({total - height, height});
}

void TfGetDogovorFromCRM::restoreLayout()
{
    try {
        RestoreGridLayout(&m_contracts, kCrmLayout);
    } catch (const std::exception &) {
        // A layout store that cannot be read: the columns as they are.
    }
}

void TfGetDogovorFromCRM::placePickLists()
{
    // The number of all fields, hidden ones too, is an upper bound for the grid columns. Every
    // delegate is removed first, because a list left on its old column would offer its values for
    // whatever field has moved there.
    const int fields = int(m_contracts.fields().size());
    for (int column = 0; column < fields; ++column)
        m_grid1->setItemDelegateForColumn(column, nullptr);
    for (const auto &[field, pick] : m_picks)
        if (const int column = crmGridColumn(m_contracts, field); column >= 0)
            m_grid1->setItemDelegateForColumn(column, pick);
}

void TfGetDogovorFromCRM::chooseColumns()
{
    if (ChooseDataSetColumns(m_contracts, this) == 1)
        placePickLists();
}

// Sends posting through the contract store and turns the buttons to editing. The hooks use
// m_store, which is declared before m_contracts and is therefore destroyed after it, so the set
// does not outlive the store its hooks call.
void TfGetDogovorFromCRM::makeEditable()
{
    m_store = std::make_unique<TCrmContractStore>(m_db, m_org);
    auto hooks = std::make_shared<mrl::data::PostHooks>();
    hooks->onInsert = [this](mrl::data::RowUpdate &u) {
        // The key returned by the store goes back into the row, so that a later change or deletion
        // of this new contract finds it by DG_ID.
        u.setNewValue(QStringLiteral("DG_ID"), m_store->Insert(crmRowValues(u)));
    };
    hooks->onModify = [this](mrl::data::RowUpdate &u) {
        // The row is addressed by the old DG_ID, the key it had before the edit.
        m_store->Update(u.oldValue(QStringLiteral("DG_ID")).toInt(), crmRowValues(u));
    };
    hooks->onDelete = [this](mrl::data::RowUpdate &u) { m_store->Remove(u.oldValue(QStringLiteral("DG_ID")).toInt()); };
    m_contracts.setPostStrategy(hooks);
    m_contracts.hooks.onNewRecord = [this](mrl::data::DataSet &set) {
        const QVariantMap values = m_store->NewContractValues();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            set.fieldByName(it.key()).setValue(it.value());
    };
    // The button still ends in accept and so in done, which asks about unsaved changes; closing
    // does not discard them silently.
    okButton->setText(QStringLiteral("Закрыть"));
    cancelButton->hide();
    saveButton->show();
    deleteButton->show();
}

// Returns true when nothing is pending, so callers can treat it as "no unsaved row remains". A
// refusal returns false; mrl::Abort does so without a message, mrl::Error shows its text.
bool TfGetDogovorFromCRM::SaveContract()
{
    if (!m_contracts.isEditing())
        return true;
    try {
        m_contracts.post();
        // A posted insert has only now received its DG_ID, so the stages are read again for that
        // key.
        m_stages.refresh();
        return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        ShowInfo(e.message());
        return false;
    }
}

// Works in edit mode only, since the store it asks for linked records is created by makeEditable.
void TfGetDogovorFromCRM::DeleteContract()
{
    if (!m_contracts.isActive() || m_contracts.isEmpty())
        return;
    // A row still being inserted is not stored yet, so it is dropped without a question and
    // without calling the store.
    if (m_contracts.state() == mrl::data::DataSetState::Insert) {
        m_contracts.cancel();
        return;
    }
    if (MessageDlg(QStringLiteral("Удалить договор ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const int id = m_contracts.fieldByName(QStringLiteral("DG_ID")).asInteger();
    try {
        // The second question appears only when records are linked to the contract, so an unlinked
        // contract is deleted after one confirmation.
        if (m_store->LinkedRecords(id) > 0
            && MessageDlg(QStringLiteral("К договору прикреплены накладные, при удалении они будут откреплены.\rУдалить договор ?"),
                          TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        // A pending edit of the row is given up first, so that it is not posted on the way to the
        // deletion. deleteRecord then reaches the store through the onDelete hook.
        m_contracts.cancel();
        m_contracts.deleteRecord();
    } catch (const mrl::Error &e) {
        ShowInfo(e.message());
    }
}

// Both accept and reject arrive here. Answering Yes to the question but having the post refused
// returns without calling the base class, which keeps the window open with the row still in edit;
// answering No cancels the row and closes.
void TfGetDogovorFromCRM::done(int result)
{
    if (m_mode == Mode::Edit && m_contracts.isEditing() && m_contracts.isModified()) {
        if (MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            if (!SaveContract())
                return;
        } else {
            m_contracts.cancel();
        }
    }
    TMarelSaveDialog::done(result);
}

TCrmContractRow::TCrmContractRow(QWidget *parent) : QGroupBox(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    const auto field = [this, row](const char *caption, const char *name) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setStyleSheet(QStringLiteral("color: navy"));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        // Limits the box to the width of 14 zeros in its own font, so the width follows the font
        // size.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        row->addWidget(label);
        row->addWidget(edit);
        return edit;
    };
    m_number = field("№ договора", "editDG_NUMBER");
    m_extraNumber = field("Доп № договора", "editDG_DOPNUMBER");
    m_stage = field("Этап", "editST_NUMBER");
    const auto button = [this, row](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        row->addWidget(b);
        return b;
    };
    // The click is passed on as a signal. The row attaches nothing itself: the owning window does
    // the work and then calls Show with the new texts.
    connect(button("sbDogAdd", "Прикрепить договор к документу", QStyle::SP_FileDialogNewFolder), &QToolButton::clicked, this,
            &TCrmContractRow::attachClicked);
    connect(button("sbDogDel", "Открепить договор от документа", QStyle::SP_DialogDiscardButton), &QToolButton::clicked, this,
            &TCrmContractRow::detachClicked);
    row->addStretch();
}

// Takes a function instead of a database so that fetching the connection happens inside the try as
// well; an mrl::Error from either step means no row. Callers must be ready for null.
TCrmContractRow *TCrmContractRow::Create(const std::function<mrl::db::Database()> &db, QWidget *parent)
{
    try {
        if (!HasCrmContracts(db(), false))
            return nullptr;
    } catch (const mrl::Error &) {
        return nullptr;
    }
    return new TCrmContractRow(parent);
}

void TCrmContractRow::Show(const QString &number, const QString &extraNumber, const QString &stageNumber)
{
    m_number->setText(number);
    m_extraNumber->setText(extraNumber);
    m_stage->setText(stageNumber);
}

// Writes to choice only after the user accepted, so on every false return the caller's earlier
// choice is unchanged.
bool SelectCrmContract(mrl::db::Database db, const QString &orgCode, TCrmChoice &choice, QWidget *parent)
{
    if (!HasCrmContracts(db, true))
        return false;
    const QString code = orgCode.trimmed();
    TfGetDogovorFromCRM window(db, code, TfGetDogovorFromCRM::Mode::Select, parent);
    window.setWindowTitle(QStringLiteral("Выбор договора для организации <%1>").arg(code));
    window.okButton->setText(QStringLiteral("Выбрать"));
    // The constructor has already opened the sets, so an organisation without contracts is
    // reported before any window appears.
    if (window.contracts().isEmpty()) {
        ShowInfo(QStringLiteral("Для организации \"%1\"\n\rНет договоров для выбора.").arg(code));
        return false;
    }
    if (ExecModal(window) != QDialog::Accepted)
        return false;
    // A contract without stages has an empty stage set; its number is still returned, with empty
    // texts for the stage number and stage id.
    const auto text = [](mrl::data::DataSet &set, const char *field) {
        return set.isEmpty() ? QString() : set.fieldByName(QLatin1String(field)).asString();
    };
    choice = {text(window.contracts(), "DG_NUMBER"), text(window.contracts(), "DG_DOPNUMBER"),
              text(window.stages(), "ST_NUMBER"), text(window.stages(), "ST_ID")};
    return true;
}

void EditOrgCrmContracts(mrl::db::Database db, const QString &orgCode, QWidget *parent)
{
    const QString code = orgCode.trimmed();
    if (code.isEmpty())
        return;
    try {
        if (!db.catalogue().tableExists(QStringLiteral("CRM_DOGOVORS"))) {
            ShowInfo(QString::fromUtf8(kCrmMissingText));
            return;
        }
        // The result is not used. An mrl::Error raised here is shown below, before the window is
        // built.
        TCrmContractStore(db, code).UserId();
        TfGetDogovorFromCRM window(db, code, TfGetDogovorFromCRM::Mode::Edit, parent);
        window.setWindowTitle(QStringLiteral("Настройка договоров для организации <%1>").arg(code));
        ExecModal(window);
    } catch (const mrl::Error &e) {
        ShowInfo(e.message());
    }
}

} // namespace tvrx
