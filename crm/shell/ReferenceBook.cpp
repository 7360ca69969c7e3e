/*
 * Shows reference tables in modal dialogs where rows are edited, searched, exported and picked.
 * One dialog handles a single table, the other a list of groups with the subgroups of the current
 * group. Grid edits go to a dataset, whose hooks pass the checks and writes to an editor object;
 * that editor is rebuilt whenever the upper-case box is toggled. The free functions at the end of
 * each half open a dialog, wait for it and hand back the chosen value. Both dialogs keep the
 * upper-case choice under the same stored setting.
 */
#include "crm/shell/ReferenceBook.h"

#include "crm/shell/CrmMainWindow.h"
#include "clientui/HelpTopics.h"

#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

namespace {

const QString kBookSection = QStringLiteral("TfSpravochnik");

} // namespace

// One of book and special must be set, as the caption is read from special whenever book is null;
// if both are given, book wins. The pointers are kept, not the descriptions, so these must outlive
// the window. Reopen() comes last because it loads the rows through the dataset, hooks and grid
// prepared before it.
TfSpravochnik::TfSpravochnik(TCrmSession &session, const TCrmBook *book, const TCrmSpecialBook *special, QWidget *parent)
    : QDialog(parent), m_session(session), m_book(book), m_special(special)
{
    setObjectName(QStringLiteral("fSpravochnik"));
    tvrx::InstallHelpKey(this, 9000);
    setWindowTitle(book ? book->caption : special->caption);
    m_upper = new QCheckBox(QStringLiteral("Переводить в верхний регистр"));
    m_upper->setChecked(tvrx::TIniStorage(session.Store(), kBookSection).ReadBool(QStringLiteral("bUpper"), true));
    m_search = new QLineEdit;
    m_search->setMaxLength(20);
    m_search->setToolTip(QStringLiteral("Поиск по фрагменту названия"));
    m_where = new QComboBox;
    m_where->addItems({QStringLiteral("в начале"), QStringLiteral("везде")});
    // The search runs again on each change of the text and also when the place to look is
    // switched, so no search button is needed.
    connect(m_search, &QLineEdit::textChanged, this, &TfSpravochnik::Search);
    connect(m_where, &QComboBox::currentIndexChanged, this, &TfSpravochnik::Search);

    m_data = new mrl::data::SqlDataSet(session.Db(), QString(), this);
    m_grid = new mrl::ui::DataGrid;
    m_grid->setDataSet(m_data);
    // A row is saved whole ("Сохранить", "Выбор", moving off it or leaving
    // the grid): a book of several required columns cannot be written a
    // cell at a time.
    m_grid->dataModel()->setPostOnEdit(false);
    m_grid->setSaveOnExit(true);
    // The editor receives the state of the box as a plain value, so a toggle has to build a new
    // one. The write hooks reach it through m_editor at the moment of the write and therefore use
    // the new editor without being set again.
    const auto makeEditor = [this] {
        m_editor = m_book ? std::make_unique<TCrmBookEditor>(m_session.Db(), *m_book, m_session.Rights(), m_upper->isChecked())
                          : std::make_unique<TCrmBookEditor>(m_session.Db(), *m_special, m_session.Rights(), m_upper->isChecked());
    };
    makeEditor();
    connect(m_upper, &QCheckBox::toggled, this, makeEditor);
    hookWrites();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Поиск")));
    top->addWidget(m_search, 1);
    top->addWidget(new QLabel(QStringLiteral("где искать?")));
    top->addWidget(m_where);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &caption, auto slot) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // Wraps a button's work so that no exception leaves the slot, which Qt does not support. An
    // Abort ends the work silently, while an Error is shown as a message; in both cases the window
    // stays open and the steps after the throw are skipped.
    const auto guarded = [this](auto work) {
        return [this, work] {
            try {
                work();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                tvrx::ShowInfo(e.message());
            }
        };
    };
    QPushButton *add = button(QStringLiteral("Новая"), guarded([this] {
               m_data->append();
               // Typing goes straight into the new value.
               m_grid->setFocus();
               const QModelIndex cell = m_grid->model()->index(m_data->currentRow(), 0);
               m_grid->setCurrentIndex(cell);
               // The cast makes the compiler look up edit() in QAbstractItemView, where the form
               // taking only an index is public.
               static_cast<QAbstractItemView *>(m_grid)->edit(cell);
           }));
    QPushButton *remove = button(QStringLiteral("Удалить"), guarded([this] {
        if (!m_data->isEmpty())
            m_data->deleteRecord();
    }));
    QPushButton *save = button(QStringLiteral("Сохранить"), guarded([this] {
        if (m_data->isEditing())
            m_data->post();
    }));
    m_change = button(QStringLiteral("Изменить"), guarded([this] { ChangeValue(); }));
    // Only the table of contract types allows this change. For a special book the pointer is null,
    // so the button is off there too.
    m_change->setEnabled(book && book->table == QLatin1String("CRM_SPR_TYPE_DOGOVORA"));
    m_excel = button(QStringLiteral("В Excel"), guarded([this] { ToExcel(); }));
    m_toOrganization = button(QStringLiteral("К организации"), guarded([this] { ToOrganization(); }));
    const bool machinery = special && IsMachineryBook(*special);
    m_toOrganization->setVisible(machinery);
    // The machinery is the warehouse programs' directory: listed here, kept there.
    if (machinery) {
        // Only the writing is closed: search, export and choice still work. "Изменить" needs no
        // line here, as it is already disabled for every special book.
        m_data->setReadOnly(true);
        m_grid->setReadOnly(true);
        for (QPushButton *b : {add, remove, save})
            b->setEnabled(false);
    }
    // A row being edited is posted before the window closes, so the caller reads the saved value.
    // If the post throws, accept() is not reached and the user can correct the row.
    button(QStringLiteral("Выбор"), guarded([this] {
               if (m_data->isEditing())
                   m_data->post();
               accept();
           }))->setDefault(true);
    button(QStringLiteral("Закрыть"), [this] { reject(); });
    // A double click counts as a choice only when no row is being edited; otherwise the window
    // would close over unsaved typing.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_data->isEditing())
            accept();
    });
    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &m) { tvrx::ShowInfo(m); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_upper);
    layout->addLayout(buttons);
    // A special book brings its own width. An ordinary one gets 400 when it has a code column to
    // show and 360 when it has not.
    resize(special ? special->width : (book && !book->code.isEmpty() ? 400 : 360), 480);
    Reopen();
}

