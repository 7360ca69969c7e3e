/*
 * Picks a Word template for a CRM record, fills it, and lets users maintain the list of templates.
 * Printing a contract opens its queries and hands them to the general print routine, which
 * resolves a template name, asking the user when a choice is needed, and then fills the template.
 * The configuration window edits CRM_PRINT_FORM through one dataset shared by its grid, toolbar
 * and filter. Row saves and deletes pass through post hooks rather than straight to the table, and
 * a filter change posts any pending edit before reopening the query.
 */
#include "crm/printing/PrintFormWindows.h"

#include "crm/printing/model/PrintQueries.h"
#include "clientui/HelpTopics.h"
#include "crm/printing/model/WordTemplate.h"

#include "client/CrmRoutines.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace crm {

namespace {

// Wraps a handler so that mrl exceptions stop here instead of travelling into Qt's event loop,
// which does not support exceptions thrown from slots. Abort ends the action silently, while an
// Error is shown to the user. The result takes no arguments, and Qt accepts that even for signals
// that carry some.
template <typename Work>
auto guarded(Work work)
{
    return [work] {
        try {
            work();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message());
        }
    };
}

} // namespace

// Returns an index into rows, or -1 when the dialog is dismissed or the list is empty. The rows
// are copied into an in-memory dataset, so nothing done here reaches the database.
int ChoosePrintForm(const QList<TPrintFormRow> &rows, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fGetNamePrintForm"));
    dialog.setWindowTitle(QStringLiteral("Выберите форму печати"));
    auto provider = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {QStringLiteral("PF_DESCR"), mrl::data::FieldType::String, 255},
        {QStringLiteral("PF_FILE_NAME"), mrl::data::FieldType::String, 255}});
    // Rows are added in list order because the dataset's row number is returned as the index:
    // choosing the third line gives 2, which must mean rows[2].
    for (const TPrintFormRow &r : rows)
        provider->addRow({r.descr, r.file});
    mrl::data::DataSet data;
    data.setProvider(provider);
    data.setReadOnly(true);
    data.open();
    data.fieldByName(QStringLiteral("PF_DESCR")).setDisplayLabel(QStringLiteral("Описание"));
    data.fieldByName(QStringLiteral("PF_DESCR")).setDisplayWidth(40);
    data.fieldByName(QStringLiteral("PF_FILE_NAME")).setDisplayLabel(QStringLiteral("Имя файла"));
    data.fieldByName(QStringLiteral("PF_FILE_NAME")).setDisplayWidth(25);
    auto *grid = new mrl::ui::DataGrid;
    grid->setDataSet(&data);
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *choose = new QPushButton(QStringLiteral("Выбрать"));
    choose->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    dialog.resize(520, 260);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || data.isEmpty())
        return -1;
    return data.currentRow();
}

