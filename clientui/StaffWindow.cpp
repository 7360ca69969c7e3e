/*
 * Lists the rows of CRM_USERS in a grid and edits, adds, deletes or picks one of them; a separate
 * dialog changes passwords. Actions check the rights first, then open a card or a question, write
 * to the database and call Reopen, which runs the query again and goes back to the row by its id.
 * Errors thrown by the checks and the writes become messages, mostly through told(), so a refusal
 * leaves the window open. The sort field, toolbar style and column layout are read from the value
 * store at construction and written back on destruction.
 */
#include "clientui/StaffWindow.h"

#include "clientui/DataSetRoutines.h"
#include "clientui/HelpTopics.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

const QString kUsersSection = QStringLiteral("TfUsers");
const QString kLayoutPrefix = QStringLiteral("qUs1");
const QString kWidthKey = QStringLiteral("qUU");

// The shown fields in the order of the grid's columns.
QList<mrl::data::Field *> shownFields(const mrl::data::DataSet &data)
{
    // The position in this list is also the number in the saved width keys, so saveSettings and
    // restoreLayout must both go through this function.
    QList<mrl::data::Field *> shown;
    for (mrl::data::Field *f : data.fields())
        if (f->isVisible())
            shown << f;
    std::stable_sort(shown.begin(), shown.end(), [](const auto *a, const auto *b) { return a->index() < b->index(); });
    return shown;
}

// "nProp": 0 captions, 1 pictures (the default), 2 both; the buttons have
// no pictures of their own, so they keep their captions.
Qt::ToolButtonStyle toolBarStyle(int prop)
{
    switch (prop) {
    case 1: return Qt::ToolButtonIconOnly;
    case 2: return Qt::ToolButtonTextBesideIcon;
    default: return Qt::ToolButtonTextOnly;
    }
}

// A refusal already told: the message once, then nothing more.
template <class F>
bool told(F &&work)
{
    // True means the work ran to its end, so callers can go on to the next step. An Abort ends
    // silently, an Error shows its message, and other exception types pass through.
    try {
        work();
        return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        ShowInfo(e.message());
        return false;
    }
}