// The box is stored however the window was closed, "Закрыть" included. The session's store must
// still exist at this point.
TfSpravochnik::~TfSpravochnik()
{
    tvrx::TIniStorage(m_session.Store(), kBookSection).WriteBool(QStringLiteral("bUpper"), m_upper->isChecked());
}

// This column plays three parts: the search looks in it, CurrentValue() returns it, and its old
// content is the key for updates and deletions.
QString TfSpravochnik::valueColumn() const
{
    return m_book ? m_book->value : m_special->search;
}

// Connects the dataset to the editor. The results of the Check calls are not read, so a refusal
// can reach the dataset only as an exception. The lambdas look up m_editor on each call, which is
// why hooking once is enough.
void TfSpravochnik::hookWrites()
{
    m_data->hooks.beforeInsert = [this](mrl::data::DataSet &) { m_editor->CheckInsert(); };
    m_data->hooks.beforeEdit = [this](mrl::data::DataSet &) { m_editor->CheckEdit(); };
    m_data->hooks.beforeDelete = [this](mrl::data::DataSet &) { m_editor->CheckDelete(); };
    auto hooks = std::make_shared<mrl::data::PostHooks>();
    // Collects the new values of the editor's columns. The map takes each value as typed, before
    // the row gets its cleaned text, so the editor receives the raw input. Null values are left
    // null instead of becoming empty strings.
    const auto values = [this](mrl::data::RowUpdate &u) {
        QVariantMap v;
        for (const QString &c : m_editor->Columns()) {
            v.insert(c, u.newValue(c));
            // The row shows what is stored.
            if (m_editor->IsText(c) && !u.newValue(c).isNull())
                u.setNewValue(c, m_editor->Clean(u.newValue(c).toString()));
        }
        return v;
    };
    hooks->onInsert = [this, values](mrl::data::RowUpdate &u) { m_editor->Insert(values(u)); };
    // The row is found by its old value, since the value itself may be what was edited: changing
    // "A" to "B" calls Update with "A" as the key and "B" in the map.
    hooks->onModify = [this, values](mrl::data::RowUpdate &u) {
        m_editor->Update(u.oldValue(valueColumn()).toString(), values(u));
    };
    hooks->onDelete = [this](mrl::data::RowUpdate &u) { m_editor->Delete(u.oldValue(valueColumn()).toString()); };
    m_data->setPostStrategy(hooks);
}