// Returns true once the template has been processed, even if it produced messages; false means
// that no form was obtained, the operation was aborted, or an error was already shown. Callers
// therefore need not report the failure again. The datasets in ds are borrowed and must stay open
// until the call returns.
bool PrintCrmRecord(TCrmSession &session, TPrintFormKind kind, const TDsArray &ds, QWidget *parent, const QString &ownOrg)
{
    try {
        TPrintFormUi ui;
        ui.inform = [](const QString &m) { tvrx::ShowInfo(m); };
        ui.choose = [parent](const QList<TPrintFormRow> &rows) { return ChoosePrintForm(rows, parent); };
        QString file;
        if (!GetPrintFormFile(session.Db(), kind, ui, file))
            return false;
        TWordPrintResult result;
        // The filling step is kept in a lambda so that the same code can run directly or under
        // another organization. It captures locals by reference, so it must finish before this
        // block ends; result is read right after.
        const auto fill = [&] { result = PrintWordTemplate(tvrx::GetTemplatesDir() + file, ds, PrintSourcesOf(session)); };
        if (ownOrg.isEmpty())
            fill();
        else
            WithCurrentOrganization(session, ownOrg, fill);
        // Messages are shown after the fill has finished, so no dialog opens while the other
        // organization is in effect.
        for (const QString &m : result.messages)
            tvrx::ShowInfo(m);
        return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

// Prints one contract with its partner's data. The catch here deals with failures in opening the
// queries; mrl errors raised during printing are already reported inside PrintCrmRecord, so the
// user does not see them twice.
bool PrintContractRecord(TCrmSession &session, int contractId, QWidget *parent)
{
    try {
        mrl::db::Database db = session.Db();
        const QString id = QString::number(contractId);
        auto contract = OpenContractQuery(db, id);
        // A contract that is not found gives an empty ownOrg, and PrintCrmRecord then fills the
        // template without switching organization.
        const QString ownOrg = contract->isEmpty() ? QString() : contract->fieldByName(QStringLiteral("DG_MYORG_N_USER")).asString();
        auto organization = OpenOrganizPrintQuery(session, GetContractPartner(db, id));
        // Only raw pointers are passed on; the local owners keep both datasets alive for the whole
        // call.
        return PrintCrmRecord(session, TPrintFormKind::Contract, {organization.get(), contract.get()}, parent, ownOrg);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

TfPrintFormConfig::TfPrintFormConfig(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("fPrintFormConfig"));
    setWindowTitle(QStringLiteral("Настройка печатных форм"));
    // The window destroys itself on close, so it has to be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_type = new QComboBox;
    m_type->addItems(PrintFormTypeFilter());
    m_data = new mrl::data::SqlDataSet(session.Db(), QString(), this);
    // Every insert, edit and delete posted through m_data ends up in these hooks. Insert and
    // modify share saveRow, while delete uses the old PF_ID, the value that identifies the stored
    // row.
    auto hooks = std::make_shared<mrl::data::PostHooks>();
    hooks->onInsert = [this](mrl::data::RowUpdate &u) { saveRow(u); };
    hooks->onModify = [this](mrl::data::RowUpdate &u) { saveRow(u); };
    hooks->onDelete = [this](mrl::data::RowUpdate &u) { DeletePrintForm(m_session.Db(), u.oldValue(QStringLiteral("PF_ID")).toInt()); };
    m_data->setPostStrategy(hooks);
    m_data->hooks.afterInsert = [this](mrl::data::DataSet &ds) {
        // Index 0 stands for no filter, so only a later entry supplies a type for the new row.
        // With the third entry selected, for example, the row starts with that entry's text as its
        // type.
        if (m_type->currentIndex() > 0)
            ds.fieldByName(QStringLiteral("PF_TYPE_DOCUM")).setValue(m_type->currentText());
        ds.fieldByName(QStringLiteral("PF_CURRENT")).setValue(false);
    };
    m_grid = new mrl::ui::DataGrid;
    m_grid->setDataSet(m_data);
    m_grid->dataModel()->setPostOnEdit(false);
    m_grid->setSaveOnExit(true);
    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &m) { tvrx::ShowInfo(m); });

    auto *toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction(QStringLiteral("Добавить"), this, guarded([this] { AddForm(); }));
    toolbar->addAction(QStringLiteral("Правка"), this, guarded([this] {
        if (!m_data->isEmpty())
            m_data->edit();
    }));
    toolbar->addAction(QStringLiteral("Удалить"), this, guarded([this] { DeleteCurrent(); }));
    toolbar->addAction(QStringLiteral("Сохранить"), this, guarded([this] {
        if (m_data->isEditing())
            m_data->post();
    }));
    toolbar->addAction(QStringLiteral("Файл формы ..."), this, guarded([this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите форму печати"), tvrx::GetTemplatesDir(),
                                                          QStringLiteral("Файл формы печати (*.docx *.dotx)"));
        if (!path.isEmpty())
            SetFileName(path);
    }));
    toolbar->addAction(QStringLiteral("Активная"), this, guarded([this] { MakeCurrentActive(); }))
        ->setToolTip(QStringLiteral("Сделать форму активной"));
    toolbar->addAction(QStringLiteral("Форма"), this, guarded([this] { OpenCurrentTemplate(); }))
        ->setToolTip(QStringLiteral("Коррекция формы печати"));
    toolbar->addAction(QStringLiteral("В Excel"), this, guarded([this] { ToExcel(); }))->setToolTip(QStringLiteral("Передать в эксель"));
    tvrx::AddHelpAction(toolbar, this, 3000);
    toolbar->addAction(QStringLiteral("Выход"), this, [this] { close(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Обновление всех отобранных печатных форм"), this, guarded([this] {
            const QString report = CheckListedTemplates();
            if (!report.isEmpty())
                tvrx::ShowInfo(report);
        }));
        menu.exec(m_grid->viewport()->mapToGlobal(at));
    });

    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Тип документа")));
    filter->addWidget(m_type, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
    // Connected only after the list was filled, so adding the items does not trigger a Reload. The
    // first load is the explicit call below, which runs outside guarded and lets its errors reach
    // whoever creates the window.
    connect(m_type, &QComboBox::currentIndexChanged, this, guarded([this] { Reload(); }));
    resize(640, 400);
    Reload();
}