// The fields above, the two buttons at the bottom right.
void layOut(QDialog &dialog, QLayout *form, QPushButton *save, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString dateText(const QVariant &v)
{
    // The format matches the placeholder of the card's date fields: 5 March 2024 becomes
    // 05.03.2024, and a null date becomes an empty field.
    return v.isNull() || !v.isValid() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TCrmUser LoadCrmUser(mrl::db::Database db, int userId)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM CRM_USERS WHERE US_ID = :id"));
    q.bind(QStringLiteral("id"), userId);
    q.exec();
    TCrmUser u;
    // An id without a row gives a default user with no values.
    if (!q.next())
        return u;
    u.id = userId;
    for (const QString &c : CrmUserColumns()) {
        // These two flags live in the bool members set below and not in the values map. The card's
        // User() leaves out the same two, so the maps of both can be compared.
        if (c == QLatin1String("US_ACTIVE") || c == QLatin1String("US_NEW_SECUR_ACTIVE"))
            continue;
        QVariant v = q.value(c);
        // Drops the time of day, which the card neither shows nor lets the user type. Null stays
        // null, so an unset date is not turned into an invalid QDate.
        if (IsCrmUserDateColumn(c) && !v.isNull())
            v = v.toDate();
        u.values.insert(c, v);
    }
    u.active = q.value(QStringLiteral("US_ACTIVE")).toBool();
    u.newSecurActive = q.value(QStringLiteral("US_NEW_SECUR_ACTIVE")).toBool();
    return u;
}

// --- the list ----------------------------------------------------------------

TfUsers::TfUsers(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, bool picker, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(rights), m_store(store)
{
    setObjectName(QStringLiteral("fUsers"));
    setWindowTitle(QStringLiteral("Сотрудники"));
    // The list window deletes itself when closed. A picker must not, because pick() owns it
    // through its dialog and still reads the selection after the dialog has ended.
    setAttribute(Qt::WA_DeleteOnClose, !picker);
    TIniStorage ini(m_store, kUsersSection);
    m_sort = ini.ReadString(QStringLiteral("sSort"), QStringLiteral("US_LOGIN"));
    // The name is joined into the SQL text, since ORDER BY cannot take a column as a bound value;
    // a stored name that is not a known column falls back to the login. The accepted name keeps
    // the letter case of the store, which is why SortBy compares without case.
    if (!CrmUserColumns().contains(m_sort, Qt::CaseInsensitive))
        m_sort = QStringLiteral("US_LOGIN");

    auto *bar = new QToolBar;
    const bool admin = m_rights.HasRight(staffitem::Administer);
    QAction *add = bar->addAction(QStringLiteral("Добавить"), this, &TfUsers::AddUser);
    add->setShortcut(Qt::Key_Insert);
    add->setEnabled(admin);
    // Stays enabled without the administrator right, unlike adding and deleting: EditUser asks
    // CheckUserEdit, and the card disables the fields that need the right.
    QAction *edit = bar->addAction(QStringLiteral("Коррекция "), this, &TfUsers::EditUser);
    edit->setShortcut(Qt::Key_F4);
    QAction *del = bar->addAction(QStringLiteral("Удаление"), this, &TfUsers::DeleteUser);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    del->setEnabled(admin);
    m_sortAction = bar->addAction(QStringLiteral("Упорядочить по полю"), this, [this] {
        // The grid is created further down; the lambda reads m_grid only when the action is
        // triggered, after the constructor has set it.
        if (mrl::data::Field *f = m_grid->selectedField())
            SortBy(f->name());
    });
    m_findAction = bar->addAction(QStringLiteral("Найти в поле"), this, [this] {
        if (mrl::data::Field *f = m_grid->selectedField())
            ShowFieldSearch(m_store, *f, *m_data, true);
    });
    bar->addAction(QStringLiteral("Настройка видимых колонок ..."), this, [this] {
        mrl::ui::TDualListDlg dialog(this);
        dialog.SetRegisterColumnMode(*m_data);
        ExecModal(dialog);
    });
    bar->addAction(QStringLiteral("Передать список сотрудников в Excel"), this, [this] { told([this] { ToExcel(); }); });
    m_prop = ini.ReadInteger(QStringLiteral("nProp"), 1);
    bar->setToolButtonStyle(toolBarStyle(m_prop));
    AddHelpAction(bar, this, 2040);
    m_exit = bar->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    m_choose = new QPushButton(QStringLiteral("Выбрать"));
    m_choose->setVisible(picker);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // With an empty list the id is 0 and nothing is emitted, so the picker's dialog stays
        // open.
        if (CurrentUserId() > 0) {
            m_chosen = true;
            emit chosen();
        }
    });

    m_data = new mrl::data::SqlDataSet(m_db, QString(), this);
    m_grid = new mrl::ui::DataGrid;
    m_grid->setDataSet(m_data);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfUsers::updateCaptions);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this, picker] {
        if (picker)
            m_choose->click();
        else
            EditUser();
    });
    m_status = new QLabel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_choose);
    layout->addLayout(bottom);
    // Comes last because it uses the grid, both field actions and the status label, which must all
    // exist by now.
    Reopen();
}

TfUsers::~TfUsers()
{
    // The grid and the data set are children of this widget, and QObject deletes children only
    // after this body, so their widths and order can still be read.
    saveSettings();
}

void TfUsers::saveSettings()
{
    // The sort field and toolbar style are stored for every instance, the narrowed pane included.
    // The sort direction is not stored.
    TIniStorage ini(m_store, kUsersSection);
    ini.WriteString(QStringLiteral("sSort"), m_sort);
    ini.WriteInteger(QStringLiteral("nProp"), m_prop);
    // The rights setup's pane shows a few columns of its own: not the list's layout.
    if (!m_shown.isEmpty())
        return;
    // Brings the widths from the grid into the fields first, since displayWidth() is what gets
    // written below.
    m_grid->storeColumnWidths();
    const QList<mrl::data::Field *> shown = shownFields(*m_data);
    // Keys are numbered by position among the shown columns and not by field name: qUU0 is the
    // leftmost column, qUU1 the next.
    for (qsizetype c = 0; c < shown.size(); ++c)
        ini.WriteInteger(kWidthKey + QString::number(c), shown[c]->displayWidth());
    if (!TIniSettings(m_store).GetSaveDBGridColumn())
        return;
    // This runs from the destructor, where an escaping exception would terminate the program, so a
    // failed write is passed to the store instead.
    try {
        mrl::IniFile file(GridColumnsPath(m_store));
        SaveQueryFieldsLayout(file, *m_data, kUsersSection, kLayoutPrefix, true);
    } catch (const mrl::Error &e) {
        m_store.WriteFailed(e.message());
    }
}

