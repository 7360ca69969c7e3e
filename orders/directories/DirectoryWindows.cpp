/*
 * Builds the windows in which contragents, urgency types and partners are listed, edited and
 * chosen. The two directories share a base that owns the list, the grid, the buttons and the
 * marked ids; a subclass constructor sets the SQL and then calls Attach, which opens the list
 * through the subclass's Reopen. Create and Correct run a card that saves through a model function
 * and shows a refusal itself, and an accepted card leads to Refresh with the saved key. The Select
 * functions run a directory as a modal choice and return its marks as text. Partners have no card
 * and are edited in the grid.
 */
#include "orders/directories/DirectoryWindows.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orders {

namespace {

// Shows why a save or deletion was refused. Callers catch mrl::Error, pass its message here and
// then return without closing their window, so nothing typed is lost.
void showRefusal(const QString &caption, const QString &text)
{
    tvrx::TMessageRequest box;
    box.text = text;
    box.kind = tvrx::TMsgKind::Error;
    box.buttons = QMessageBox::Ok;
    box.caption = caption;
    tvrx::MessageDlg(box);
}

// Adds one button to the row, with an optional key. The key clicks the button instead of calling
// run, so hiding or disabling a button also switches off its key: Insert does nothing outside a
// multiple choice, because the mark button is hidden there. An empty key sequence makes no
// shortcut.
QPushButton *button(QHBoxLayout *row, const QString &caption, const QKeySequence &key, QWidget *owner,
                    const std::function<void()> &run)
{
    auto *b = new QPushButton(caption, owner);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, owner, run);
    if (!key.isEmpty())
        QObject::connect(new QShortcut(key, owner), &QShortcut::activated, b, [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
    return b;
}

} // namespace

// --- the directories' common part --------------------------------------------

TDirectoryWindow::TDirectoryWindow(mrl::db::Database db, TChoiceMode choice, const QString &idField, const QString &keyField,
                                   QWidget *parent)
    : QDialog(parent), m_db(db), m_list(db, QString()), m_choice(choice), m_idField(idField), m_keyField(keyField)
{
    // The list has no SQL yet and must not be opened here: Reopen is pure virtual, and the
    // subclass part of the object does not exist while this constructor runs.
    auto *layout = new QVBoxLayout(this);
    // An empty strip above the grid for the subclass to fill: the contragents put their tabs here,
    // the urgency types hide it.
    m_top = new QWidget(this);
    layout->addWidget(m_top);
    m_grid = new TGrayDBGrid(this);
    m_grid->setReadOnly(true);
    m_grid->KeyField = keyField;
    layout->addWidget(m_grid, 1);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    button(row, QStringLiteral("Обновить"), Qt::Key_F5, this, [this] { Refresh(); });
    m_create = button(row, QStringLiteral("Создать"), Qt::Key_F2, this, [this] { Create(); });
    m_correct = button(row, QStringLiteral("Изменить"), Qt::Key_F4, this, [this] { Correct(); });
    m_delete = button(row, QStringLiteral("Удалить"), {}, this, [this] { Delete(); });
    m_mark = button(row, QStringLiteral("Отметить"), Qt::Key_Insert, this, [this] { Mark(); });
    m_choose = button(row, QStringLiteral("Выбрать"), {}, this, [this] { accept(); });
    row->addStretch();
    // Only a multiple choice collects marks and needs a button to finish. A single choice is
    // finished by a double click.
    m_mark->setVisible(choice == TChoiceMode::Multiple);
    m_choose->setVisible(choice == TChoiceMode::Multiple);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { chooseByDoubleClick(); });
    connect(&m_list, &mrl::data::DataSet::currentRowChanged, this, [this] { UpdateButtons(); });
    // Marked rows of a multiple choice stand out, their current cell most.
    if (choice == TChoiceMode::Multiple)
        m_grid->setCellStyleHook([this](int row, bool selected) -> std::optional<mrl::ui::DataGrid::TCellStyle> {
            // The hook asks about the row being painted, not the current one. A null id cannot
            // have been marked, and an IndexOf of 0 is read as not marked; both leave the cell in
            // its usual style.
            const QVariant id = m_list.rowView(row).value(m_idField);
            if (id.isNull() || m_marked.IndexOf(id.toLongLong()) == 0)
                return std::nullopt;
            return selected ? mrl::ui::DataGrid::TCellStyle{QColor(0x8C, 0x8C, 0xFF), QColor(0xFF, 0xFF, 0x3E)}
                            : mrl::ui::DataGrid::TCellStyle{QColor(0xC1, 0xC1, 0xFF), QColor(Qt::black)};
        });
}