// Loads the rows afresh. The order matters: the dataset is closed before its SQL is replaced, and
// labels, widths and positions are set after open(), on the fields of the new result.
void TfSpravochnik::Reopen()
{
    m_data->close();
    if (m_book) {
        // The sort setting is read on each load, so a change takes effect the next time the list
        // is reopened.
        const bool byOrder = tvrx::TIniStorage(m_session.Store(), QStringLiteral("Common")).ReadBool(QStringLiteral("bSortByOrder"), false);
        m_data->setSql(CrmBookSelect(*m_book, byOrder));
    } else {
        m_data->setSql(CrmSpecialBookSelect(*m_special, m_session.Db().dialect()));
    }
    m_data->open();
    if (m_book) {
        m_data->fieldByName(m_book->value).setDisplayLabel(QStringLiteral("Значение"));
        m_data->fieldByName(m_book->value).setDisplayWidth(33);
        // Sort and code columns are optional; an empty name in the book's description means the
        // table has none, and asking for the field would be pointless.
        if (!m_book->sort.isEmpty()) {
            m_data->fieldByName(m_book->sort).setDisplayLabel(QStringLiteral("Сортировать"));
            m_data->fieldByName(m_book->sort).setDisplayWidth(10);
        }
        if (!m_book->code.isEmpty()) {
            mrl::data::Field &code = m_data->fieldByName(m_book->code);
            code.setDisplayLabel(QStringLiteral("Код"));
            code.setDisplayWidth(4);
            // Positions count from 0, so the code is placed second.
            code.setIndex(1);
            // Blank input is stored as null, not as an empty text or a zero; anything else goes
            // through CrmBookCode.
            code.setOnSetText([](mrl::data::Field &f, const QString &text) {
                f.setValue(text.trimmed().isEmpty() ? QVariant() : QVariant(CrmBookCode(text)));
            });
        }
    } else {
        // Everything is hidden first, then the described columns are shown in their listed order.
        // Hidden fields stay in the dataset and can still be read by name, as the pickers do with
        // their result column.
        for (mrl::data::Field *f : m_data->fields())
            f->setVisible(false);
        int index = 0;
        // A described column missing from the result is skipped without using up a position: with
        // A, X, B and no X in the result, A gets 0 and B gets 1.
        for (const TCrmSpecialColumn &c : m_special->columns)
            if (mrl::data::Field *f = m_data->findField(c.name)) {
                f->setVisible(true);
                f->setDisplayLabel(c.caption);
                f->setDisplayWidth(c.width);
                if (c.date)
                    f->setDisplayFormat(QStringLiteral("dd.mm.yy"));
                f->setIndex(index++);
            }
    }
}

// Jumps to the first matching row, starting from the top on every change instead of from the
// current row. Empty text, an empty list or no match leaves the current row where it is.
void TfSpravochnik::Search()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty() || m_data->isEmpty())
        return;
    const mrl::data::Field &field = m_data->fieldByName(valueColumn());
    // Entry 1 of the combo box is "везде" and entry 0 "в начале", so this test depends on the
    // order in which the constructor adds them.
    const mrl::ui::TFieldMatch match(mrl::ui::TFieldKind::Text, text,
                                     m_where->currentIndex() == 1 ? mrl::ui::smContains : mrl::ui::smStart);
    const int row = mrl::ui::FindFieldRow(*m_data, field, match, mrl::ui::sdFirst, -1);
    if (row >= 0)
        m_data->setCurrentRow(row);
}

QString TfSpravochnik::ToExcel()
{
    // The row being edited is posted first so that the export includes it. If the post fails, the
    // exception stops the export.
    if (m_data->isEditing())
        m_data->post();
    return tvrx::ExportDataSetToExcel(windowTitle(), {}, tvrx::ExportSource(m_grid));
}