void TfUsers::restoreLayout()
{
    // Has to run before the widths: they are stored by position, so the order and visibility of
    // the columns must be settled before qUU2 can mean the third shown column.
    if (TIniSettings(m_store).GetSaveDBGridColumn())
        LoadQueryFieldsLayout(mrl::IniFile(GridColumnsPath(m_store)), *m_data, kUsersSection, kLayoutPrefix, true);
    TIniStorage ini(m_store, kUsersSection);
    const QList<mrl::data::Field *> shown = shownFields(*m_data);
    for (qsizetype c = 0; c < shown.size(); ++c) {
        const int width = ini.ReadInteger(kWidthKey + QString::number(c), shown[c]->displayWidth());
        // A width no column has (a hand-edited file) keeps the designed one.
        if (width > 0 && width <= 1000)
            shown[c]->setDisplayWidth(width);
    }
}

void TfUsers::updateCaptions()
{
    // Without an open data set, or without a selected field, both actions are disabled and fall
    // back to captions without a field name.
    mrl::data::Field *f = m_data->isActive() && m_data->fieldCount() > 0 ? m_grid->selectedField() : nullptr;
    m_sortAction->setEnabled(f);
    m_findAction->setEnabled(f);
    m_sortAction->setText(f ? QStringLiteral("Упорядочить по полю '") + f->displayLabel() + u'\'' : QStringLiteral("Упорядочить по полю"));
    m_findAction->setText(f ? QStringLiteral("Найти в поле '") + f->displayLabel() + u'\'' : QStringLiteral("Найти в поле"));
}

QString TfUsers::ToExcel()
{
    return ExportDataSetToExcel(windowTitle(), {}, ExportSource(m_grid));
}

// Runs the query again and rebuilds the field settings in three layers: the designed labels and
// widths, then either the arrangement the user had or, on the first opening, the saved layout. An
// id above 0 moves the cursor back to that employee; 0 leaves it where opening put it.
void TfUsers::Reopen(int userId)
{
    // What the user arranged stays through a new order.
    struct Arranged {
        bool visible;
        int index;
        int width;
        QString label;
    };
    QHash<QString, Arranged> arranged;
    // Has to be read before close(), while the fields still carry the user's order and widths. On
    // the first call the data set is not open and the map stays empty, which later selects
    // restoreLayout.
    if (m_data->isActive()) {
        m_grid->storeColumnWidths();
        for (const mrl::data::Field *f : m_data->fields())
            arranged.insert(f->name().toUpper(), {f->isVisible(), f->index(), f->displayWidth(), f->displayLabel()});
    }
    m_data->close();
    // The sort field is one of the table's columns, checked above.
    QStringList columns = m_shown.isEmpty() ? CrmUserColumns() : m_shown;
    // The requested columns come first, in their order, and the remaining ones follow hidden.
    // CurrentValue and the sort field can thus use any user column even when the pane shows only a
    // few.
    for (const QString &c : CrmUserColumns())
        if (!columns.contains(c))
            columns << c;
    m_data->setSql(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(",US_ID FROM CRM_USERS ORDER BY ")
                   + m_sort + (m_desc ? QStringLiteral(" DESC") : QString()));
    m_data->open();
    // Display widths in characters; the others keep the default.
    static const QHash<QString, int> widths{{"US_LOGIN", 10}, {"US_ROOMNUM", 7}, {"US_DATEIN", 14}, {"US_ACTIVE", 7}};
    for (mrl::data::Field *f : m_data->fields()) {
        const QString name = f->name().toUpper();
        // US_ID is fetched for CurrentUserId and locate and stays hidden in the full list, as does
        // the flag for new security items. With a column set of its own, the pane shows exactly
        // the names in m_shown.
        const bool shown = m_shown.isEmpty() ? name != QLatin1String("US_ID") && name != QLatin1String("US_NEW_SECUR_ACTIVE")
                                             : m_shown.contains(name);
        f->setVisible(shown);
        if (shown) {
            f->setDisplayLabel(CrmUserLabel(name));
            f->setDisplayWidth(widths.value(name, 12));
            if (name == QLatin1String("US_ACTIVE"))
                f->setDisplayFormat(QStringLiteral("Да;Нет"));
        }
    }
    // The old arrangement is valid only for the same set of columns. Example: the constructor
    // opens the full list, then ShowColumns sets three columns; the sets differ, so the designed
    // layout stands. A later SortBy keeps those three and restores what the user arranged.
    if (!arranged.isEmpty() && m_shownBefore == m_shown) {
        // A copy of the list is sorted, so the setIndex calls below can reorder the data set's own
        // fields without disturbing the loop.
        QList<mrl::data::Field *> fields = m_data->fields();
        std::stable_sort(fields.begin(), fields.end(), [&](const auto *a, const auto *b) {
            return arranged.value(a->name().toUpper()).index < arranged.value(b->name().toUpper()).index;
        });
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const Arranged a = arranged.value(fields[i]->name().toUpper());
            fields[i]->setIndex(int(i));
            fields[i]->setVisible(a.visible);
            fields[i]->setDisplayWidth(a.width);
            fields[i]->setDisplayLabel(a.label);
        }
    } else if (arranged.isEmpty() && m_shown.isEmpty()) {
        // First opening of the full list only; later calls would overwrite the user's current
        // arrangement with the stored one.
        restoreLayout();
    }
    m_shownBefore = m_shown;
    updateCaptions();
    if (userId > 0)
        m_data->locate(QStringLiteral("US_ID"), userId);
    updateStatus();
}