// Called once, at the end of a subclass constructor, when the SQL and whatever Reopen reads are in
// place. The list is opened before the grid gets it, and the grid is set up before its sorting is
// examined.
void TDirectoryWindow::Attach(const QString &storage, const QString &layout, const QString &sortField)
{
    Reopen();
    m_grid->setDataSet(&m_list);
    SetupGrayGrid(*m_grid, m_db, storage, layout);
    // The given field is only a fallback, used when the grid has no sorting after its setup.
    if (m_grid->SortBy().isEmpty())
        m_grid->SetSortBy(sortField);
    UpdateButtons();
}

void TDirectoryWindow::Refresh(const QVariant &key)
{
    // A null key means the current row, whose key has to be read before the list is closed. On a
    // closed or empty list it stays null and no row is looked for afterwards.
    const QVariant at = key.isNull() && m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(m_keyField).value() : key;
    // The sorting is taken before the close and put back before the row is located, so the list
    // returns in the order the user had.
    const QList<mrl::data::SortField> sort = m_list.sort();
    m_list.close();
    Reopen();
    m_list.setSort(sort);
    if (!at.isNull())
        m_list.locate(m_keyField, at);
    UpdateButtons();
}

// Gives a null QVariant when the list is closed or empty. Callers test for that before converting,
// since toLongLong would turn it into 0.
QVariant TDirectoryWindow::CurrentId() const
{
    if (!m_list.isActive() || m_list.isEmpty())
        return {};
    return m_list.fieldByName(m_idField).value();
}

void TDirectoryWindow::Mark()
{
    if (m_choice != TChoiceMode::Multiple || CurrentId().isNull())
        return;
    m_marked.Toggle(CurrentId().toLongLong());
    // Marks are kept outside the data set, so changing one does not alter the list; the grid has
    // to be told to repaint.
    m_grid->viewport()->update();
    // Moving on lets repeated presses of Insert mark consecutive rows.
    m_list.next();
}

// What a double click does depends on the mode. A single choice takes the row and closes, a
// multiple one toggles its mark and stays on it, and outside a choice nothing happens.
void TDirectoryWindow::chooseByDoubleClick()
{
    if (CurrentId().isNull())
        return;
    if (m_choice == TChoiceMode::Single) {
        // Emptying the marks first makes the result exactly one id. Toggling an id that was
        // already marked would otherwise remove it.
        m_marked = {};
        m_marked.Toggle(CurrentId().toLongLong());
        accept();
    } else if (m_choice == TChoiceMode::Multiple) {
        m_marked.Toggle(CurrentId().toLongLong());
        m_grid->viewport()->update();
    }
}

void TDirectoryWindow::UpdateButtons()
{
    // A row can be corrected or deleted only if its key is neither blank nor "0". An urgency type
    // with Urgency_ID 0, for example, leaves both buttons disabled, as does an empty list. Correct
    // and Delete in the subclasses rely on this result.
    const bool row = m_list.isActive() && !m_list.isEmpty() && !m_list.fieldByName(m_keyField).asString().trimmed().isEmpty()
                     && m_list.fieldByName(m_keyField).asString() != QStringLiteral("0");
    m_correct->setEnabled(row);
    m_delete->setEnabled(row);
}

void TDirectoryWindow::keyPressEvent(QKeyEvent *event)
{
    // Outside a choice the window is a child of the main one and Esc does not close it.
    if (event->key() == Qt::Key_Escape && m_choice == TChoiceMode::None) {
        event->ignore();
        return;
    }
    // In a choice Esc gets through to QDialog, which rejects the window, and the choice then gives
    // an empty text.
    QDialog::keyPressEvent(event);
}

// --- contragents -------------------------------------------------------------