// Validates and stores one row for both insert and modify. Throwing from here makes the post fail,
// and the message reaches the user through the guarded handler or the grid's editFailed signal.
void TfPrintFormConfig::saveRow(mrl::data::RowUpdate &u)
{
    TPrintFormRow row;
    row.id = u.oldValue(QStringLiteral("PF_ID")).toInt();
    row.descr = u.newValue(QStringLiteral("PF_DESCR")).toString();
    row.file = u.newValue(QStringLiteral("PF_FILE_NAME")).toString().trimmed();
    row.current = u.newValue(QStringLiteral("PF_CURRENT")).toBool();
    // A blank file name is let through to SavePrintForm, so a row can be saved before its file is
    // chosen; a non-blank name must pass the check.
    if (const QString why = PrintFormFileRefusal(row.file); !why.isEmpty() && !row.file.isEmpty())
        throw mrl::Error(why);
    const int id = SavePrintForm(m_session.Db(), tvrx::GetTemplatesDir(), row, u.newValue(QStringLiteral("PF_TYPE_DOCUM")).toString());
    // The id and the trimmed name are written back so that the row in memory matches what was
    // saved. MakeCurrentActive relies on this id for a row that has just been added.
    u.setNewValue(QStringLiteral("PF_ID"), id);
    u.setNewValue(QStringLiteral("PF_FILE_NAME"), row.file);
}

// Rebuilds the query for the selected type. A pending edit is posted first, because closing the
// dataset would lose it; if that post throws, the old rows stay open.
void TfPrintFormConfig::Reload()
{
    if (m_data->isEditing())
        m_data->post();
    m_data->close();
    // Both 0 and -1 (nothing selected) mean all types. Index 2, say, adds the WHERE clause and
    // binds the entry's text as :type.
    const bool all = m_type->currentIndex() <= 0;
    m_data->setSql(QStringLiteral("SELECT * FROM CRM_PRINT_FORM") + (all ? QString() : QStringLiteral(" WHERE PF_TYPE_DOCUM = :type"))
                   + QStringLiteral(" ORDER BY PF_TYPE_DOCUM, PF_DESCR"));
    // Parameters from the previous filter are dropped, since the unfiltered query has no :type to
    // bind.
    m_data->clearParams();
    if (!all)
        m_data->setParam(QStringLiteral("type"), m_type->currentText());
    m_data->open();
    // Field settings are applied again after each open. PF_ID is hidden and not required because a
    // new row has no id until saveRow supplies one.
    m_data->fieldByName(QStringLiteral("PF_ID")).setVisible(false);
    m_data->fieldByName(QStringLiteral("PF_ID")).setRequired(false);
    for (const char *c : {"PF_TYPE_DOCUM", "PF_DESCR", "PF_FILE_NAME", "PF_CURRENT"}) {
        mrl::data::Field &f = m_data->fieldByName(QLatin1String(c));
        f.setDisplayLabel(PrintFormColumnLabel(QLatin1String(c)));
        f.setRequired(false); // the server's refusals give the messages
    }
    m_data->fieldByName(QStringLiteral("PF_DESCR")).setDisplayWidth(35);
    m_data->fieldByName(QStringLiteral("PF_FILE_NAME")).setDisplayWidth(22);
    m_data->fieldByName(QStringLiteral("PF_TYPE_DOCUM")).setDisplayWidth(18);
}

// Selecting a different entry fires currentIndexChanged and so reloads the list. Text that matches
// no entry leaves the current filter as it was.
void TfPrintFormConfig::SetTypeFilter(const QString &type) { m_type->setCurrentText(type); }

void TfPrintFormConfig::AddForm()
{
    m_data->append();
    m_grid->setFocus();
}

