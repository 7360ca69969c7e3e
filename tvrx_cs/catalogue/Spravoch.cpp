/*
 * Runs one modal window for many small reference books, with a kind code selecting the definition
 * that drives its caption, buttons and editing. The constructor resolves the definition, builds
 * the widgets, installs the confirmation hooks, and then opens the data and positions it on the
 * given value. Posts and deletes pass through those hooks, which throw Abort when the user
 * declines. PostPending() settles an unfinished row and comes before deleting, adding, choosing or
 * showing properties. LookSpravochnik() wraps the whole run and hands back the chosen value.
 */
#include "tvrx_cs/catalogue/Spravoch.h"

#include "tvrx_cs/catalogue/SpravScOpers.h"
#include "tvrx_cs/catalogue/VidTovrEdit.h"
#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"
#include "client/BooksSprav.h"
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "client/ConfigType.h"
#include "tvrx_cs/core/CorrectDlg.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// TCorrectDlg with the book's texts; true for its OK button.
bool spravConfirm(QWidget *parent, const QString &caption, const QString &question, const QString &name,
                  const QString &ok, const QString &cancel)
{
    TCorrectDlg dlg(parent);
    dlg.setWindowTitle(caption);
    dlg.Label1()->setText(question);
    // A null name hides the second label, while an empty but non-null one leaves it visible.
    // Callers pass QString() when there is no record to name.
    dlg.Label2()->setVisible(!name.isNull());
    if (!name.isNull())
        dlg.Label2()->setText(name);
    dlg.OKBtn()->setText(ok);
    dlg.CancelBtn()->setText(cancel);
    return ExecModal(dlg) == QDialog::Accepted;
}

// Cuts to 40 characters before trimming, so padding from a fixed-width column does not separate
// the name from the question mark: "kg" followed by blanks becomes "kg?".
QString spravShownName(const QString &value)
{
    return value.left(40).trimmed() + u'?';
}

SpravOptions spravOptions(const mrl::db::Database &db)
{
    const TProgramSettings &settings = ProgramSettings();
    SpravOptions o;
    o.vistex = settings.common.vistex;
    o.contractFilter = settings.common.SLCTSPRK;
    o.ownContactType = settings.ownContactType;
    // Asked of the connected database itself, so the book's definition can follow the columns that
    // really exist there.
    o.unitsHaveFullName = TableHasField(db, QStringLiteral("EDIN_IZM"), QStringLiteral("FULLNAME"));
    o.hasVidTovrPr = HasVidTovrPr(db);
    return o;
}

QVariantList spravWarehouses()
{
    QVariantList ids;
    for (int i = 0; i < Config().WarehouseCount(); ++i)
        ids << Config().GetWarehouseId(i);
    return ids;
}

} // namespace