TContragent_Card_::TContragent_Card_(mrl::db::Database db, bool adding, const TContragentCard &card, QWidget *parent)
    : QDialog(parent), m_db(db), m_adding(adding)
{
    setObjectName(QStringLiteral("Contragent_Card_"));
    setMinimumWidth(560); // the three page tabs side by side
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    layout->addWidget(pages);
    auto *main = new QWidget(pages);
    auto *form = new QFormLayout(main);
    // The lengths given to the text fields match the cuts made in SaveContragent, such as 8 for
    // the code and 50 for the name, so what fits in the card is saved whole. Change both together.
    form->addRow(QStringLiteral("Краткое имя"), edit(QStringLiteral("brief"), card.brief, 8));
    // The code can be typed only for a new contragent. A correction sends it as both the old and
    // the new code, so an edited one would no longer name the record that was opened.
    m_edits.value(QStringLiteral("brief"))->setReadOnly(!adding);
    form->addRow(QStringLiteral("Полное название"), edit(QStringLiteral("name"), card.name, 50));
    form->addRow(QStringLiteral("Название для\nдокументов"), edit(QStringLiteral("docName"), card.docName, 110));
    form->addRow(QStringLiteral("Телефоны"), edit(QStringLiteral("phones"), card.phones, 40));
    form->addRow(QStringLiteral("Факс"), edit(QStringLiteral("fax"), card.fax, 20));
    form->addRow(QStringLiteral("Адрес"), edit(QStringLiteral("address"), card.address, 100));
    form->addRow(QStringLiteral("Индекс"), edit(QStringLiteral("index"), card.index, 8));
    form->addRow(QStringLiteral("E-mail"), edit(QStringLiteral("email"), card.email, 50));
    form->addRow(QStringLiteral("Примечание"), edit(QStringLiteral("note"), card.note, 255));
    form->addRow(QStringLiteral("Рег. номер"), edit(QStringLiteral("regNumber"), card.regNumber, 12));
    form->addRow(QStringLiteral("Скидка"), edit(QStringLiteral("discount"), card.discount, 8));
    auto *kind = new QWidget(main);
    auto *kinds = new QHBoxLayout(kind);
    // Both radio buttons have the same parent, which is what makes Qt treat them as exclusive.
    // Card therefore reads only the buyer one.
    m_supplier = new QRadioButton(QStringLiteral("Поставщик"), kind);
    m_buyer = new QRadioButton(QStringLiteral("Покупатель"), kind);
    kinds->addWidget(m_supplier);
    kinds->addWidget(m_buyer);
    (card.buyer ? m_buyer : m_supplier)->setChecked(true);
    form->addRow(QString(), kind);
    pages->addTab(main, QStringLiteral("Основные"));
    auto *pay = new QWidget(pages);
    auto *payForm = new QFormLayout(pay);
    payForm->addRow(QStringLiteral("Банк"), edit(QStringLiteral("bank"), card.bank, 100));
    payForm->addRow(QStringLiteral("Расч. счет"), edit(QStringLiteral("account"), card.account, 40));
    payForm->addRow(QStringLiteral("Кор. счет"), edit(QStringLiteral("corrAccount"), card.corrAccount, 40));
    payForm->addRow(QStringLiteral("БИК"), edit(QStringLiteral("bik"), card.bik, 20));
    payForm->addRow(QStringLiteral("ОКВЭД"), edit(QStringLiteral("okved"), card.okved, 20));
    payForm->addRow(QStringLiteral("ОКПО"), edit(QStringLiteral("okpo"), card.okpo, 20));
    payForm->addRow(QStringLiteral("ИНН"), edit(QStringLiteral("inn"), card.inn, 12));
    payForm->addRow(QStringLiteral("КПП"), edit(QStringLiteral("kpp"), card.kpp, 12));
    pages->addTab(pay, QStringLiteral("Платежные реквизиты"));
    // This text has no limit while typing; SaveContragent keeps its first 8000 characters.
    m_info = new QPlainTextEdit(card.info, pages);
    pages->addTab(m_info, QStringLiteral("Дополнительная информация"));
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    row->addStretch();
    // The card closes only after a successful save, so an accepted result guarantees that Brief
    // holds the code of that save.
    button(row, QStringLiteral("Сохранить"), {}, this, [this] {
        if (Save())
            accept();
    });
    button(row, QStringLiteral("Отмена"), {}, this, [this] { reject(); });
}

// Makes a field and registers it under a name. Card finds its fields by the same names, and a name
// missing here would give it a null pointer to read from, so a rename must be made in both places.
QLineEdit *TContragent_Card_::edit(const QString &name, const QString &text, int maxLength)
{
    auto *e = new QLineEdit(text, this);
    e->setObjectName(name);
    // Qt also cuts text that is already in the field, so a longer stored value appears shortened
    // and is saved that way.
    e->setMaxLength(maxLength);
    m_edits.insert(name, e);
    return e;
}