void TfPrintFormConfig::DeleteCurrent()
{
    if (m_data->isEmpty())
        return;
    // Any answer other than Ok, including dismissing the question, keeps the row.
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    m_data->deleteRecord();
}

// Puts the chosen file into the current row, starting a new row if the list is empty. The change
// stays pending until the row is posted.
void TfPrintFormConfig::SetFileName(const QString &path)
{
    // A row already being edited or inserted is used as it is, which keeps the values typed so
    // far.
    if (m_data->state() == mrl::data::DataSetState::Browse) {
        if (m_data->isEmpty())
            m_data->append();
        else
            m_data->edit();
    }
    // Only the name is kept: "/tmp/act.docx" is stored as "act.docx". Printing and opening later
    // look for it in the templates directory, wherever it was picked.
    m_data->fieldByName(QStringLiteral("PF_FILE_NAME")).setValue(QFileInfo(path).fileName());
}

void TfPrintFormConfig::MakeCurrentActive()
{
    if (m_data->isEmpty())
        return;
    // Posting comes before reading PF_ID, because a newly added row gets its id only in saveRow.
    if (m_data->isEditing())
        m_data->post();
    if (m_data->fieldByName(QStringLiteral("PF_CURRENT")).value().toBool())
        return;
    const int id = m_data->fieldByName(QStringLiteral("PF_ID")).value().toInt();
    MakePrintFormCurrent(m_session.Db(), id);
    // The reload refreshes the flags of all listed rows but loses the cursor position, hence the
    // id saved beforehand and the locate afterwards.
    Reload();
    m_data->locate(QStringLiteral("PF_ID"), id);
}

void TfPrintFormConfig::OpenCurrentTemplate()
{
    if (m_data->isEmpty())
        return;
    const QString name = m_data->fieldByName(QStringLiteral("PF_FILE_NAME")).asString();
    // Unlike saveRow, this makes no exception for a blank name, so the refusal is shown if the
    // check rejects it.
    if (const QString why = PrintFormFileRefusal(name); !why.isEmpty())
        throw mrl::Error(why);
    // The name is appended with no separator, so GetTemplatesDir() has to end with one.
    const QString path = tvrx::GetTemplatesDir() + name;
    if (!QFileInfo::exists(path))
        throw mrl::Error(QStringLiteral("Не могу найти файл \"%1\".").arg(path));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Posts the pending edit first so that the exported rows include it.
QString TfPrintFormConfig::ToExcel()
{
    if (m_data->isEditing())
        m_data->post();
    return tvrx::ExportDataSetToExcel(windowTitle(), {}, tvrx::ExportSource(m_grid));
}

// Checks the template of each row passing the current filter and returns a report. The result is
// empty only when the list has no rows; otherwise there is text even if no problem was found.
QString TfPrintFormConfig::CheckListedTemplates()
{
    if (m_data->isEmpty())
        return {};
    QStringList lines;
    // The scan moves the shared cursor, so controls are disabled to keep the grid from following
    // it, and the user's row is restored before they are enabled again.
    m_data->disableControls();
    const int keep = m_data->currentRow();
    for (m_data->first(); !m_data->eof(); m_data->next()) {
        const QString name = m_data->fieldByName(QStringLiteral("PF_FILE_NAME")).asString();
        QStringList found;
        // Errors are caught per row, so one unreadable template becomes a line in the report and
        // the remaining ones are still checked.
        try {
            if (const QString why = PrintFormFileRefusal(name); !why.isEmpty())
                found << why;
            else
                found = CheckWordTemplate(tvrx::GetTemplatesDir() + name);
        } catch (const mrl::Error &e) {
            found << e.message();
        }
        // Each form with findings gives one block: its name and a colon, then every finding on its
        // own line indented by two spaces.
        if (!found.isEmpty())
            lines << name + QStringLiteral(":\n  ") + found.join(QStringLiteral("\n  "));
    }
    m_data->setCurrentRow(keep);
    m_data->enableControls();
    return lines.isEmpty() ? QStringLiteral("Во всех отобранных печатных формах все закладки и функции известны программе.")
                           : QStringLiteral("В отобранных печатных формах есть то, что программа не заполнит:\n") + lines.join(u'\n');
}

} // namespace crm