TSpravochnik::TSpravochnik(int kind, const QString &value, bool choice, QWidget *parent)
    : TMarelSaveDialog(parent), m_kind(kind), m_value(value)
{
    setObjectName(QStringLiteral("Spravochnik"));
    const mrl::db::Database db = GetFreeDatabase();
    const std::optional<SpravKindDef> def = SpravKindFor(kind, spravOptions(db));
    if (!def) {
        ShowError(SpravNoTableText(kind));
        // The exception leaves the constructor, so no window object comes into being; the message
        // has already been shown by then.
        throw mrl::Abort();
    }
    m_book = std::make_unique<TSpravBook>(db, *def, spravWarehouses());
    setWindowTitle(def->caption);

    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setVisible(def->titles);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setMaxLength(20);
    m_search->setToolTip(QStringLiteral("Поиск по фрагменту названия"));
    m_beginning = new QRadioButton(QStringLiteral("в начале"), this);
    m_everywhere = new QRadioButton(QStringLiteral("везде"), this);
    (ProgramSettings().common.vistex ? m_everywhere : m_beginning)->setChecked(true);
    auto *where = new QGroupBox(QStringLiteral("где искать?"), this);
    where->setObjectName(QStringLiteral("RadioGroupSearch"));
    auto *whereLayout = new QHBoxLayout(where);
    whereLayout->addWidget(m_beginning);
    whereLayout->addWidget(m_everywhere);
    auto *searchBox = new QGroupBox(QStringLiteral("Поиск"), this);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(where);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_ok = button("OKBtn", QStringLiteral("Выбор"));
    m_cancel = button("CancelBtn", QStringLiteral("Отмена"));
    m_delete = button("Button1", QStringLiteral("Удалить"));
    m_new = button("Button2", QStringLiteral("Новая"));
    m_print = button("ButtonPrint", QStringLiteral("Печать"));
    m_sec = button("BtnSec", QStringLiteral("Уч.операции"));
    m_sec->setVisible(kind == 7 && ScOpersButtonShown(db));
    // The lambda keeps its own copy of the database handle, because the local one ends with the
    // constructor.
    connect(m_sec, &QPushButton::clicked, this, [db] { EditScOpers(db); });
    m_props = button("ButtonProps", QStringLiteral("Доп.св-ва"));
    m_props->setVisible(def->propsButton);
    // When the book is opened just for browsing, this button stays disabled, and the double-click
    // handler tests the same state.
    m_ok->setEnabled(choice);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_delete, m_props, m_sec, m_print})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    QPushButton *help = button("HelpBtn", QStringLiteral("Помощь"));
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(3040); });
    InstallHelpKey(this, def->helpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(searchBox);
    layout->addLayout(buttons);

    mrl::data::SqlDataSet &ds = m_book->dataSet();
    if (def->isEditable()) {
        // Installed before the book is opened, so every later post asks first, whether it starts
        // in the grid or in PostPending(). An insert names the new record; a change to an existing
        // one asks without a name.
        ds.hooks.beforePost = [this](mrl::data::DataSet &set) {
            const QString name = set.fieldByName(m_book->definition().valueColumn).asString();
            const bool inserting = set.state() == mrl::data::DataSetState::Insert;
            const bool yes = inserting
                                 ? spravConfirm(this, QStringLiteral("Добавление"),
                                                QStringLiteral("Добавить новую запись в справочник:"),
                                                spravShownName(name), QStringLiteral("Добавить"),
                                                QStringLiteral("Не добавлять"))
                                 : spravConfirm(this, QStringLiteral("Коррекция"), QStringLiteral("Cохранить изменения ?"),
                                                QString(), QStringLiteral("Сохранить"), QStringLiteral("Не изменять"));
            if (!yes) {
                // The data set is still inside its post here, so the cancel is put off until
                // control is back in the event loop. By then PostPending() may have cancelled
                // already, hence the isEditing() test. Passing the set as context drops the call
                // if the set is destroyed first.
                QTimer::singleShot(0, &set, [&set] {
                    if (set.isEditing())
                        set.cancel();
                });
                throw mrl::Abort();
            }
        };
        ds.hooks.beforeDelete = [this](mrl::data::DataSet &set) {
            const QString name = set.fieldByName(m_book->definition().valueColumn).asString();
            // Throwing from the hook is what stops the deletion; DeleteCurrent() catches this
            // Abort and shows nothing.
            if (!spravConfirm(this, QStringLiteral("Удаление"), QStringLiteral("Вы хотите удалить запись:"),
                              spravShownName(name), QStringLiteral("Удалить"), QStringLiteral("Не удалять")))
                throw mrl::Abort();
        };
    }
    m_book->open();
    m_grid->setDataSet(&ds);
    m_book->locateValue(m_value);

    // Editing needs three things together: an editable book, rows that are not fixed, and the
    // user's right. If one is missing, the grid is read-only and selects whole rows.
    const bool mayEdit = def->isEditable() && !def->fixedRow && IsFunctionAllowedHere(QStringLiteral("CorSprav"));
    m_delete->setEnabled(mayEdit);
    m_new->setEnabled(mayEdit);
    m_grid->setReadOnly(!mayEdit);
    if (!mayEdit)
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, &TSpravochnik::onEditFailed);
    connect(m_search, &QLineEdit::textChanged, this, &TSpravochnik::search);
    // One of the two radio buttons is enough: they exclude each other within their group box, so
    // either choice toggles this one and the search runs once per change.
    connect(m_beginning, &QRadioButton::toggled, this, &TSpravochnik::search);
    connect(m_ok, &QPushButton::clicked, this, &TSpravochnik::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &TSpravochnik::DeleteCurrent);
    connect(m_new, &QPushButton::clicked, this, &TSpravochnik::NewRow);
    connect(m_print, &QPushButton::clicked, this, [this] {
        PrintDBGrid(m_grid, QStringLiteral("Print:") + m_book->dataSet().objectName(), windowTitle());
    });
    connect(m_props, &QPushButton::clicked, this, [this] {
        // A new or changed row has to be stored before its properties open, since they are looked
        // up by the current value. If the post is declined or fails, nothing opens.
        if (PostPending())
            EditVidTovrProps(m_book->currentValue(), nullptr, this);
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_ok->isEnabled())
            choose();
    });
    resize(560, 480);
    Loaded();
    m_search->setFocus();
}