// Needs a dataset with a VIN column, which is why its button is visible only for the machinery.
// Returns an empty text for an empty list and throws when the machine has no organisation. The
// code is returned even when no main window is found among the parents.
QString TfSpravochnik::ToOrganization()
{
    if (m_data->isEmpty())
        return {};
    const QString code = MachineOrganization(m_session.Db(), m_data->fieldByName(QStringLiteral("VIN")).asString());
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Данная позиция не прикреплена ни к одной организации."));
    // Climbs the parents because the book may have been opened from another dialog and not
    // directly from the frame. reject() only hides the window and ends its modal loop; the object
    // lives on until its owner destroys it, so the jump can still follow.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<TfMain *>(w)) {
            // The organisation is shown behind a modal book only once the book is closed.
            reject();
            main->JumpToOrganization(code);
            break;
        }
    return code;
}

// Gives an empty text for an empty list, so callers need not check for a current row.
QString TfSpravochnik::CurrentValue() const
{
    return m_data->isEmpty() ? QString() : m_data->fieldByName(valueColumn()).asString();
}

// Renames the current contract type through the editor and not through the grid. Cancelling the
// question or entering only blanks changes nothing.
void TfSpravochnik::ChangeValue()
{
    if (!m_book || m_data->isEmpty())
        return;
    // This change does not pass through the dataset's beforeEdit hook, so the check is made here,
    // before the user is asked for a value.
    m_editor->CheckEdit();
    const QString old = CurrentValue();
    QString value = old;
    if (!tvrx::InputQuery(QStringLiteral("Измените значение"), QStringLiteral("Новое значение"), value)
        || value.trimmed().isEmpty())
        return;
    m_editor->ChangeContractType(old, value);
    // The editor wrote past the dataset, which still holds the old rows; they are reloaded before
    // the row is looked for.
    Reopen();
    // The typed text is cleaned and trimmed before the lookup, as the stored form may differ from
    // what was typed.
    m_data->locate(m_book->value, m_editor->Clean(value).trimmed());
}

namespace {

// Common path of all the one-table functions. With a null value the book is only shown and the
// result tells whether it was accepted. With a value, the result is true only for a non-empty
// choice: accepting an empty list sets value to an empty text and returns false, while cancelling
// leaves value untouched. A book that was not found returns false without opening a window.
bool run(TCrmSession &session, const TCrmBook *book, const TCrmSpecialBook *special, QString *value,
         const QString &resultColumn, QWidget *parent)
{
    if (!book && !special)
        return false;
    TfSpravochnik window(session, book, special, parent);
    const bool chosen = tvrx::ExecModal(window) == QDialog::Accepted;
    // The value is read while the window still exists, as its dataset goes with it. An empty
    // resultColumn means the book's own value column.
    if (value && chosen)
        *value = window.Data()->isEmpty() ? QString()
                 : resultColumn.isEmpty() ? window.CurrentValue()
                                          : window.Data()->fieldByName(resultColumn).asString();
    return chosen && (!value || !value->isEmpty());
}

} // namespace

// The result tells whether the table is a known book, not whether the user chose something.
bool ShowReferenceBook(TCrmSession &session, const QString &table, QWidget *parent)
{
    const TCrmBook *book = FindCrmBook(table);
    if (book)
        run(session, book, nullptr, nullptr, {}, parent);
    return book != nullptr;
}

// An unknown table gives false and leaves value as it was, the same as a cancelled window.
bool PickReferenceBook(TCrmSession &session, const QString &table, QString &value, QWidget *parent)
{
    return run(session, FindCrmBook(table), nullptr, &value, {}, parent);
}

// A mode with no book opens nothing and reports nothing.
void ShowSpecialBook(TCrmSession &session, int mode, QWidget *parent)
{
    run(session, nullptr, FindCrmSpecialBook(mode), nullptr, {}, parent);
}

// resultColumn names the field handed back, which need not be the column searched or even a
// visible one; leave it empty to get the search column.
bool PickSpecialBook(TCrmSession &session, int mode, QString &value, const QString &resultColumn, QWidget *parent)
{
    return run(session, nullptr, FindCrmSpecialBook(mode), &value, resultColumn, parent);
}

// Hands back VinID, while SelectMachineryByVin uses another mode and hands back VIN. The two
// results are not interchangeable.
bool SelectMachinery(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickSpecialBook(session, 5, value, QStringLiteral("VinID"), parent);
}

bool SelectMachineryByVin(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickSpecialBook(session, 6, value, QStringLiteral("VIN"), parent);
}

// This and the following pickers on ordinary books differ only in the table name. Each returns the
// text of the value column, not a code, and follows the rules of PickReferenceBook.
bool SelectCity(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("GOROD"), value, parent);
}