void TfUsers::ShowColumns(const QStringList &columns)
{
    m_shown = columns;
    // The argument is evaluated before Reopen closes the data set, so the current employee is
    // still known.
    Reopen(CurrentUserId());
}

int TfUsers::CurrentUserId() const
{
    // 0 means no employee; callers test for a value above 0.
    return m_data->isEmpty() ? 0 : m_data->fieldByName(QStringLiteral("US_ID")).value().toInt();
}

QString TfUsers::CurrentValue(const QString &column) const
{
    return m_data->isEmpty() ? QString() : m_data->fieldByName(column).asString();
}

void TfUsers::SortBy(const QString &field)
{
    // Choosing the current sort field again flips the direction: US_NAME ascending, then
    // descending, then ascending. Another field starts ascending, and a field outside
    // CrmUserColumns() is ignored because its name would go into the SQL text.
    if (field.compare(m_sort, Qt::CaseInsensitive) == 0) {
        m_desc = !m_desc;
    } else {
        if (!CrmUserColumns().contains(field.toUpper()))
            return;
        m_sort = field.toUpper();
        m_desc = false;
    }
    Reopen(CurrentUserId());
}

void TfUsers::updateStatus()
{
    m_status->setText(QStringLiteral("Всего сотрудников : ") + QString::number(m_data->recordCount()));
}

void TfUsers::AddUser()
{
    // The right is checked here although the action is disabled without it, and Save() checks once
    // more before writing.
    if (!told([&] { CheckUserInsert(m_rights); }))
        return;
    TCrmUser user;
    // EditUserCard puts the id of the inserted row into user, so the list reopens on the new
    // employee.
    if (EditUserCard(m_db, m_rights, user, this))
        Reopen(user.id);
}

void TfUsers::EditUser()
{
    if (m_data->isEmpty() || !told([&] { CheckUserEdit(m_rights); }))
        return;
    // The card gets a fresh row from the database and not the grid's copy, which may be older.
    TCrmUser user = LoadCrmUser(m_db, CurrentUserId());
    if (EditUserCard(m_db, m_rights, user, this))
        Reopen(user.id);
}

