/*
 * Implements a box that shows the text belonging to a key and lets the user pick another key from
 * a list, by dropping a popup form or by typing and arrow keys. On a drop the box asks the
 * session's registry for the form of its kind, hands it the list and then the key, and shows it.
 * The form closes itself first: it settles a pending edit, reads its key, hides and calls back.
 * The box then detaches the list and, if the choice was accepted and may be modified, writes the
 * key through SelectKeyValue. Keyboard choices end in that same method.
 */
#include "orders/frame/LookupCombo.h"

#include "client/ColumnsIni.h"

#include "client/ClientSession.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace orders {

namespace {

// Values of a key compare by their text; a failing comparison counts as unequal.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // Null equals only null. Compared by text alone, a null key would match an empty string, since
    // both give empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

qint64 steadyMsec()
{
    // Started by the first call and kept for the life of the program. If that call sees 0 ms
    // elapsed, the result is PauseMsec + 1, not 0.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Past the pause at the first key, whenever the program started.
    return clock.elapsed() + TLookupTyping::PauseMsec + 1;
}

// Kept as a part of the client session, so the registered kinds belong to the current session.
struct TDropDownRegistry {
    std::map<int, TDropDownFactory> kinds;
};

} // namespace

// --- the drop-down form --------------------------------------------------------

TDropDownForm::TDropDownForm(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    resize(360, 220);
}

// The kept key is dropped with a new list because SetKeyValue ignores an equal value: reopening
// with the same key would otherwise leave the list where it stood. Detaching with null keeps the
// key.
void TDropDownForm::SetListSource(mrl::data::DataSet *list)
{
    m_list = list;
    // A new list is not positioned yet: the next key moves it.
    if (list)
        m_keyValue = QVariant();
}

void TDropDownForm::SetKeyValue(const QVariant &value)
{
    if (sameKey(value, m_keyValue))
        return;
    m_keyValue = value;
    SyncKeyValue();
}

// Reads the key back from the row found, so the kept value becomes the field's own. A key that is
// not found stays as given.
void TDropDownForm::SyncKeyValue()
{
    if (LocateKey(m_keyField, m_keyValue))
        m_keyValue = ReadKeyValue(m_keyField);
}

bool TDropDownForm::LocateKey(const QString &keyField, const QVariant &value)
{
    mrl::data::DataSet *list = GetListDataSet();
    if (!list || !list->isActive() || keyField.isEmpty() || value.isNull())
        return false;
    try {
        return list->locate(keyField, value);
    } catch (const mrl::Error &) {
        return false; // a key of another type is in no row
    }
}

// Without a row to read, the kept key is the answer, so closing over an empty list returns the key
// the form already had.
QVariant TDropDownForm::ReadKeyValue(const QString &keyField)
{
    mrl::data::DataSet *list = GetListDataSet();
    if (!list || !list->isActive() || list->isEmpty() || keyField.isEmpty())
        return m_keyValue;
    return list->fieldByName(keyField).value();
}

// The order matters: the pending edit is posted or cancelled first, the key is read from the row
// that remains, and only then is the form hidden and the handler called. m_closing blocks
// re-entry, because hide() triggers hideEvent, which would otherwise start a second close as a
// cancel.
void TDropDownForm::CloseUp(bool accept)
{
    if (m_closing)
        return;
    m_closing = true;
    try {
        if (mrl::data::DataSet *list = GetListDataSet(); list && list->isEditing())
            accept ? list->post() : list->cancel();
        m_keyValue = ReadKeyValue(m_keyField);
    } catch (...) {
        // A failed post or cancel leaves the form open, and the flag must drop or no later attempt
        // could close it.
        m_closing = false;
        throw;
    }
    hide();
    // Cleared before the handler runs; the box's handler finds the form hidden and completes its
    // own half of the close.
    m_closing = false;
    if (m_closeUp)
        m_closeUp(accept);
}

// Keys pressed in a focused grid go to the grid first, so the form has to filter them there; its
// own keyPressEvent covers the case where it receives them directly.
void TDropDownForm::WatchKeys(QWidget *grid)
{
    grid->installEventFilter(this);
}

bool TDropDownForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A cell's editor takes its own Enter and Esc; those reach the grid only outside an edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            tvrx::RunShowingRefusal([&] { CloseUp(key != Qt::Key_Escape); });
            // Consumed here, so the grid does not also act on the key that closed the form.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDropDownForm::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        tvrx::RunShowingRefusal([&] { CloseUp(key != Qt::Key_Escape); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDropDownForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed by a click outside: as Esc.
    if (!m_closing)
        tvrx::RunShowingRefusal([this] { CloseUp(false); });
}