// Collects the card as typed, with no trimming or checks; SaveContragent does both.
TContragentCard TContragent_Card_::Card() const
{
    const auto text = [this](const char *name) { return m_edits.value(QLatin1String(name))->text(); };
    TContragentCard c;
    c.brief = text("brief");
    c.name = text("name");
    c.docName = text("docName");
    c.phones = text("phones");
    c.fax = text("fax");
    c.address = text("address");
    c.index = text("index");
    c.email = text("email");
    c.note = text("note");
    c.regNumber = text("regNumber");
    c.discount = text("discount");
    c.buyer = m_buyer->isChecked();
    c.bank = text("bank");
    c.account = text("account");
    c.corrAccount = text("corrAccount");
    c.bik = text("bik");
    c.okved = text("okved");
    c.okpo = text("okpo");
    c.inn = text("inn");
    c.kpp = text("kpp");
    c.info = m_info->toPlainText();
    return c;
}

bool TContragent_Card_::Save()
{
    try {
        // The code is taken from the procedure's answer, not from the field: the field may be left
        // blank when adding. If the save throws, the earlier value stays.
        m_saved = SaveContragent(m_db, Card(), m_adding);
        return true;
    } catch (const mrl::Error &e) {
        showRefusal(ContragentCaption(m_adding), e.message());
        return false;
    }
}

// The two fields serve different ends: par_ID is what a choice returns, while N_USER is the key by
// which Refresh finds a row again, since the card knows only that code.
TLibrary_Contragents_::TLibrary_Contragents_(mrl::db::Database db, TChoiceMode choice, QWidget *parent)
    : TDirectoryWindow(db, choice, QStringLiteral("par_ID"), QStringLiteral("N_USER"), parent)
{
    setObjectName(QStringLiteral("Library_Contragents_"));
    setWindowTitle(QStringLiteral("Справочник контрагентов"));
    m_grid->setObjectName(QStringLiteral("G_Contragents"));
    // Contragents are not deleted from here: the class does not override Delete, and the inherited
    // one does nothing.
    m_delete->hide();
    auto *top = new QHBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(m_top);
    m_tabs->setObjectName(QStringLiteral("T_Contragent_Type"));
    m_tabs->addTab(QStringLiteral("Поставщики"));
    m_tabs->addTab(QStringLiteral("Покупатели"));
    top->addWidget(m_tabs);
    top->addStretch();
    // The SQL and the tabs must both exist before Attach, because it calls Reopen, which reads the
    // current tab.
    m_list.setSql(ContragentsQuery());
    Attach(QStringLiteral("Library_Contragents_G_Contragents"), QString::fromUtf8(kContragentsLayout), QStringLiteral("NAME_USER"));
    // Connected last, so that adding the tabs above cannot start a Refresh before the list is
    // first opened. Marks are not touched by a tab change, so one multiple choice can gather both
    // suppliers and buyers.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { Refresh(); });
}

void TLibrary_Contragents_::SetTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

void TLibrary_Contragents_::Reopen()
{
    // The same letters that SaveContragent writes to MY_ORGANIZ choose the kind: the second tab
    // shows buyers, anything else suppliers.
    m_list.setParam(QStringLiteral("kind"), m_tabs && m_tabs->currentIndex() == 1 ? QStringLiteral("К") : QStringLiteral("Т"));
    m_list.open();
}

void TLibrary_Contragents_::Create()
{
    TContragentCard preset;
    // A new card starts with the kind of the open tab; the user can still change it.
    preset.buyer = m_tabs->currentIndex() == 1;
    TContragent_Card_ card(m_db, true, preset, this);
    card.setWindowTitle(ContragentCaption(true));
    if (tvrx::ExecModal(card) == QDialog::Accepted)
        Refresh(card.Brief());
}

void TLibrary_Contragents_::Correct()
{
    // Correct is public and can be called without its button, so it checks for itself that the row
    // may be corrected.
    if (!m_correct->isEnabled())
        return;
    // The names are put in upper case because ContragentCardOf looks columns up as "N_USER" or
    // "KPP" and the map is case-sensitive. A column that arrived as "Kpp" would otherwise read as
    // empty.
    QVariantMap row;
    for (const mrl::data::Field *f : m_list.fields())
        row.insert(f->name().toUpper(), f->value());
    TContragent_Card_ card(m_db, false, ContragentCardOf(row), this);
    card.setWindowTitle(QStringLiteral("Коррекция контрагента \"%1\"").arg(row.value(QStringLiteral("NAME_USER")).toString().trimmed()));
    if (tvrx::ExecModal(card) == QDialog::Accepted)
        Refresh(card.Brief());
}