void TfUsers::DeleteUser()
{
    if (m_data->isEmpty())
        return;
    const int id = CurrentUserId();
    // The right is checked before the question, so nobody confirms a deletion that is then
    // refused.
    if (!told([&] { CheckUserDelete(m_rights, id); }))
        return;
    if (MessageDlg(QStringLiteral("Удалить сотрудника?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    if (told([&] { DeleteCrmUser(m_db, id); }))
        Reopen();
}

// --- the card ------------------------------------------------------------------

TfUserCard::TfUserCard(mrl::db::Database db, const TSecurityRights &rights, const TCrmUser &user, QWidget *parent)
    : QDialog(parent), m_db(db), m_rights(rights), m_user(user), m_loaded(user)
{
    setObjectName(QStringLiteral("fUserCard"));
    setWindowTitle(QStringLiteral("Карточка сотрудника"));
    auto *form = new QFormLayout;
    const bool admin = rights.HasRight(staffitem::Administer);
    for (const QString &c : CrmUserColumns()) {
        if (c == QLatin1String("US_ACTIVE") || c == QLatin1String("US_NEW_SECUR_ACTIVE"))
            continue;
        const QVariant v = user.values.value(c);
        if (c == QLatin1String("US_DEP") || c == QLatin1String("US_POSITION")) {
            auto *box = new QComboBox;
            // Editable, so a department or position not yet used by anyone can be typed; the list
            // only offers the values already in the table.
            box->setEditable(true);
            box->addItems(DistinctValues(db, QStringLiteral("CRM_USERS"), c, true));
            box->setCurrentText(v.toString());
            m_combos.insert(c, box);
            form->addRow(CrmUserLabel(c), box);
            continue;
        }
        auto *edit = new QLineEdit(IsCrmUserDateColumn(c) ? dateText(v) : v.toString());
        if (IsCrmUserDateColumn(c))
            edit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
        if (c == QLatin1String("US_LOGIN"))
            edit->setEnabled(admin);
        m_edits.insert(c, edit);
        if (c == QLatin1String("US_EMAIL") || c == QLatin1String("US_EMAILINSIDE")) {
            auto *row = new QHBoxLayout;
            auto *send = new QPushButton(QStringLiteral("Отправить письмо"));
            connect(send, &QPushButton::clicked, this, [edit] {
                if (!edit->text().trimmed().isEmpty())
                    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + edit->text().trimmed()));
            });
            row->addWidget(edit, 1);
            row->addWidget(send);
            form->addRow(CrmUserLabel(c), row);
        } else {
            form->addRow(CrmUserLabel(c), edit);
        }
    }
    m_active = new QCheckBox(QStringLiteral("Активен"));
    m_active->setChecked(user.active);
    m_active->setEnabled(admin);
    m_newItems = new QCheckBox(CrmUserLabel(QStringLiteral("US_NEW_SECUR_ACTIVE")));
    m_newItems->setChecked(user.newSecurActive);
    m_newItems->setEnabled(admin);
    form->addRow(m_active);
    form->addRow(m_newItems);
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    auto *cancel = new QPushButton(QStringLiteral("Не сохранять"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    // Calls QDialog::reject() directly to get past the card's own reject(), which would ask about
    // saving. Escape and the window's close button do go through that question.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_user = m_loaded;
        QDialog::reject();
    });
    layOut(*this, form, save, cancel);
}

QString TfUserCard::text(const QString &column) const
{
    // value() gives a null pointer for a column that is not in the map, so each column is found in
    // whichever map the constructor put it.
    if (QComboBox *box = m_combos.value(column))
        return box->currentText().trimmed();
    if (QLineEdit *edit = m_edits.value(column))
        return edit->text();
    return {};
}

TCrmUser TfUserCard::User() const
{
    // Starts from the stored user to keep the id and whatever the card has no field for, then
    // overwrites the rest from the controls. A date text that cannot be converted may throw, so
    // callers run this inside a try or told().
    TCrmUser u = m_user;
    for (const QString &c : CrmUserColumns()) {
        if (c == QLatin1String("US_ACTIVE") || c == QLatin1String("US_NEW_SECUR_ACTIVE"))
            continue;
        u.values.insert(c, IsCrmUserDateColumn(c) ? UserDateFromText(text(c)) : QVariant(text(c).trimmed()));
    }
    u.active = m_active->isChecked();
    u.newSecurActive = m_newItems->isChecked();
    return u;
}

bool TfUserCard::Save()
{
    return told([&] {
        TCrmUser u = User();
        if (u.id == 0)
            CheckUserInsert(m_rights);
        else
            CheckUserEdit(m_rights);
        // Department and position are compared with the values last loaded or saved, and the check
        // gets both old and new, so it can judge the change itself.
        for (const char *c : {"US_DEP", "US_POSITION"}) {
            const QString name = QString::fromLatin1(c);
            CheckUserFieldChange(m_rights, name, m_loaded.values.value(name), u.values.value(name));
        }
        // All checks stand before the write, so a refused card has changed nothing in the
        // database.
        CheckUserLogin(u.login());
        if (u.id == 0)
            u.id = InsertCrmUser(m_db, u);
        else
            UpdateCrmUser(m_db, u);
        // Only reached when the write succeeded; after a failure m_loaded still holds the old
        // state and the card still counts as changed.
        m_user = u;
        m_loaded = u;
    });
}

void TfUserCard::reject()
{
    bool changed = false;
    try {
        const TCrmUser u = User();
        changed = u.values != m_loaded.values || u.active != m_loaded.active || u.newSecurActive != m_loaded.newSecurActive;
    } catch (const mrl::Error &) {
        // Input that cannot be read counts as a change, so closing asks first and does not
        // silently drop what was typed.
        changed = true;
    }
    if (changed) {
        if (MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
            == QMessageBox::Ok) {
            // If saving fails, the message has been shown and the card stays open with the input;
            // only the answer No goes on to close it.
            if (Save())
                accept();
            return;
        }
    }
    QDialog::reject();
}

bool EditUserCard(mrl::db::Database db, const TSecurityRights &rights, TCrmUser &user, QWidget *parent)
{
    TfUserCard card(db, rights, user, parent);
    if (ExecModal(card) != QDialog::Accepted)
        return false;
    // Only the id goes back to the caller; the other members of user keep their old values, so a
    // caller that needs the new ones has to load the row again.
    user.id = card.SavedId();
    return true;
}

// --- the password ----------------------------------------------------------------

TfChangePassword::TfChangePassword(mrl::db::Database db, const QString &login, QWidget *parent)
    : QDialog(parent), m_db(db), m_login(login)
{
    setObjectName(QStringLiteral("fChangePassword"));
    InstallHelpKey(this, 2060);
    setWindowTitle(QStringLiteral("Смена пароля"));
    // Decides whether the current password is asked for: only when users change their own login.
    // The flag also goes to ChangeUserPassword with the texts.
    m_own = mrl::db::LoginCatalogue(db).currentLogin() == login;
    auto make = [] {
        auto *e = new QLineEdit;
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(mrl::db::LoginCatalogue::MaxPasswordLength);
        return e;
    };
    m_current = make();
    m_password = make();
    m_confirm = make();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Логин"), new QLabel(login));
    if (m_own)
        form->addRow(QStringLiteral("Текущий пароль"), m_current);
    else
        m_current->hide();
    form->addRow(QStringLiteral("Новый пароль"), m_password);
    form->addRow(QStringLiteral("Подтверждение"), m_confirm);
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layOut(*this, form, save, cancel);
}

bool TfChangePassword::Save()
{
    try {
        ChangeUserPassword(m_db, {m_login, m_current->text(), m_password->text(), m_confirm->text(), m_own});
    } catch (const mrl::Error &e) {
        // The dialog stays open after a refusal because the button accepts only when Save() gives
        // true.
        MessageDlg(e.message(), TMsgKind::Warning, QMessageBox::Ok);
        return false;
    }
    ShowInfo(QStringLiteral("Пароль изменен успешно!"));
    return true;
}

void ChangeOwnPassword(mrl::db::Database db, QWidget *parent)
{
    TfChangePassword dialog(db, mrl::db::LoginCatalogue(db).currentLogin(), parent);
    ExecModal(dialog);
}

namespace {

bool pick(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, const QString &column, int &id,
          QString &value)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Сотрудники"));
    // The dialog is the parent and owns the list. When it goes, the list's destructor stores its
    // sort field and layout in the same section as the staff window.
    auto *list = new TfUsers(db, rights, store, true, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    QObject::connect(list, &TfUsers::chosen, &dialog, &QDialog::accept);
    // Acceptance alone is not enough: Chosen() is set only by the choose button or a double click
    // on a row, and the id must be a real one. In the other cases id and value stay untouched.
    if (ExecModal(dialog) != QDialog::Accepted || !list->Chosen() || list->CurrentUserId() <= 0)
        return false;
    // Read while the dialog still exists, since the list and its data set are destroyed with it on
    // return.
    id = list->CurrentUserId();
    value = list->CurrentValue(column);
    return true;
}

} // namespace

bool SelectUserLogin(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, int &id, QString &login)
{
    return pick(db, rights, store, QStringLiteral("US_LOGIN"), id, login);
}

bool SelectUserName(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, QString &id, QString &name)
{
    // pick() works with a number while this caller wants text, so the id is converted after
    // success and the caller's string is kept on cancel.
    int n = 0;
    if (!pick(db, rights, store, QStringLiteral("US_NAME"), n, name))
        return false;
    id = QString::number(n);
    return true;
}

} // namespace tvrx