// --- kind 7 -----------------------------------------------------------------------

TSampleDownForm::TSampleDownForm(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("SampleDownForm"));
    setWindowTitle(QStringLiteral("ADropDownGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *tools = new QHBoxLayout;
    m_insert = new QToolButton(this);
    m_insert->setText(QStringLiteral("+"));
    m_insert->setToolTip(QStringLiteral("Добавить"));
    m_delete = new QToolButton(this);
    m_delete->setText(QStringLiteral("−"));
    m_delete->setToolTip(QStringLiteral("Удалить"));
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    tools->addWidget(m_insert);
    tools->addWidget(m_delete);
    tools->addStretch();
    tools->addWidget(choose);
    layout->addLayout(tools);
    m_grid = new mrl::ui::DataGrid(this);
    layout->addWidget(m_grid, 1);
    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("Поиск по"), this));
    m_fields = new QComboBox(this);
    m_search = new QLineEdit(this);
    find->addWidget(m_fields);
    find->addWidget(m_search, 1);
    layout->addLayout(find);
    WatchKeys(m_grid);

    connect(choose, &QPushButton::clicked, this, [this] { tvrx::RunShowingRefusal([this] { CloseUp(true); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { tvrx::RunShowingRefusal([this] { CloseUp(true); }); });
    connect(m_insert, &QToolButton::clicked, this, [this] {
        tvrx::RunShowingRefusal([this] {
            if (m_list)
                m_list->append();
        });
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        tvrx::RunShowingRefusal([this] {
            if (m_list && m_list->isActive() && !m_list->isEmpty())
                m_list->deleteRecord();
        });
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { search(); });
    // Clearing the text keeps a search typed for one column from being applied to another. The
    // empty text makes search() return at once, so the current row stays.
    connect(m_fields, &QComboBox::currentIndexChanged, this, [this] { m_search->clear(); });
}

// Class name and object name are joined with no separator: an owner of class QWidget and a list
// named "partners" give "QWidgetpartners". A list without a parent uses its own name alone.
QString TSampleDownForm::LayoutSection(const mrl::data::DataSet &list)
{
    const QObject *owner = list.parent();
    return QString::fromLatin1(owner ? owner->metaObject()->className() : "") + list.objectName();
}

// Detaching with null is the moment the column layout is stored, and it must come before the base
// call, which replaces m_list. Passing another list directly, without null in between, stores no
// layout for the former one.
void TSampleDownForm::SetListSource(mrl::data::DataSet *list)
{
    if (!list && m_list && m_list->isActive()) {
        tvrx::TDSColList columns(*m_list);
        try {
            tvrx::StoreColumnsLayout(columns, LayoutSection(*m_list));
        } catch (const mrl::Error &) {
            // an unwritable columns.ini costs only the layout
        }
    }
    TDropDownForm::SetListSource(list);
    m_grid->setDataSet(list);
    const bool modifiable = list && list->canModify();
    m_insert->setVisible(modifiable);
    m_delete->setVisible(modifiable);
    m_grid->setReadOnly(!modifiable);
    m_search->clear();
    // Refilling the combo changes its index, and the connected handler would clear the search text
    // each time. The blocker lasts to the end of the method, including the early return.
    const QSignalBlocker block(m_fields);
    m_fields->clear();
    if (!list)
        return;
    // Restored before the search fields are gathered below, so the combo follows the visibility
    // and labels as they stand afterwards.
    if (list->isActive()) {
        tvrx::TDSColList columns(*list);
        tvrx::RestoreColumnsLayout(columns, LayoutSection(*list));
    }
    for (const mrl::data::Field *f : list->fields())
        if (f->isVisible())
            m_fields->addItem(f->displayLabel(), f->name());
}

void TSampleDownForm::search()
{
    const QString text = m_search->text();
    if (text.isEmpty() || !m_list || !m_list->isActive())
        return;
    // The combo shows display labels but carries field names as item data; the lookup goes by
    // name.
    mrl::data::Field *field = m_list->findField(m_fields->currentData().toString());
    if (!field)
        return;
    // Starts from row 0 at every change of the text, so a longer text can stay on the same row and
    // a shortened one can go back to an earlier row. No match leaves the current row alone.
    const int row = FindRowContaining(*m_list, *field, text, 0);
    if (row >= 0)
        m_list->setCurrentRow(row);
}

// --- kind 24 ----------------------------------------------------------------------

TfDropDownDogovor::TfDropDownDogovor(mrl::db::Database db, QWidget *parent) : TDropDownForm(parent), m_lists(db)
{
    setObjectName(QStringLiteral("fDropDownDogovor"));
    resize(560, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *tools = new QHBoxLayout;
    tools->addStretch();
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    tools->addWidget(choose);
    layout->addLayout(tools);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_contractGrid = new mrl::ui::DataGrid(split);
    m_stageGrid = new mrl::ui::DataGrid(split);
    m_contractGrid->setReadOnly(true);
    m_stageGrid->setReadOnly(true);
    layout->addWidget(split, 1);
    WatchKeys(m_contractGrid);
    WatchKeys(m_stageGrid);
    connect(choose, &QPushButton::clicked, this, [this] { tvrx::RunShowingRefusal([this] { Choose(); }); });
    connect(m_contractGrid, &QAbstractItemView::doubleClicked, this, [this] {
        // With stages the choice is made among them.
        if (m_lists.Stages().isEmpty())
            tvrx::RunShowingRefusal([this] { Choose(); });
    });
    connect(m_stageGrid, &QAbstractItemView::doubleClicked, this, [this] { tvrx::RunShowingRefusal([this] { Choose(); }); });
}

// Both grids let go of their data sets before m_lists closes them. The lists are then opened for
// the party in the current row of the given list; with a null or inactive list the grids stay
// empty.
void TfDropDownDogovor::SetListSource(mrl::data::DataSet *list)
{
    TDropDownForm::SetListSource(list);
    m_contractGrid->setDataSet(nullptr);
    m_stageGrid->setDataSet(nullptr);
    m_lists.Close();
    if (!list || !list->isActive())
        return;
    m_lists.Open(list->fieldByName(QStringLiteral("par_id")).value());
    m_contractGrid->setDataSet(&m_lists.Contracts());
    m_stageGrid->setDataSet(&m_lists.Stages());
}

// The key is sought among the contracts and stages, not in the box's list, so the key field name
// is ignored.
bool TfDropDownDogovor::LocateKey(const QString &, const QVariant &value)
{
    return !value.isNull() && m_lists.LocateKey(value.toString());
}

// An empty key from m_lists means there is nothing to take, and the kept key stands.
QVariant TfDropDownDogovor::ReadKeyValue(const QString &)
{
    const QString key = m_lists.KeyValue();
    return key.isEmpty() ? GetKeyValue() : QVariant(key);
}

void TfDropDownDogovor::Choose()
{
    const QString key = m_lists.KeyValue();
    if (key.isEmpty() || !m_list)
        return;
    // Read before append(), which makes the new record current; afterwards par_id would be read
    // from that new record.
    const QVariant party = m_list->fieldByName(QStringLiteral("par_id")).value();
    m_list->append();
    m_list->fieldByName(QStringLiteral("dg_idst_id")).setValue(key);
    m_list->fieldByName(QStringLiteral("DG_descr")).setValue(m_lists.Description());
    if (party.isValid())
        m_list->fieldByName(QStringLiteral("par_id")).setValue(party);
    // Posted here, so CloseUp finds no pending edit and goes straight to reading the key, which
    // comes from m_lists. With no key or no list the method has already returned and the form
    // stays open.
    m_list->post();
    CloseUp(true);
}

// --- the registry --------------------------------------------------------------------

void RegisterDropDownForm(int kind, TDropDownFactory factory)
{
    // Registering a kind again replaces its factory.
    tvrx::TClientSession::Current().Part<TDropDownRegistry>().kinds[kind] = std::move(factory);
}

// An unknown kind gives an empty function, which the caller must test before calling; DropDown
// does so.
TDropDownFactory FindDropDownForm(int kind)
{
    const auto &kinds = tvrx::TClientSession::Current().Part<TDropDownRegistry>().kinds;
    const auto it = kinds.find(kind);
    return it == kinds.end() ? TDropDownFactory() : it->second;
}

void RegisterOrderDropDownForms(mrl::db::Database db)
{
    RegisterDropDownForm(7, [](QWidget *parent) { return new TSampleDownForm(parent); });
    // The factory captures its own copy of db, since it runs long after this call has returned.
    RegisterDropDownForm(24, [db](QWidget *parent) { return new TfDropDownDogovor(db, parent); });
}

// --- the box ----------------------------------------------------------------------------

TDBLookupComboBoxEx::TDBLookupComboBoxEx(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    resize(145, sizeHint().height());
}

TDBLookupComboBoxEx::~TDBLookupComboBoxEx() = default;

QSize TDBLookupComboBoxEx::sizeHint() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(145 - 20, fontMetrics().height()), this);
}

// The old connection is cut first, so row moves in a former data set no longer reload the key. If
// the field cannot be found, or its set is inactive, the present key is kept.
void TDBLookupComboBoxEx::SetDataField(mrl::data::DataSet *data, const QString &field)
{
    disconnect(m_dataMoves);
    m_data = data;
    m_dataField = field;
    if (m_data)
        m_dataMoves = connect(m_data, &mrl::data::DataSet::currentRowChanged, this, [this] {
            if (const mrl::data::Field *f = dataField())
                m_keyValue = f->value();
            update();
        });
    if (const mrl::data::Field *f = dataField())
        m_keyValue = f->value();
    update();
}

void TDBLookupComboBoxEx::SetListSource(mrl::data::DataSet *list, const QString &keyField, const QString &listFields)
{
    // Choosing a key moves the list's current row; were the list also the data set, that would
    // move away from the record meant to receive the key.
    if (list && list == m_data)
        throw mrl::InternalError(QStringLiteral("Список выбора не может быть набором данных своего поля"));
    m_list = list;
    m_keyField = keyField;
    m_listFields = listFields;
    update();
}

// Changes only what the box shows: unlike SelectKeyValue it neither writes the data field nor
// emits clicked().
void TDBLookupComboBoxEx::SetKeyValue(const QVariant &value)
{
    m_keyValue = value;
    update();
}

bool TDBLookupComboBoxEx::ListUsable() const
{
    return m_list && m_list->isActive() && !m_keyField.isEmpty() && m_list->findField(m_keyField);
}

mrl::data::Field *TDBLookupComboBoxEx::dataField() const
{
    return m_data && m_data->isActive() && !m_dataField.isEmpty() ? m_data->findField(m_dataField) : nullptr;
}

// With "name_user;n_user", index 1 shows n_user, while index 5 or -1 falls back to name_user. With
// no names given, the key field itself is shown.
mrl::data::Field *TDBLookupComboBoxEx::shownField() const
{
    if (!ListUsable())
        return nullptr;
    const QStringList names = m_listFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return m_list->findField(m_keyField);
    const int index = m_listFieldIndex >= 0 && m_listFieldIndex < names.size() ? m_listFieldIndex : 0;
    return m_list->findField(names[index].trimmed());
}

// Without a data set only the read-only flag counts. With one, a missing field also forbids
// changes.
bool TDBLookupComboBoxEx::canModify() const
{
    if (m_readOnly)
        return false;
    const mrl::data::Field *f = dataField();
    if (!m_data)
        return true;
    return f && !f->isReadOnly() && m_data->canModify();
}

// Scans the rows by value instead of calling locate(), because painting uses this text and must
// not move the list's current row. With duplicate keys the first row wins, and a key absent from
// the list shows as empty.
QString TDBLookupComboBoxEx::Text() const
{
    const mrl::data::Field *shown = shownField();
    const mrl::data::Field *key = ListUsable() ? m_list->findField(m_keyField) : nullptr;
    if (!shown || !key || m_keyValue.isNull())
        return {};
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (sameKey(m_list->rowValue(row, key->slot()), m_keyValue))
            return shown->formatValue(m_list->rowValue(row, shown->slot()));
    return {};
}

void TDBLookupComboBoxEx::DropDown()
{
    if (!ListUsable() || m_dropped)
        return;
    // Made at the first drop and reused afterwards, so DropDownRows is consulted only until a form
    // exists.
    if (!m_form) {
        const TDropDownFactory make = FindDropDownForm(DropDownRows);
        if (!make)
            return; // a kind no form is registered for has no list
        m_form = make(this); // a popup: a window of its own, freed with the box
        m_form->hide();
        m_form->SetCloseUp([this](bool accept) { CloseUp(accept); });
    }
    // Emitted before the list is handed over, so changes a directly connected handler makes to its
    // rows are there when the form takes it.
    emit dropDown();
    m_form->SetReadOnly(!canModify());
    // With DropDownRows at 7, 3 records give 3, while 0 or 12 records give 7.
    m_form->SetRowCount(m_list->recordCount() > 0 && m_list->recordCount() < DropDownRows ? m_list->recordCount() : DropDownRows);
    m_form->SetKeyField(m_keyField);
    QString fields;
    // Trims the names and ends each with a semicolon: "a; b" becomes "a;b;".
    for (const QString &f : m_listFields.split(u';', Qt::SkipEmptyParts))
        fields += f.trimmed() + u';';
    m_form->SetListFields(fields);
    m_form->SetListFieldIndex(m_listFieldIndex);
    // The list must come before the key, since SetListSource resets the form's key and the reverse
    // order would lose it.
    m_form->SetListSource(m_list);
    m_form->SetKeyValue(m_keyValue);
    // Under the box, or above it where the screen ends.
    const QRect screen = (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // With the screen ending at 1079, a box from 925 to 950 and a form 220 high, 950 + 220 = 1170
    // does not fit, so the form goes to 925 - 220 = 705.
    if (at.y() + m_form->height() > screen.bottom())
        at = mapToGlobal(QPoint(0, -m_form->height()));
    m_form->move(at);
    m_dropped = true;
    m_form->show();
    update();
}

// Runs in two passes. While the form is visible the call is passed to it; the form hides and calls
// back here, and that second pass does the rest. Clearing m_dropped at once makes a further call
// return without effect.
void TDBLookupComboBoxEx::CloseUp(bool accept)
{
    if (!m_form || !m_dropped)
        return;
    // The form closes first and comes back here once hidden.
    if (m_form->isVisible()) {
        m_form->CloseUp(accept);
        return;
    }
    m_dropped = false;
    const QVariant key = m_form->GetKeyValue();
    m_form->SetListSource(nullptr);
    setFocus();
    // Letters typed before the drop must not join those typed after it.
    m_typing.Clear();
    if (accept && canModify())
        SelectKeyValue(key);
    update();
    emit closeUp();
}

// Does not check canModify() itself; the callers here do so first. The data set is put into edit
// before the value is set, and if either step throws, m_keyValue keeps the old key and clicked()
// is not emitted.
void TDBLookupComboBoxEx::SelectKeyValue(const QVariant &value)
{
    if (mrl::data::Field *f = dataField()) {
        if (!m_data->isEditing())
            m_data->edit();
        f->setValue(value);
    }
    m_keyValue = value;
    update();
    emit clicked();
}

void TDBLookupComboBoxEx::typeKey(QChar key)
{
    const QString &text = m_typing.Type(key, steadyMsec());
    mrl::data::Field *shown = shownField();
    if (!shown)
        return;
    // Searches for the text gathered so far, not just the last letter. A miss leaves both the list
    // position and the key unchanged.
    const int row = FindLookupRow(*m_list, *shown, text);
    if (row >= 0) {
        m_list->setCurrentRow(row);
        SelectKeyValue(m_list->fieldByName(m_keyField).value());
    }
}

// The whole handling runs inside RunShowingRefusal, as data set calls may throw from any branch.
// While the list is down, every key belongs to the form and none reaches the stepping or typing
// below.
void TDBLookupComboBoxEx::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    tvrx::RunShowingRefusal([&] {
        if (m_dropped) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                m_form->CloseUp(key != Qt::Key_Escape);
            else if (alt && (key == Qt::Key_Up || key == Qt::Key_Down))
                m_form->CloseUp(true);
            else
                QApplication::sendEvent(m_form, event);
            return;
        }
        if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            DropDown();
            return;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && ListUsable() && canModify()) {
            if (!m_list->isEmpty()) {
                // The step is counted from the row of the box's key, not from wherever the list
                // stands. A null or unknown key gives -1, and both Up and Down then go to the
                // first row.
                const int at = m_keyValue.isNull() || !m_list->locate(m_keyField, m_keyValue) ? -1 : m_list->currentRow();
                if (at < 0)
                    m_list->first();
                else
                    m_list->setCurrentRow(std::clamp(at + (key == Qt::Key_Down ? 1 : -1), 0, m_list->rowCount() - 1));
                SelectKeyValue(m_list->fieldByName(m_keyField).value());
            }
            return;
        }
        // Only the gathered letters are dropped; the chosen key stays.
        if (key == Qt::Key_Backspace || key == Qt::Key_Escape) {
            m_typing.Clear();
            return;
        }
        const QString text = event->text();
        const mrl::data::Field *shown = shownField();
        // Requiring one printable character leaves out keys that give no text or a control
        // character. Typing searches text columns only; for other types the key goes on to
        // QWidget.
        if (text.size() == 1 && text[0].isPrint() && shown && canModify()
            && (shown->type() == mrl::data::FieldType::String || shown->type() == mrl::data::FieldType::Memo)) {
            typeKey(text[0]);
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

void TDBLookupComboBoxEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus();
    tvrx::RunShowingRefusal([this] {
        if (m_dropped)
            CloseUp(false);
        else
            DropDown();
    });
}

void TDBLookupComboBoxEx::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.currentText = Text();
    // Without a usable list DropDown() does nothing, so the arrow is not offered.
    if (!ListUsable())
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    if (m_dropped)
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    if (hasFocus() && !m_dropped)
        option.state |= QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace orders