// --- urgency types -----------------------------------------------------------

TUrgency_Card_::TUrgency_Card_(mrl::db::Database db, qint64 id, const QString &name, const QString &priority, QWidget *parent)
    : QDialog(parent), m_db(db), m_id(id)
{
    setObjectName(QStringLiteral("Urgency_Card_"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    m_name = new QLineEdit(name, this);
    m_name->setMaxLength(20);
    m_priority = new QLineEdit(priority, this);
    m_priority->setMaxLength(6);
    form->addRow(QStringLiteral("Название"), m_name);
    form->addRow(QStringLiteral("Приоритет"), m_priority);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    row->addStretch();
    QPushButton *save = button(row, QStringLiteral("Изменить"), {}, this, [this] {
        if (Save())
            accept();
    });
    // Auto-default is off for both buttons so that Enter does not press one through the dialog.
    // Enter in the priority field saves through the connection below, once; in the name field it
    // does nothing.
    save->setAutoDefault(false);
    button(row, QStringLiteral("Отмена"), {}, this, [this] { reject(); })->setAutoDefault(false);
    connect(m_priority, &QLineEdit::returnPressed, save, &QPushButton::click);
}

bool TUrgency_Card_::Save()
{
    try {
        // An id of 0 stands for a new type. After a save the id is the one returned, which the
        // directory uses to go to the row; after a refusal it is unchanged, so the caption below
        // still fits the action.
        m_id = SaveUrgencyType(m_db, m_id, m_name->text(), m_priority->text());
        // A returned 0 counts as not saved: the card stays open, with no message.
        return m_id != 0;
    } catch (const mrl::Error &e) {
        showRefusal(m_id == 0 ? QStringLiteral("Добавление типа срочности документа") : QStringLiteral("Коррекция типа срочности документа"),
                    e.message());
        return false;
    }
}

TLibrary_Urgencys_::TLibrary_Urgencys_(mrl::db::Database db, TChoiceMode choice, QWidget *parent)
    : TDirectoryWindow(db, choice, QStringLiteral("Urgency_ID"), QStringLiteral("Urgency_ID"), parent)
{
    setObjectName(QStringLiteral("Library_Urgencys_"));
    setWindowTitle(QStringLiteral("Справочник типов срочности документов"));
    m_grid->setObjectName(QStringLiteral("G_Urgencys"));
    m_top->hide();
    // The query has no ORDER BY; the order comes from the grid, by Priority if it has none of its
    // own.
    m_list.setSql(QStringLiteral("SELECT * FROM SCM_Library_Urgency"));
    Attach(QStringLiteral("Library_Urgencys_G_Urgencys"), QString::fromUtf8(kUrgencyLayout), QStringLiteral("Priority"));
}

void TLibrary_Urgencys_::Reopen()
{
    m_list.open();
    // The query selects every column, so the id is hidden after each opening. It stays in the
    // list, where CurrentId and Refresh read it.
    for (const char *hidden : {"Urgency_ID"})
        if (mrl::data::Field *f = m_list.findField(QLatin1String(hidden)))
            f->setVisible(false);
}

// The common path of adding and correcting, where id 0 means adding. The card's id is read after
// the save, so an added type becomes the current row.
void TLibrary_Urgencys_::edit(qint64 id, const QString &title, const QString &name, const QString &priority)
{
    TUrgency_Card_ card(m_db, id, name, priority, this);
    card.setWindowTitle(title);
    if (tvrx::ExecModal(card) == QDialog::Accepted)
        Refresh(card.Id());
}

void TLibrary_Urgencys_::Create()
{
    edit(0, QStringLiteral("Добавление типа срочности"), {}, {});
}

void TLibrary_Urgencys_::Correct()
{
    if (!m_correct->isEnabled())
        return;
    edit(CurrentId().toLongLong(), QStringLiteral("Коррекция типа срочности"), m_list.fieldByName(QStringLiteral("Name")).asString(),
         m_list.fieldByName(QStringLiteral("Priority")).asString());
}

void TLibrary_Urgencys_::Delete()
{
    if (!m_delete->isEnabled())
        return;
    const QString caption = QStringLiteral("Удаление типа срочности документа");
    tvrx::TMessageRequest ask;
    ask.text = QStringLiteral("Удалить тип срочности документа \"%1\" ?").arg(m_list.fieldByName(QStringLiteral("Name")).asString());
    ask.kind = tvrx::TMsgKind::Confirmation;
    ask.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    ask.caption = caption;
    if (tvrx::MessageDlg(ask) != QMessageBox::Ok)
        return;
    try {
        // The id is read while the row is still current, before the move below. A refusal leaves
        // the list as it was.
        DeleteUrgencyType(m_db, CurrentId().toLongLong());
    } catch (const mrl::Error &e) {
        showRefusal(caption, e.message());
        return;
    }
    // Refresh returns to the current key, so the list first steps off the deleted row. With ids 3,
    // 5 and 8, deleting 5 moves to 3, and the reopened list comes back to 3.
    m_list.prior();
    Refresh();
}

// --- partners ----------------------------------------------------------------

TPartnerForm::TPartnerForm(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_partners(db)
{
    setObjectName(QStringLiteral("PartnerForm"));
    setWindowTitle(QStringLiteral("Партнеры"));
    resize(760, 420);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    mrl::data::DataSet &list = m_partners.List();
    // Turns an action on the list into a button handler that runs inside RunShowingRefusal. The
    // action is captured by copy, because step's argument is gone by the time of a click.
    const auto step = [this](const std::function<void(mrl::data::DataSet &)> &run) {
        return [this, run] { tvrx::RunShowingRefusal([&] { run(m_partners.List()); }); };
    };
    button(row, QStringLiteral("Создать"), Qt::Key_Insert, this, step([](mrl::data::DataSet &ds) { ds.append(); }));
    button(row, QStringLiteral("Редактировать"), {}, this, step([](mrl::data::DataSet &ds) { ds.edit(); }));
    button(row, QStringLiteral("Удалить"), {}, this, step([](mrl::data::DataSet &ds) {
               if (!ds.isEmpty()
                   && tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation,
                                       QMessageBox::Ok | QMessageBox::Cancel)
                          == QMessageBox::Ok)
                   ds.deleteRecord();
           }));
    // Posting makes sense only while a row is being edited or inserted; in any other state the
    // button does nothing.
    button(row, QStringLiteral("Сохранить"), {}, this, step([](mrl::data::DataSet &ds) {
               if (ds.state() == mrl::data::DataSetState::Edit || ds.state() == mrl::data::DataSetState::Insert)
                   ds.post();
           }));
    button(row, QStringLiteral("Выход"), {}, this, [this] { accept(); });
    row->addStretch();
    m_tabs = new QTabBar(this);
    // The position of a tab is the number passed to ShowKind, so the order of these names must not
    // change on its own.
    for (const char *tab : {"Поставщики", "Покупатели", "Перевозчики"})
        m_tabs->addTab(QString::fromUtf8(tab));
    layout->addWidget(m_tabs);
    // The first kind is shown explicitly, since the tab signal is not connected until the end.
    m_partners.ShowKind(0);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setDataSet(&list);
    layout->addWidget(m_grid, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { SetTab(tab); });
}

// Keeps the tab and the list together, whoever asks. SetTab(2) from tab 0 only switches the tab;
// the signal calls SetTab(2) again, and now that the tab matches, the list is shown. A click
// arrives with the tab already switched and goes straight to the list.
void TPartnerForm::SetTab(int tab)
{
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab); // comes back here through the signal
    else
        tvrx::RunShowingRefusal([&] { m_partners.ShowKind(tab); });
}

// --- choices -----------------------------------------------------------------

namespace {

// Marks made before a cancel are dropped. An empty text can also mean a multiple choice accepted
// with nothing marked, so callers cannot tell the two apart.
QString choose(TDirectoryWindow &window)
{
    return tvrx::ExecModal(window) == QDialog::Accepted ? window.Marked().Text() : QString();
}

} // namespace

// The text holds par_ID values, not contragent codes: marking 40 and then 12 gives "40,12".
QString SelectContragents(mrl::db::Database db, bool multiple, QWidget *parent)
{
    TLibrary_Contragents_ window(db, multiple ? TChoiceMode::Multiple : TChoiceMode::Single, parent);
    return choose(window);
}

QString SelectUrgencyTypes(mrl::db::Database db, bool multiple, QWidget *parent)
{
    TLibrary_Urgencys_ window(db, multiple ? TChoiceMode::Multiple : TChoiceMode::Single, parent);
    return choose(window);
}

} // namespace orders