// Defined here because the header only declares TSpravBook, and unique_ptr needs the complete type
// to delete it.
TSpravochnik::~TSpravochnik() = default;

void TSpravochnik::onEditFailed(const QString &message)
{
    // The duplicate-name case is recognised by the beginning of its text, so this wording must
    // match the message raised by the data side. It gives a beep and a notice; other failures are
    // shown as errors.
    if (message.startsWith(QStringLiteral("Уже существует такое имя:"))) {
        QApplication::beep();
        ShowInfo(message);
    } else {
        ShowError(message);
    }
    mrl::data::DataSet &ds = m_book->dataSet();
    // Deferred for the same reason as in the post hook: the signal can arrive while the failed
    // post is still unwinding.
    QTimer::singleShot(0, &ds, [&ds] {
        if (ds.isEditing())
            ds.cancel();
    });
}

// Returns true at once when nothing is pending. A declined confirmation arrives as Abort and
// passes silently, while a real error is shown. In both cases the edit is then cancelled, so after
// false the row is no longer being edited.
bool TSpravochnik::PostPending()
{
    mrl::data::DataSet &ds = m_book->dataSet();
    if (!ds.isEditing())
        return true;
    try {
        ds.post();
        return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        onEditFailed(e.message());
    }
    if (ds.isEditing())
        ds.cancel();
    return false;
}

void TSpravochnik::DeleteCurrent()
{
    mrl::data::DataSet &ds = m_book->dataSet();
    // The pending row is settled first, as cancelling a new one may leave the book empty;
    // emptiness is therefore tested second.
    if (!PostPending() || ds.isEmpty())
        return;
    try {
        ds.deleteRecord();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TSpravochnik::NewRow()
{
    if (!PostPending())
        return;
    // The setting is read on each call, so a changed value works without reopening the window. If
    // it is absent, the row is inserted at the current position rather than appended.
    const bool append = TSaveConfig::Create(DestWorkstation, QStringLiteral("common")).ReadBool(QStringLiteral("SprAppend"), false);
    mrl::data::DataSet &ds = m_book->dataSet();
    append ? ds.append() : ds.insert();
    m_grid->setFocus();
}

void TSpravochnik::search()
{
    m_book->search(m_search->text(), m_everywhere->isChecked());
}

void TSpravochnik::choose()
{
    if (!PostPending())
        return;
    // Read after the post, so a value just typed is returned as stored.
    m_value = m_book->currentValue();
    accept();
}

void TSpravochnik::done(int result)
{
    // Closing without a choice still offers to save an unfinished edit. The answer does not hold
    // the window open, and an accepted close has already posted in choose().
    if (result != QDialog::Accepted)
        PostPending();
    TMarelSaveDialog::done(result);
}

bool LookSpravochnik(int kind, QString &value, bool choice, const QString &cancelCaption)
{
    TSpravochnik window(kind, value, choice);
    if (!cancelCaption.isEmpty())
        window.CancelBtn()->setText(cancelCaption);
    // On any result but acceptance, the caller's value is left untouched.
    if (ExecModal(window) != QDialog::Accepted)
        return false;
    value = window.SpravValue();
    return true;
}

} // namespace tvrx
