/*
 * Runs the user's choice of warehouses, at login and later, and the opening of the session around
 * it. OpenSession() logs in, prepares the local tables and calls ChooseWarehousesAtLogin(), which
 * checks the server, shows the dialog and stores the result in Config(). Tdm_Sclad reads and
 * writes the warehouse list, and TFormSclad shows it and collects the marked rows. The dialog
 * hangs hooks on the module's data set, so the module must outlive the form. Functions supplied
 * from elsewhere come through SessionHooks() and are tested for being set before they are called.
 */
#include "tvrx_cs/shell/WarehouseChoice.h"

#include "client/ClientSession.h"
#include "client/ProcedureRows.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "clientui/LocalTableCheck.h"
#include "client/LocalTables.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "client/RightsModel.h"
#include "tvrx_cs/shell/ViewScl.h"
#include "tvrx_cs/shell/LoginDialogs.h"
#include "tvrx_cs/shell/ServerDatabaseList.h"
#include "tvrx_cs/shell/SessionSwitch.h"
#include "client/ProgramSettings.h"
#include "platform/base/IniFile.h"
#include "tvrx_cs/shell/model/FunctionTree.h"
#include "clientui/HelpTopics.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::FieldType;

namespace {

// What the warehouse choice keeps for the session.
struct TWarehouseChoiceState {
    // Set by ConfirmChoice() for a choice at login as well as a later one; nothing here sets it
    // back to false.
    bool confirmed = false;
    TWarehouseRightCheck rightCheck;
};

TWarehouseChoiceState &warehouseChoiceState()
{
    return TClientSession::Current().Part<TWarehouseChoiceState>();
}

TWarehouseRightCheck &rightCheck()
{
    return warehouseChoiceState().rightCheck;
}

bool rightAllowed(const QString &function)
{
    // With no check installed every function is allowed.
    return !rightCheck() || rightCheck()(function);
}

mrl::db::Database pooled()
{
    return GetFreeDatabase();
}

// A server check found a fault: the user decides whether the program goes on.
void continueOrStop(const QString &warning)
{
    // Any answer but Yes throws Abort, which leaves the whole chain of server checks and the
    // warehouse choice with it.
    if (MessageDlg(warning, TMsgKind::Error, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        throw mrl::Abort();
}

const QString kCaption = QStringLiteral("Выбор складов ");
const QString kNoWarehouses = QStringLiteral("Нет доступных для Вас складов !");

} // namespace

TSessionHooks &SessionHooks()
{
    // Kept per session. An empty hook makes its step or button do nothing, except that an empty
    // checkFunctionAllowed lets the function through.
    return TClientSession::Current().Part<TSessionHooks>();
}

void SetWarehouseRightCheck(TWarehouseRightCheck check)
{
    rightCheck() = std::move(check);
}

bool WarehouseChoiceConfirmed()
{
    return warehouseChoiceState().confirmed;
}

// ---- Tdm_Sclad --------------------------------------------------------------------

Tdm_Sclad::Tdm_Sclad(QObject *parent)
    : QObject(parent), m_list(std::make_unique<DataSet>(this))
{
    DataSet &list = *m_list;
    list.setObjectName(QStringLiteral("sp_ListSclad1"));
    list.addField(QStringLiteral("ptrScladGroup"), FieldType::Integer).setVisible(false);
    mrl::data::Field &name = list.addField(QStringLiteral("NAME_SCLAD"), FieldType::String, 60);
    name.setDisplayLabel(QStringLiteral("Название склада"));
    name.setDisplayWidth(30);
    // Not among the columns of B_VIEW_SCLAD_GRP1: the value is filled in by onCalcFields below.
    list.addCalculatedField(QStringLiteral("N_8"), FieldType::String, 20).setDisplayLabel(QStringLiteral("Вид Склада"));
    mrl::data::Field &id = list.addField(QStringLiteral("ID_SCLAD"), FieldType::Integer);
    id.setDisplayLabel(QStringLiteral("№"));
    id.setDisplayWidth(5);
    // The key comes from the server when a row is inserted, so the user must not type it.
    id.setReadOnly(true);
    list.setKeyFields({QStringLiteral("ID_SCLAD")});
    list.setProvider(std::make_shared<TProcedureRows>(
        QStringLiteral("B_VIEW_SCLAD_GRP1"),
        QList<mrl::data::ColumnInfo>{{QStringLiteral("ptrScladGroup"), FieldType::Integer},
                                     {QStringLiteral("NAME_SCLAD"), FieldType::String, 60},
                                     {QStringLiteral("ID_SCLAD"), FieldType::Integer}}));
    // The rows are read through a procedure, so posts are turned into statements on SCLAD_R by
    // applyRow().
    auto poster = std::make_shared<mrl::data::PostHooks>();
    poster->onInsert = [this](mrl::data::RowUpdate &u) { applyRow(u); };
    poster->onModify = [this](mrl::data::RowUpdate &u) { applyRow(u); };
    // Warehouses go only through B_DELETE_SCLAD, never by deleting a row.
    poster->onDelete = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    list.setPostStrategy(poster);
    // GetScladKind() asks the server about the current row, so each calculation costs one query
    // and a long list costs many.
    list.hooks.onCalcFields = [this](DataSet &) {
        bool isNull = true;
        QString text;
        GetScladKind(isNull, text);
        m_list->fieldByName(QStringLiteral("N_8")).setValue(text);
    };
}

Tdm_Sclad::~Tdm_Sclad() = default;

// Writes one posted row to SCLAD_R. Only the name is saved here; the kind and the responsible
// person go to the table by their own statements.
void Tdm_Sclad::applyRow(mrl::data::RowUpdate &update)
{
    const QString name = update.newValue(QStringLiteral("NAME_SCLAD")).toString();
    mrl::db::Database db = pooled();
    if (update.kind() == mrl::data::UpdateKind::Insert) {
        mrl::db::Query insert(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)"));
        insert.returnId(QStringLiteral("ID_SCLAD"));
        insert.bind(QStringLiteral("name"), name);
        insert.exec();
        // The new key goes back into the row, so that a later rename or a choice of this warehouse
        // finds its ID_SCLAD.
        update.setNewValue(QStringLiteral("ID_SCLAD"), insert.lastInsertId());
        return;
    }
    // The old key value picks the row, as it is the one the server knows.
    db.exec(QStringLiteral("UPDATE SCLAD_R SET NAME_SCLAD = :name WHERE ID_SCLAD = :id"),
            {{"name", name}, {"id", update.oldValue(QStringLiteral("ID_SCLAD"))}});
}

// Reads the user's identity, then the list limited to GroupIds, then the total. The parameters set
// here stay with the provider, so RefreshList() repeats the same selection until this method runs
// again.
bool Tdm_Sclad::LoadWarehouseList()
{
    // Zeroed first, so that a failure further down does not leave the total of an earlier load.
    m_total = 0;
    CurrentUser() = TRightsModel(pooled()).ReadIdentity();

    m_list->close();
    auto *rows = static_cast<TProcedureRows *>(m_list->provider());
    // Group ids are sent as one comma-separated text, so "3" and "7" become "3,7"; without a group
    // filter the parameter is null.
    rows->params = {{"USERId", QVariant()},
                    {"SUSERId", QVariant()},
                    {"groupname", QVariant()},
                    {"sptrGROUP", GroupIds.isEmpty() ? QVariant() : QVariant(GroupIds.join(u','))}};
    m_list->open();
    // Counts the whole table regardless of the group filter, which lets BtnAllClick() tell a
    // complete list from a partial one.
    m_total = pooled().scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt();
    return true;
}

void Tdm_Sclad::GetServerVersionText(QString &text)
{
    text = pooled().catalogue().serverVersion();
}

void Tdm_Sclad::GetScladKind(bool &isNull, QString &text)
{
    const QVariant id = m_list->fieldByName(QStringLiteral("ID_SCLAD")).value();
    // A new row has no key until it is posted, so it gets no kind and no query is run.
    const QVariant kind = id.isNull() ? QVariant()
                                      : pooled().scalar(QStringLiteral("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id"),
                                                        {{"id", id}});
    isNull = kind.isNull() || !kind.isValid();
    // The width of 5 pads short numbers, so 2.5 becomes " 2.50"; BtnVidClick() trims the text
    // before it turns it back into a number.
    text = isNull ? QString() : QString::asprintf("%5.2f", kind.toDouble());
}

void Tdm_Sclad::SetScladKind(double value)
{
    // Goes straight to the table, past the data set, so the list shows the new kind only after
    // RefreshList().
    pooled().exec(QStringLiteral("UPDATE SCLAD_R SET N_8 = :kind WHERE ID_SCLAD = :id"),
                  {{"kind", value}, {"id", m_list->fieldByName(QStringLiteral("ID_SCLAD")).value()}});
}

void Tdm_Sclad::ClearScladKind()
{
    pooled().exec(QStringLiteral("UPDATE SCLAD_R SET N_8 = NULL WHERE ID_SCLAD = :id"),
                  {{"id", m_list->fieldByName(QStringLiteral("ID_SCLAD")).value()}});
}

// Reads the list again and returns to the same warehouse. The key is remembered rather than the
// row number, because rows may have been added, removed or reordered in between.
void Tdm_Sclad::RefreshList()
{
    try {
        const QVariant id = m_list->fieldByName(QStringLiteral("ID_SCLAD")).value();
        m_list->close();
        m_list->open();
        // A null key means there was no stored row to return to, so the position is left as the
        // open made it.
        if (!id.isNull())
            m_list->locate(QStringLiteral("ID_SCLAD"), id);
    } catch (const mrl::Error &) {
        // The list stays as it could be read.
    }
}

void Tdm_Sclad::ClearGroupFilter()
{
    // Only forgets the filter; the list on the screen changes at the next LoadWarehouseList().
    GroupIds.clear();
    GroupNames.clear();
}

void Tdm_Sclad::CheckForeignKeys()
{
    mrl::db::Database db = pooled();
    // The dialect builds the statement around the placeholder :table and the name is bound
    // afterwards. At least one foreign key on SCL_MOVE is taken as proof that the database
    // structure is whole.
    if (db.scalar(db.dialect().foreignKeyCount(QStringLiteral(":table")), {{"table", QStringLiteral("SCL_MOVE")}})
            .toInt()
        > 0)
        return;
    continueOrStop(QStringLiteral("Обнаружено нарушение данных (foreign key), вероятно в результате неудачного "
                                  "применения  программы REBUILD.EXE. Попробуйте запустить программу REBUILD.EXE "
                                  "предыдущей версии ! Продолжить выполнение программы ?"));
}

namespace {

// Filled by column position in readCharset(), so its members must keep the order of the dialect's
// query.
struct DatabaseCharset {
    QString name;
    QString encoding;
    QString ctype;
};

// Nothing when the engine keeps all text in Unicode itself.
std::optional<DatabaseCharset> readCharset(mrl::db::Database db)
{
    const QString sql = db.dialect().databaseCharset();
    if (sql.isEmpty())
        return std::nullopt;
    mrl::db::Query q(db, sql);
    q.exec();
    // No row counts as no information, and both checks that use this then pass without a question.
    if (!q.next())
        return std::nullopt;
    return DatabaseCharset{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace

void Tdm_Sclad::CheckEncoding()
{
    const std::optional<DatabaseCharset> charset = readCharset(pooled());
    // The comparison ignores case: "utf8" passes, while an encoding such as "WIN1251" brings up
    // the question.
    if (!charset || charset->encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
        return;
    continueOrStop(QStringLiteral("Внимание ! На вашем сервевре MS SQL Server отсутствует поддержка русского "
                                  "языка(Сharacter set) выставляемый при инсталяции сервера. Дальнейшее выполнение  "
                                  "программы Марел Tavrix при такой установке приведет к полной потере вводтмой "
                                  "информации ! Продолжить выполнение программы ?"));
}

void Tdm_Sclad::CheckCollation()
{
    const std::optional<DatabaseCharset> charset = readCharset(pooled());
    if (!charset)
        return;
    const QString &name = charset->name;
    const QString &ctype = charset->ctype;
    const QString wanted = QStringLiteral("UTF-8");
    // Hyphens and case are removed so that spellings compare alike: "ru_RU.utf-8" becomes
    // "RU_RU.UTF8" and passes, while "C" leads to the warning.
    const QString normalised = QString(ctype).remove(u'-').toUpper();
    if (normalised.endsWith(QLatin1String("UTF8")))
        return;
    if (MessageDlg(QStringLiteral("Внимание ! В текущей складской базе %1  установлен язык (collation) -%2,\r\n"
                                  "отличающийся от языка базы временных таблиц(Tempdb)-%3. Дальнейшее выполнение  "
                                  "\r\nпрограммы Марел Tavrix при такой установке приведет к полной потере вводимой "
                                  "информации!\r\nПродолжить выполнение программы ?")
                       .arg(name, ctype, wanted),
                   TMsgKind::Error, QMessageBox::Ok | QMessageBox::No)
        == QMessageBox::No)
        throw mrl::Abort();
}

// The version is stored before the checks. Any of them may throw Abort, and then the warehouse
// list is not loaded.
void Tdm_Sclad::RunServerChecks()
{
    QString version;
    GetServerVersionText(version);
    Config().SetServerVersion(version);
    CheckForeignKeys();
    CheckEncoding();
    CheckCollation();
    LoadWarehouseList();
}

// ---- TFormSclad -------------------------------------------------------------------

TFormSclad::TFormSclad(Tdm_Sclad &module, QWidget *parent)
    : TMarelSaveDialog(parent), m_module(module)
{
    InstallHelpKey(this, 10144);
    setObjectName(QStringLiteral("FormSclad"));
    setWindowTitle(kCaption);
    resize(560, 420);

    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setDataSet(&module.sp_ListSclad1());
    Grid->setMultiSelect(true);
    // The user cannot start editing from the grid itself; BtnNewClick() and BtnEditClick() open
    // the editor from code.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    m_model = Grid->dataModel();
    m_model->setPostOnEdit(false);
    // Sends the grid's keys through eventFilter(), where Enter confirms and typed text goes to the
    // search box.
    Grid->installEventFilter(this);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BtnOk = button("BtnOk", QStringLiteral("OK"));
    BtnAll = button("BtnAll", QStringLiteral("&Все"));
    BtnCancel = button("BtnCancel", QStringLiteral("Отказ"));
    BtnNew = button("BtnNew", QStringLiteral("&Новый"));
    BtnEdit = button("BtnEdit", QStringLiteral("Редакт"));
    BtnDelete = button("BtnDel", QStringLiteral("Удаление"));
    BtnMatOtv = button("BtnMatOtv", QStringLiteral("МатОтвет"));
    BtnFind = button("BtnFind", QStringLiteral("Поиск"));
    BtnGroups = button("BtnGroup", QStringLiteral("Группы"));
    BtnNoFilter = button("BtnNoFilter", QStringLiteral("Снять отбор"));
    BtnVid = button("BtnVid", QStringLiteral("Вид склада"));
    BtnServer = button("BtnServer", QStringLiteral("Другие базы "));
    BtnServer->setToolTip(QStringLiteral("Перейти в другую базу"));
    BtnUser = button("BtnUser", QStringLiteral("Войти "));
    BtnUser->setToolTip(QStringLiteral("Войти как другой пользователь"));
    SearchBox = new QComboBox(this);
    SearchBox->setObjectName(QStringLiteral("CBFind"));
    SearchBox->setEditable(true);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusBar1"));

    auto *search = new QHBoxLayout;
    search->addWidget(SearchBox, 1);
    search->addWidget(BtnFind);
    auto *edits = new QHBoxLayout;
    for (QPushButton *b : {BtnNew, BtnEdit, BtnDelete, BtnMatOtv, BtnVid})
        edits->addWidget(b);
    edits->addStretch();
    auto *choice = new QHBoxLayout;
    for (QPushButton *b : {BtnGroups, BtnNoFilter, BtnServer, BtnUser})
        choice->addWidget(b);
    choice->addStretch();
    for (QPushButton *b : {BtnOk, BtnAll, BtnCancel})
        choice->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);
    layout->addLayout(edits);
    layout->addLayout(choice);
    layout->addWidget(StatusLabel);

    connect(BtnOk, &QPushButton::clicked, this, &TFormSclad::BtnOkClick);
    connect(BtnAll, &QPushButton::clicked, this, &TFormSclad::BtnAllClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnNew, &QPushButton::clicked, this, &TFormSclad::BtnNewClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFormSclad::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFormSclad::BtnDeleteClick);
    connect(BtnMatOtv, &QPushButton::clicked, this, &TFormSclad::BtnMatOtvClick);
    connect(BtnFind, &QPushButton::clicked, this, &TFormSclad::BtnFindClick);
    connect(BtnGroups, &QPushButton::clicked, this, &TFormSclad::BtnGroupsClick);
    connect(BtnNoFilter, &QPushButton::clicked, this, &TFormSclad::BtnNoFilterClick);
    connect(BtnVid, &QPushButton::clicked, this, &TFormSclad::BtnVidClick);
    connect(BtnServer, &QPushButton::clicked, this, &TFormSclad::BtnServerClick);
    connect(BtnUser, &QPushButton::clicked, this, &TFormSclad::BtnUserClick);
    BtnServer->setEnabled(CanChooseOtherDatabase());
    connect(SearchBox->lineEdit(), &QLineEdit::returnPressed, this, &TFormSclad::BtnFindClick);
    // A double click works as OK, except while a row is being edited, when it must not end the
    // dialog.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_module.sp_ListSclad1().isEditing())
            BtnOkClick();
    });
    connect(m_model, &mrl::data::DataSetModel::currentRowChanged, this, [this] { updateStatus(); });

    // An error while the window is made is shown; the window opens anyway.
    try {
        // The owner, a superuser or a member of the administrators' role.
        m_administrator = TRightsModel(pooled()).IsAdministrator();
        m_public = CurrentUser().groupName == QLatin1String("public");
        if (!m_administrator)
            for (QPushButton *b : {BtnNew, BtnDelete, BtnMatOtv})
                b->setEnabled(false);
        // The ADD_SCL setting opens adding and renaming to members of the "public" group, so it
        // has to come after the buttons were switched off above.
        if (TSaveConfig::Create(1, QStringLiteral("INCOMSCLAD")).ReadBool(QStringLiteral("ADD_SCL"), false) && m_public) {
            BtnNew->setEnabled(true);
            BtnEdit->setEnabled(true);
        }
        DataSet &list = module.sp_ListSclad1();
        // Runs before every post, whether it comes from OK or from the edit button. The Abort
        // stops the post, after BeforePost() has already cancelled the edit.
        list.hooks.beforePost = [this](DataSet &) {
            if (!BeforePost())
                throw mrl::Abort();
        };
        // The right is tested again at the insert itself, because a disabled button does not stop
        // other ways of adding a row.
        list.hooks.beforeInsert = [this](DataSet &) {
            const bool addAllowed = m_administrator
                || (m_public && TSaveConfig::Create(1, QStringLiteral("INCOMSCLAD")).ReadBool(QStringLiteral("ADD_SCL"), false));
            if (!addAllowed)
                throw mrl::Abort();
        };
        if (!list.isActive())
            list.open();
        // Starts on the first warehouse chosen before. A negative id means there is none; then, or
        // when that warehouse is not in the list, the first row becomes current.
        const int first = Config().GetWarehouseId(0);
        if (first < 0 || !list.locate(QStringLiteral("ID_SCLAD"), first))
            list.first();
        SearchBox->addItems(Config().warehouseSearchHistory);
        // Filling an editable box puts its first item into the edit line, so the line is emptied
        // for the user.
        SearchBox->setEditText(QString());
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Stands outside the try block, so the status line is set even when the preparation above
    // failed.
    updateStatus();
    Loaded();
}

TFormSclad::~TFormSclad()
{
    QStringList history;
    for (int i = 0; i < SearchBox->count(); ++i)
        history << SearchBox->itemText(i);
    // The search history outlives the dialog in Config() and fills the box of the next one.
    Config().warehouseSearchHistory = history;
    DataSet &list = m_module.sp_ListSclad1();
    // The module lives longer than the form, so hooks that hold this must go before the form does.
    list.hooks.beforePost = nullptr;
    list.hooks.beforeInsert = nullptr;
}

void TFormSclad::updateStatus()
{
    const mrl::data::Field *id = m_module.sp_ListSclad1().findField(QStringLiteral("ID_SCLAD"));
    // Shows 0 when the list is closed, has no such field or stands on a row without a key.
    const int value = id && m_module.sp_ListSclad1().isActive() && !id->isNull() ? id->asInteger() : 0;
    StatusLabel->setText(QStringLiteral("Склад номер    %1").arg(value));
}

void TFormSclad::SetEditButtons(bool enabled)
{
    for (QPushButton *b : {BtnNew, BtnEdit, BtnDelete})
        b->setEnabled(enabled);
    // Runs after the loop above, so that enabling the buttons does not hand a non-administrator
    // the ones reserved for administrators.
    if (!m_administrator)
        for (QPushButton *b : {BtnNew, BtnDelete, BtnMatOtv})
            b->setEnabled(false);
}

// Replaces the current selection with whole rows, from the first column to the last; an empty list
// just clears it.
void TFormSclad::MarkRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    Grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Fills ChosenIds and ChosenNames in step: entry n of one belongs to entry n of the other. Callers
// copy them to Config() or to their results, so the pairing must hold.
void TFormSclad::TakeRows(const QList<int> &rows)
{
    ChosenIds.clear();
    ChosenNames.clear();
    const DataSet &list = m_module.sp_ListSclad1();
    const int idSlot = list.fieldByName(QStringLiteral("ID_SCLAD")).slot();
    const int nameSlot = list.fieldByName(QStringLiteral("NAME_SCLAD")).slot();
    for (int row : rows) {
        const QVariant id = list.rowValue(row, idSlot);
        // A row not yet posted has no key and is left out of both lists.
        if (id.isNull())
            continue;
        ChosenIds << QString::number(id.toInt());
        ChosenNames << list.rowValue(row, nameSlot).toString();
    }
}

bool TFormSclad::CollectSelectedWarehouses()
{
    const DataSet &list = m_module.sp_ListSclad1();
    // Marked rows count in the order of the list, whatever the order of marking.
    QList<int> rows = Grid->selectedRowNumbers();
    // Nothing marked means the current row is the choice, so Enter on a row is enough.
    if (rows.isEmpty() && list.currentRow() >= 0)
        rows << list.currentRow();
    TakeRows(rows);
    return !ChosenIds.isEmpty();
}

// The common end of OK and All: an empty choice shows an error and keeps the dialog open,
// otherwise the dialog closes as accepted.
bool TFormSclad::ConfirmChoice()
{
    if (ChosenIds.isEmpty()) {
        ShowError(kNoWarehouses);
        return false;
    }
    warehouseChoiceState().confirmed = true;
    accept();
    return true;
}

void TFormSclad::BtnOkClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    try {
        // An open edit is posted first, so that a warehouse just added has its key when the rows
        // are collected. If the user declines or the post fails, the dialog stays open.
        if (list.isEditing())
            list.post();
    } catch (const mrl::Abort &) {
        return;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    // Rows marked by hand are not reported as all warehouses, even if every row is marked.
    AllChosen = false;
    CollectSelectedWarehouses();
    ConfirmChoice();
}

// Takes every warehouse that passes the group filter, whatever is marked. An unfinished edit is
// dropped, not saved.
void TFormSclad::BtnAllClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    if (list.isEditing())
        list.cancel();
    const int groupSlot = list.fieldByName(QStringLiteral("ptrScladGroup")).slot();
    QList<int> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QVariant group = list.rowValue(row, groupSlot);
        // With GroupIds holding "3", a row of group 3 is taken, while a row of group 5 or of no
        // group is skipped.
        if (!m_module.GroupIds.isEmpty() && (group.isNull() || !m_module.GroupIds.contains(QString::number(group.toInt()))))
            continue;
        rows << row;
    }
    TakeRows(rows);
    // True only when the list covers the whole table: 12 rows of 12 count as all, 7 of 12 do not.
    AllChosen = rows.size() == m_module.TotalWarehouses();
    // An empty list over an empty table also compares equal, 0 and 0, so the flag is taken back
    // when the choice is refused.
    if (!ConfirmChoice())
        AllChosen = false;
}

// Asks the user and checks the right to rename; true lets the post go on. On false the edit is
// already cancelled and the grid is back in row selection.
bool TFormSclad::BeforePost()
{
    if (MessageDlg(QStringLiteral(" Сохранить сделанные изменения ?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        // Only a change of an existing row needs this right; an insert has been checked in the
        // beforeInsert hook.
        const bool renaming = m_module.sp_ListSclad1().state() == mrl::data::DataSetState::Edit;
        if (!renaming || rightAllowed(QStringLiteral("FormSclad-BtnEdit")))
            return true;
        ShowError(QStringLiteral("Вам недоступна эта функция"));
    }
    m_module.sp_ListSclad1().cancel();
    SetGridRowSelect(Grid);
    return false;
}

void TFormSclad::BtnNewClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    try {
        SetGridEditing(Grid);
        // May throw Abort from the beforeInsert hook; the handler below then puts the grid back to
        // row selection.
        list.append();
        Grid->setFocus();
        const int column = m_model->columnOf(list.findField(QStringLiteral("NAME_SCLAD")));
        Grid->setCurrentIndex(m_model->index(list.currentRow(), column));
        // Opens the cell editor directly, so the user can type the name without another click.
        Grid->QAbstractItemView::edit(Grid->currentIndex());
    } catch (const mrl::Abort &) {
        SetGridRowSelect(Grid);
    }
}

// One button does two jobs: on a row at rest it starts the editing of the name, and on a row being
// edited it saves.
void TFormSclad::BtnEditClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    if (!list.isEditing()) {
        if (list.isEmpty())
            return;
        SetGridEditing(Grid);
        list.edit();
        const int column = m_model->columnOf(list.findField(QStringLiteral("NAME_SCLAD")));
        Grid->setCurrentIndex(m_model->index(list.currentRow(), column));
        Grid->QAbstractItemView::edit(Grid->currentIndex());
        return;
    }
    // The text being typed reaches the record before it is posted.
    Grid->setCurrentIndex(Grid->currentIndex());
    try {
        // Passes through BeforePost(). A refusal there ends in the Abort handler and goes on to
        // row selection, while a database error returns early and leaves the grid in editing mode.
        list.post();
        // Keeps the grid from following the close and reopen inside RefreshList().
        const mrl::data::DisabledControls off(list);
        m_module.RefreshList();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    SetGridRowSelect(Grid);
    Grid->setFocus();
}

void TFormSclad::BtnDeleteClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    const mrl::data::Field &idField = list.fieldByName(QStringLiteral("ID_SCLAD"));
    if (list.isEmpty() || idField.isNull())
        return;
    if (!rightAllowed(QStringLiteral("FormSclad-BtnDel"))) {
        ShowError(QStringLiteral("Вам недоступна эта функция"));
        return;
    }
    // The number and name are copied now, for the questions below and for the procedure call.
    const int id = idField.asInteger();
    const QString name = list.fieldByName(QStringLiteral("NAME_SCLAD")).asString();
    if (MessageDlg(QStringLiteral("ВЫ ХОТИТЕ УДАЛИТЬ СКЛАД N%1  %2 . Помните, что в клиент-серверной версии  программы "
                                  "ИНФОРМАЦИЯ ИЗ УДАЛЕННОГО СКЛАДА БУДЕТ НЕВОССТАНОВИМО ПОТЕРЯНА !!! ")
                       .arg(id)
                       .arg(name),
                   TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    SetScreenCursorMode(0);
    bool inDocs = false;
    bool inPayments = false;
    TestMultiWarehouseDocs(id, inDocs, inPayments);
    SetScreenCursorMode(1);
    // A warehouse that shares documents or payments with another one cannot be deleted; the user
    // is offered a look at those documents instead.
    if (inDocs || inPayments) {
        const QString text = QStringLiteral(
            "СКЛАД  N%1  \"%2\" УДАЛИТЬ НЕЛЬЗЯ! Так как в нем есть товары проходящие по многоскладским "
            "документам.Отредактируйте эти документы так чтобы, либо эти документы целиком принадлежали удаляемому "
            "складу  или не имели товаров из удаляемого складу. Хотите просмотреть эти документы ?")
                                 .arg(id)
                                 .arg(name);
        // When the hook returns true this dialog closes as rejected, so no warehouse choice is
        // made.
        if (MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
            && SessionHooks().showMultiWarehouseDocs && SessionHooks().showMultiWarehouseDocs(id))
            reject();
        return;
    }
    // The data set refuses row deletion, so the procedure removes the warehouse and the list is
    // then read again.
    mrl::db::callProcedure(pooled(), QStringLiteral("B_DELETE_SCLAD"), {{"ID_SCLAD", id}});
    ShowInfo(QStringLiteral("СКЛАД  УДАЛЕН "));
    m_module.RefreshList();
}

void TFormSclad::BtnMatOtvClick()
{
    DataSet &list = m_module.sp_ListSclad1();
    const mrl::data::Field &idField = list.fieldByName(QStringLiteral("ID_SCLAD"));
    if (list.isEmpty() || idField.isNull()) {
        ShowError(QStringLiteral("Выберите склад"));
        return;
    }
    const int id = idField.asInteger();
    mrl::db::Query read(pooled(), QStringLiteral("SELECT C_1 FROM SCLAD_R WHERE ID_SCLAD = :id"));
    read.bind(QStringLiteral("id"), id);
    read.exec();
    if (!read.next()) {
        ShowError(QStringLiteral("Склад не найден "));
        return;
    }
    const QString old = read.value(0).toString();
    // The query is finished before the input box opens, so its result is not held while the user
    // thinks.
    read.finish();
    QString answer = old;
    if (!InputQuery(QStringLiteral("Материально ответственный "),
                    QStringLiteral("Материально ответственный за склад N%1 %2:")
                        .arg(id)
                        .arg(list.fieldByName(QStringLiteral("NAME_SCLAD")).asString()),
                    answer))
        return;
    // An emptied answer, or one that differs only in letter case, writes nothing, so this button
    // cannot clear the stored value.
    if (answer.isEmpty() || answer.compare(old, Qt::CaseInsensitive) == 0)
        return;
    pooled().exec(QStringLiteral("UPDATE SCLAD_R SET C_1 = :keeper WHERE ID_SCLAD = :id"),
                  {{"keeper", answer}, {"id", id}});
}

void TFormSclad::BtnFindClick()
{
    const QString text = SearchBox->currentText();
    if (text.isEmpty())
        return;
    // New search texts go to the top of the history; a text already there keeps its place.
    if (SearchBox->findText(text) < 0)
        SearchBox->insertItem(0, text);
    SearchBox->setEditText(text);
    DataSet &list = m_module.sp_ListSclad1();
    const int nameSlot = list.fieldByName(QStringLiteral("NAME_SCLAD")).slot();
    for (int row = 0; row < list.rowCount(); ++row) {
        // Matches the start of the name without regard to case: "ск" finds "Склад 2" but not
        // "Главный склад". The search begins at the first row each time, so repeating it stops at
        // the same warehouse.
        if (list.rowValue(row, nameSlot).toString().startsWith(text, Qt::CaseInsensitive)) {
            list.setCurrentRow(row);
            Grid->setFocus();
            return;
        }
    }
}

// Brings the title, the module's filter and the list in line with GroupFilterOn. Call it after any
// change of the group fields, since they have no effect by themselves.
void TFormSclad::applyGroupFilter()
{
    setWindowTitle(GroupFilterOn && !GroupNames.isEmpty()
                       ? QStringLiteral("Выбор складов,Группа -") + GroupNames.join(u',')
                       : kCaption);
    m_module.GroupIds = GroupFilterOn ? GroupIds : QStringList();
    m_module.GroupNames = GroupFilterOn ? GroupNames : QStringList();
    const mrl::data::DisabledControls off(m_module.sp_ListSclad1());
    m_module.LoadWarehouseList();
}

void TFormSclad::BtnGroupsClick()
{
    // The old filter is dropped before the groups are offered, so cancelling that choice leaves
    // the full list.
    GroupFilterOn = false;
    GroupId = -1;
    GroupIds.clear();
    GroupNames.clear();
    m_module.ClearGroupFilter();
    if (SessionHooks().chooseGroups && SessionHooks().chooseGroups(GroupId, GroupIds, GroupNames))
        GroupFilterOn = true;
    applyGroupFilter();
}

void TFormSclad::BtnNoFilterClick()
{
    // The group fields of the form keep their values; applyGroupFilter() passes empty lists to the
    // module while the switch is off.
    GroupFilterOn = false;
    applyGroupFilter();
}

void TFormSclad::BtnVidClick()
{
    if (SessionHooks().checkFunctionAllowed && !SessionHooks().checkFunctionAllowed(QStringLiteral("FormSclad-BtnVid")))
        return;
    DataSet &list = m_module.sp_ListSclad1();
    if (list.isEmpty() || list.fieldByName(QStringLiteral("ID_SCLAD")).isNull() || !SessionHooks().chooseKind)
        return;
    bool isNull = true;
    QString text;
    m_module.GetScladKind(isNull, text);
    // A warehouse without a kind starts the choice at 0.
    double kind = isNull ? 0.0 : text.trimmed().toDouble();
    bool remove = false;
    if (!SessionHooks().chooseKind(kind, remove))
        return;
    // Removing the kind stores NULL, which GetScladKind() tells apart from a kind of 0.
    if (remove)
        m_module.ClearScladKind();
    else
        m_module.SetScladKind(kind);
    m_module.RefreshList();
    Grid->setFocus();
}

// Brings the title and the stored server version in line with the database now in use.
void TFormSclad::finishSwitch()
{
    setWindowTitle(SwitchedCaption());
    QString version;
    m_module.GetServerVersionText(version);
    Config().SetServerVersion(version);
    Grid->setFocus();
}

void TFormSclad::BtnServerClick()
{
    TDbLoginParams chosen;
    try {
        if (!ChooseServerDatabase(MainDatabaseParams(), chosen)) {
            finishSwitch();
            return;
        }
    } catch (const mrl::Abort &) {
        return;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    // The new server and database become the start-up ones only in profile mode, with the setting
    // on and the user's consent; otherwise the switch holds for this run.
    if (IsProfileMode() && ProgramSettings().fixnewbase
        && MessageDlg(QStringLiteral("Зафиксировать переход?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
        try {
            mrl::IniFile ini(GetMainIniPath());
            ini.writeString(QStringLiteral("server"), QStringLiteral("server name"), chosen.server);
            ini.writeString(QStringLiteral("server"), QStringLiteral("database main"), chosen.database);
        } catch (const mrl::Error &) {
            // Not kept for the next start; this run goes on all the same.
        }
    }
    SwitchSession(m_module, chosen, TSwitchKind::Database);
    finishSwitch();
}

void TFormSclad::BtnUserClick()
{
    // Starts from the current connection, so server and database stay the same and only the user
    // and password are asked for.
    TDbLoginParams login = MainDatabaseParams();
    if (!ShowLoginDialog(login.user, login.password, false))
        return;
    SwitchSession(m_module, login, TSwitchKind::User);
    finishSwitch();
}

void TFormSclad::GridKeyPress(const QString &text)
{
    QString typed;
    for (const QChar c : text) {
        // The range runs from А to я. With digits, Latin letters and the underscore it makes up
        // what is kept: "Б-12" adds "Б12".
        const bool cyrillic = c >= QChar(0x0410) && c <= QChar(0x044F);
        if (c.isDigit() || (c.isLetter() && c.unicode() < 128) || c == u'_' || cyrillic)
            typed += c;
    }
    if (!typed.isEmpty())
        SearchBox->setEditText(SearchBox->currentText() + typed);
}

bool TFormSclad::eventFilter(QObject *watched, QEvent *event)
{
    // While a row is being edited the keys are left to the grid, so typing a name neither confirms
    // the dialog nor fills the search box.
    if (watched == Grid && event->type() == QEvent::KeyPress
        && !m_module.sp_ListSclad1().isEditing()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BtnOkClick();
            return true;
        }
        // Arrow and function keys carry no printable text and so still reach the grid; printable
        // ones end here even when GridKeyPress() keeps none of them.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            GridKeyPress(key->text());
            return true;
        }
    }
    return TMarelSaveDialog::eventFilter(watched, event);
}

// ---- the choices -----------------------------------------------------------------

namespace {
// The data module lives for one choice, whatever way it ends.
struct TScladModuleScope {
    // Declared before the form in both choices, so it is destroyed after it; the form's destructor
    // still uses the module's data set.
    std::unique_ptr<Tdm_Sclad> module = std::make_unique<Tdm_Sclad>();
};
} // namespace

bool ChooseWarehousesAtLogin()
{
    TScladModuleScope scope;
    Tdm_Sclad &module = *scope.module;
    module.RunServerChecks();
    // Must follow RunServerChecks(), whose LoadWarehouseList() reads the current user's identity.
    Config().userName = CurrentUser().dbUserName;
    TFormSclad form(module);
    // During login the dialog only serves to choose; warehouses are added, renamed and deleted in
    // the later use of it.
    form.SetEditButtons(false);
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    TConfigType &config = Config();
    // Config() takes the choice only after the dialog is accepted, so a cancelled login leaves the
    // earlier values.
    config.warehouseIds = form.ChosenIds;
    config.warehouseNames = form.ChosenNames;
    config.allWarehouses = form.AllChosen;
    config.currentWarehouseIndex = 0;
    // Called last, so the hook already finds the chosen warehouses in Config().
    if (SessionHooks().afterWarehouseChoice)
        SessionHooks().afterWarehouseChoice();
    return true;
}

// The choice outside login: no server checks, and the result goes to the caller's arguments
// instead of Config(). On cancel the arguments keep their values.
bool ChooseWarehouses(QStringList &ids, QStringList &names, bool &allChosen)
{
    TScladModuleScope scope;
    scope.module->LoadWarehouseList();
    TFormSclad form(*scope.module);
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    ids = form.ChosenIds;
    names = form.ChosenNames;
    allChosen = form.AllChosen;
    return true;
}

void UpdateFunctionTree()
{
    try {
        mrl::db::Database db = pooled();
        // Only an administrator may write the rights tables.
        if (TRightsModel(db).IsAdministrator())
            FillProgramFunctionTree(db);
    } catch (const mrl::Error &e) {
        // The session opens anyway; the rights editor lacks the new functions.
        ShowError(e.message());
    }
}

// Opens the session step by step. A cancelled login, local tables that do not open or a cancelled
// warehouse choice end it with false, and the later steps are not run.
bool OpenSession(TForm512 &form)
{
    if (!LoginUser(IsProfileMode()))
        return false;
    // A moved client folder has to be dealt with before the local tables are opened from it.
    ProcessMovedClientFolder(&MoveLocalTables);
    if (!OpenLocalPdx(*ConnectModule(), Config().clientFolder))
        return false;
    CheckLocalTables(QString::fromLatin1(ClientLocalAlias), 2);
    GetDataModuleMain();
    UpdateFunctionTree();
    if (SessionHooks().loadSecurVisibleMode)
        SessionHooks().loadSecurVisibleMode(0);
    if (!ChooseWarehousesAtLogin())
        return false;
    // Lines staged by saves that never finished (a workstation stopped in
    // between) are of no use to anyone a day later.
    try {
        // A failed purge is only logged, since the session can work without it.
        mrl::db::callProcedure(GetFreeDatabase(), QStringLiteral("MRL_PURGE_STAGING"), {});
    } catch (const mrl::Error &e) {
        qWarning("staging purge: %s", qPrintable(e.message()));
    }
    // Comes last, when the user and the warehouses are already stored in Config().
    form.UpdateSessionInfo();
    return true;
}

} // namespace tvrx