bool SelectPriority(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_PRIOR"), value, parent);
}

bool SelectContactKind(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_CONTACT_VID"), value, parent);
}

bool SelectInitiator(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_INITIATOR"), value, parent);
}

bool SelectContactPurpose(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_PURPOSE"), value, parent);
}

bool SelectSpecialMark(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_SPECIAL_MARKS"), value, parent);
}

bool SelectContractStatus(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_STATUS_DOGOVORA"), value, parent);
}

// The one picker whose window also offers "Изменить", so a type may be renamed while it is being
// chosen.
bool SelectContractType(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_TYPE_DOGOVORA"), value, parent);
}

bool SelectTaskType(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_TYPE_TASK"), value, parent);
}

bool SelectRegion(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_REGION"), value, parent);
}

bool SelectPerspective(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_PERSPECTIVE"), value, parent);
}

bool SelectPartnerType(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_PARTNER_TYPES"), value, parent);
}

bool SelectStageDescr(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("CRM_SPR_STAGE_DESCR"), value, parent);
}

bool SelectOrgContactType(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("TIP_ORG"), value, parent);
}

bool SelectActivityKind(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickReferenceBook(session, QStringLiteral("VID_DEAT"), value, parent);
}

// The last three pickers use special books, and each names the column it returns. The mode and the
// column belong together: the column must exist in the result of that mode's query.
bool SelectOrgInitiator(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickSpecialBook(session, 4, value, QStringLiteral("IO_COD"), parent);
}

bool SelectContractCode(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickSpecialBook(session, 1, value, QStringLiteral("SIGNIFIC"), parent);
}

bool SelectCurrency(TCrmSession &session, QString &value, QWidget *parent)
{
    return PickSpecialBook(session, 2, value, QStringLiteral("CODVALUT"), parent);
}

// --- two levels -------------------------------------------------------------------

TfSpravochnik2::TfSpravochnik2(TCrmSession &session, const TTwoLevelBook &book, QWidget *parent)
    : QDialog(parent), m_session(session), m_book(book)
{
    setObjectName(QStringLiteral("fSpravochnik2"));
    tvrx::InstallHelpKey(this, 9020);
    setWindowTitle(book.caption);
    m_upper = new QCheckBox(QStringLiteral("Переводить в верхний регистр"));
    // Same section and key as in the one-table dialog, so a choice made in either window applies
    // to the other when it is next opened.
    m_upper->setChecked(tvrx::TIniStorage(session.Store(), kBookSection).ReadBool(QStringLiteral("bUpper"), true));
    // As in the one-table dialog, the editor takes the box's state once and has to be rebuilt on a
    // toggle; the hooks below always go through m_editor.
    const auto makeEditor = [this] {
        m_editor = std::make_unique<TTwoLevelBookEditor>(m_session.Db(), m_book, m_session.Rights(), m_upper->isChecked());
    };
    makeEditor();
    connect(m_upper, &QCheckBox::toggled, this, makeEditor);

    // The datasets are only prepared here. They are opened at the end of the constructor, when the
    // hooks and grids are in place.
    m_groups = new mrl::data::SqlDataSet(session.Db(), TwoLevelGroupsSelect(book), this);
    m_subgroups = new mrl::data::SqlDataSet(session.Db(), TwoLevelSubgroupsSelect(book), this);
    for (mrl::data::SqlDataSet *ds : {m_groups, m_subgroups}) {
        ds->hooks.beforeInsert = [this](mrl::data::DataSet &) { m_editor->CheckInsert(); };
        ds->hooks.beforeEdit = [this](mrl::data::DataSet &) { m_editor->CheckEdit(); };
        ds->hooks.beforeDelete = [this](mrl::data::DataSet &) { m_editor->CheckDelete(); };
    }
    auto groupWrites = std::make_shared<mrl::data::PostHooks>();
    groupWrites->onInsert = [this](mrl::data::RowUpdate &u) {
        const QString v = u.newValue(m_book.groupValue()).toString();
        // The editor returns the new group's id, which is put into the row. Without it groupId()
        // would give 0 for this group, and its subgroups could be neither listed nor added.
        u.setNewValue(m_book.groupId(), m_editor->InsertGroup(v));
        u.setNewValue(m_book.groupValue(), m_editor->Clean(v));
    };
    groupWrites->onModify = [this](mrl::data::RowUpdate &u) {
        const QString v = u.newValue(m_book.groupValue()).toString();
        // Groups are addressed by id, so a rename needs no old name, unlike the subgroups below.
        m_editor->RenameGroup(u.oldValue(m_book.groupId()).toInt(), v);
        u.setNewValue(m_book.groupValue(), m_editor->Clean(v));
    };
    groupWrites->onDelete = [this](mrl::data::RowUpdate &u) { m_editor->DeleteGroup(u.oldValue(m_book.groupId()).toInt()); };
    m_groups->setPostStrategy(groupWrites);
    auto subWrites = std::make_shared<mrl::data::PostHooks>();
    // The owner is the group that is current when the row is written, not when it was started. The
    // id is also stored in the row, as the user never enters it.
    subWrites->onInsert = [this](mrl::data::RowUpdate &u) {
        const QString v = u.newValue(m_book.subValue()).toString();
        m_editor->InsertSubgroup(groupId(), v);
        u.setNewValue(m_book.subGroup(), groupId());
        u.setNewValue(m_book.subValue(), m_editor->Clean(v));
    };
    subWrites->onModify = [this](mrl::data::RowUpdate &u) {
        const QString v = u.newValue(m_book.subValue()).toString();
        // A subgroup is identified by its group and its old text together, so the old value has to
        // be read even when the text is what changed.
        m_editor->RenameSubgroup(groupId(), u.oldValue(m_book.subValue()).toString(), v);
        u.setNewValue(m_book.subValue(), m_editor->Clean(v));
    };
    subWrites->onDelete = [this](mrl::data::RowUpdate &u) {
        m_editor->DeleteSubgroup(groupId(), u.oldValue(m_book.subValue()).toString());
    };
    m_subgroups->setPostStrategy(subWrites);

    auto *groupGrid = m_groupGrid = new mrl::ui::DataGrid;
    groupGrid->setDataSet(m_groups);
    auto *subGrid = m_subGrid = new mrl::ui::DataGrid;
    subGrid->setDataSet(m_subgroups);
    for (mrl::ui::DataGrid *g : {groupGrid, subGrid})
        connect(g, &mrl::ui::DataGrid::editFailed, this, [](const QString &m) { tvrx::ShowInfo(m); });
    // Same treatment of exceptions as in the one-table dialog: Abort is silent, Error becomes a
    // message, and nothing leaves the slot.
    const auto guarded = [](auto work) {
        return [work] {
            try {
                work();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                tvrx::ShowInfo(e.message());
            }
        };
    };
    auto *buttons = new QHBoxLayout;
    const auto add = [&](const QString &caption, auto slot) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("Новая группа"), guarded([this] { m_groups->append(); }));
    add(QStringLiteral("Новая подгруппа"), guarded([this] {
            if (m_groups->isEmpty())
                return; // a subgroup needs its group
            // A group still being edited is posted first, because a new one has its id only after
            // the write. If the post fails, no subgroup is started.
            if (m_groups->isEditing())
                m_groups->post();
            m_subgroups->append();
        }));
    add(QStringLiteral("Удалить группу"), guarded([this] {
            if (m_groups->isEmpty())
                return;
            // The right to delete is checked before the question, so a user without it is not
            // asked to confirm something that will be refused. The beforeDelete hook checks again.
            m_editor->CheckDelete();
            if (tvrx::MessageDlg(QStringLiteral("Вы уверенны, что желаете удалить группу со всеми её подгруппами?"),
                                 tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
                == QMessageBox::Ok)
                m_groups->deleteRecord();
        }));
    add(QStringLiteral("Удалить подгруппу"), guarded([this] {
            if (!m_subgroups->isEmpty())
                m_subgroups->deleteRecord();
        }));
    add(QStringLiteral("Сохранить"), guarded([this] {
            // Groups go first: writing a subgroup takes the id of the current group, which a new
            // group receives only when posted. If the group fails, the exception leaves the
            // subgroup unposted.
            for (mrl::data::SqlDataSet *ds : {m_groups, m_subgroups})
                if (ds->isEditing())
                    ds->post();
        }));
    auto *excel = new QMenu(this);
    excel->addAction(QStringLiteral("Группы"), this, guarded([this] { ToExcel(false); }));
    excel->addAction(QStringLiteral("Подгруппы"), this, guarded([this] { ToExcel(true); }));
    // The button only opens its menu, so its own click does nothing; the exports hang on the
    // menu's two actions.
    add(QStringLiteral("В Excel"), [] {})->setMenu(excel);
    add(QStringLiteral("Выбор"), guarded([this] {
            // Both levels are posted, groups first, before the window is accepted. A failed post
            // keeps it open.
            for (mrl::data::SqlDataSet *ds : {m_groups, m_subgroups})
                if (ds->isEditing())
                    ds->post();
            accept();
        }))->setDefault(true);
    add(QStringLiteral("Закрыть"), [this] { reject(); });

    auto *grids = new QHBoxLayout;
    grids->addWidget(groupGrid);
    grids->addWidget(subGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(m_upper);
    layout->addLayout(buttons);
    resize(640, 440);

    m_groups->open();
    // The id is hidden from the user but stays in the dataset, where groupId() reads it.
    m_groups->fieldByName(book.groupId()).setVisible(false);
    m_groups->fieldByName(book.groupValue()).setDisplayLabel(QStringLiteral("Группа"));
    m_groups->fieldByName(book.groupValue()).setDisplayWidth(40);
    // Connected only after the groups are open, so the first list of subgroups comes from the
    // direct call that follows. From then on each change of the current group reloads them.
    connect(m_groups, &mrl::data::DataSet::currentRowChanged, this, &TfSpravochnik2::ShowSubgroups);
    ShowSubgroups();
}

TfSpravochnik2::~TfSpravochnik2()
{
    tvrx::TIniStorage(m_session.Store(), kBookSection).WriteBool(QStringLiteral("bUpper"), m_upper->isChecked());
}

// Returns 0 when there is no group, and also for a new row whose id is still null. Callers use it
// as an ordinary key, so the subgroup query then runs with 0.
int TfSpravochnik2::groupId() const
{
    return m_groups->isEmpty() ? 0 : m_groups->fieldByName(m_book.groupId()).value().toInt();
}

// Reloads the subgroups of the current group.
void TfSpravochnik2::ShowSubgroups()
{
    // A group being inserted has no id to query by, so the list is left as it is. Editing an
    // existing group does not stop the reload.
    if (m_groups->isEditing() && m_groups->state() == mrl::data::DataSetState::Insert)
        return;
    m_subgroups->close();
    // The parameter is set between close() and open(), since the query reads it when it is opened.
    // Visibility, label and width are then set again on each reload.
    m_subgroups->setParam(QStringLiteral("g"), groupId());
    m_subgroups->open();
    m_subgroups->fieldByName(m_book.subGroup()).setVisible(false);
    m_subgroups->fieldByName(m_book.subValue()).setDisplayLabel(QStringLiteral("Подгруппа"));
    m_subgroups->fieldByName(m_book.subValue()).setDisplayWidth(40);
}

QString TfSpravochnik2::ToExcel(bool subgroups)
{
    mrl::ui::DataGrid *grid = subgroups ? m_subGrid : m_groupGrid;
    // Only the exported level is posted; an edit in the other grid stays open.
    if (grid->dataSet()->isEditing())
        grid->dataSet()->post();
    return tvrx::ExportDataSetToExcel(windowTitle(), {}, tvrx::ExportSource(grid));
}

// Like SubgroupValue() below, gives an empty text when its list has no rows, so both can be called
// after the window closes without a check.
QString TfSpravochnik2::GroupValue() const
{
    return m_groups->isEmpty() ? QString() : m_groups->fieldByName(m_book.groupValue()).asString();
}

QString TfSpravochnik2::SubgroupValue() const
{
    return m_subgroups->isEmpty() ? QString() : m_subgroups->fieldByName(m_book.subValue()).asString();
}

// An unknown stem returns false and leaves both texts alone. Once the window has been shown, both
// are overwritten with the current rows even if it was cancelled, so the caller must look at the
// result first.
bool PickTwoLevelBook(TCrmSession &session, const QString &stem, QString &group, QString &subgroup, QWidget *parent)
{
    const TTwoLevelBook *book = FindTwoLevelBook(stem);
    if (!book)
        return false;
    TfSpravochnik2 window(session, *book, parent);
    const bool chosen = tvrx::ExecModal(window) == QDialog::Accepted;
    group = window.GroupValue();
    subgroup = window.SubgroupValue();
    // Only the group is required: a group without subgroups returns true with an empty subgroup.
    return chosen && !group.isEmpty();
}

} // namespace crm
