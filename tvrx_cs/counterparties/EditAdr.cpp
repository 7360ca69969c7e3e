/*
 * Edits one stored address and turns it into a display line. EditAddress reads the row, runs
 * TEditAddrForm on a copy of it, saves the result and composes the line; EditPayerAddress also
 * writes that line to the payer's table. Inside the form m_row is the master copy: name edits
 * reach it at once, the postcode and the house, building and flat numbers through takeTyped, and
 * showRow writes it back to the editors. The choosers run a classifier query in TSelAddrForm by
 * way of pickAddressRow, which hands back code, name and postcode together.
 */
#include "tvrx_cs/counterparties/EditAdr.h"

#include "tvrx_cs/counterparties/SelectMini.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/CheckGroup.h"
#include "platform/ui/DataGrid.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const char *const kEditAdrSection = "KLADR.Options";

// Needs a query with at least four columns in the order name, abbreviation, code, postcode,
// because they are read by position. On entry code and name tell where to start; all three strings
// are written only after OK on a row. An empty result or a cancel returns false and leaves them as
// they were.
bool pickAddressRow(const TKladrQuery &q, int codeWidth, QString &code, QString &name, QString &postcode, QWidget *parent)
{
    TSelAddrForm form(parent);
    form.setWindowTitle(q.caption);
    mrl::data::SqlDataSet &ds = form.query();
    ds.setSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    if (ds.isEmpty()) {
        ShowInfo(QStringLiteral("Данные отсутствуют"));
        return false;
    }
    const char *labels[] = {"Наименование", "сокр.", "Код", "Индекс"};
    for (int i = 0; i < 4 && i < ds.fieldCount(); ++i)
        ds.field(i).setDisplayLabel(QString::fromUtf8(labels[i]));
    ds.field(0).setDisplayWidth(40);
    ds.field(1).setDisplayWidth(8);
    ds.field(2).setDisplayWidth(codeWidth);
    // The code column is hidden but still used: the label under the grid shows its value, and both
    // the starting search and the result read it.
    ds.field(2).setVisible(false);
    ds.field(3).setDisplayWidth(8);
    // The grid first: it follows the row the data set moves to afterwards.
    form.grid()->setDataSet(&ds);
    ds.first();
    if (!code.isEmpty())
        ds.locate(ds.field(2).name(), code);
    else if (!name.trimmed().isEmpty())
        ds.locate(ds.field(0).name(), name);
    // Refreshes the label and the OK button directly, so they are right even if no row change was
    // signalled while the starting row was being set.
    form.updateCurrent();
    if (ExecModal(form) != QDialog::Accepted || ds.isEmpty())
        return false;
    code = ds.field(2).asString().trimmed();
    // A row with the name "Тверь" and the abbreviation "г" gives "Тверь г"; without an
    // abbreviation no trailing space is added.
    const QString socr = ds.field(1).asString().trimmed();
    name = ds.field(0).asString().trimmed() + (socr.isEmpty() ? QString() : QLatin1Char(' ') + socr);
    postcode = ds.field(3).asString().trimmed();
    return true;
}

} // namespace

TSelAddrForm::TSelAddrForm(QWidget *parent) : QDialog(parent), m_query(GetFreeDatabase(), QString())
{
    setObjectName(QStringLiteral("SelAddrForm"));
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAutoSize(true);
    m_grid->installEventFilter(this);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("LblCode"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_code, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click bypasses the OK button, so it checks the button's state: a row without a code
    // cannot be chosen this way either.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    // A row change starts a new search word. This also fires when the typed search itself moves
    // the row, which eventFilter allows for.
    connect(&m_query, &mrl::data::DataSet::currentRowChanged, this, [this] {
        m_typed.clear();
        updateCurrent();
    });
    resize(460, 360);
}

void TSelAddrForm::updateCurrent()
{
    // The guards let this run before the query is opened and on an empty result; the code is then
    // empty and OK is disabled.
    const QString code = m_query.isActive() && !m_query.isEmpty() && m_query.fieldCount() > 2
                             ? m_query.field(2).asString().trimmed()
                             : QString();
    m_code->setText(QStringLiteral("Код ") + code);
    m_ok->setEnabled(!code.isEmpty());
}

// m_typed holds the prefix found so far. With "Мо" in it, typing "с" looks for "Мос"; if no name
// matches, m_typed stays "Мо" and the key is swallowed all the same. Backspace shortens the prefix
// without moving the row, and with an empty prefix it goes on to the default handling.
bool TSelAddrForm::eventFilter(QObject *watched, QEvent *event)
{
    // Typing searches the names from their start.
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_query.isActive() && !m_query.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
            return true;
        }
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            const QString typed = m_typed + text;
            const QString name = m_query.field(0).name();
            // A successful locate can move the row, and the currentRowChanged handler then clears
            // m_typed. Assigning the whole prefix afterwards keeps it for the next key.
            if (m_query.locate(name, typed, mrl::data::LocateOption::CaseInsensitive | mrl::data::LocateOption::PartialKey))
                m_typed = typed;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PickLocality(int level, const QString &parentCode, int parentLevel, QString &code, QString &name, QString &postcode,
                  QWidget *parent)
{
    const TKladrQuery q = LocalityChooserQuery(GetFreeDatabase().dialect(), level, parentCode, parentLevel);
    return pickAddressRow(q, 13, code, name, postcode, parent);
}

bool PickStreet(const QString &parentCode, int parentLevel, QString &code, QString &name, QString &postcode, QWidget *parent)
{
    const TKladrQuery q = StreetChooserQuery(GetFreeDatabase().dialect(), parentCode, parentLevel);
    return pickAddressRow(q, 17, code, name, postcode, parent);
}

TEditAddrForm::TEditAddrForm(const TAddressRow &row, const TAddressOptions &options, QWidget *parent)
    : QDialog(parent), m_row(row), m_options(options)
{
    setObjectName(QStringLiteral("EditAddrForm"));
    setWindowTitle(QStringLiteral("Адрес"));
    auto *grid = new QGridLayout;
    // The form later walks m_names over all of PartCount without null checks, so a new
    // TAddressRow::Part needs an entry here as well.
    const struct {
        TAddressRow::Part part;
        const char *caption;
        const char *object;
    } names[] = {
        {TAddressRow::Country, "Страна", "EdCountry"}, {TAddressRow::Region, "Регион", "EdRegion"},
        {TAddressRow::District, "Район", "EdDistrict"}, {TAddressRow::City, "Город", "EdCity"},
        {TAddressRow::Settle, "Нас. пункт", "EdSettle"}, {TAddressRow::Street, "Улица", "EdStreet"},
    };
    int line = 0;
    auto addLine = [&](const QString &caption, QWidget *editor, QWidget *button = nullptr) {
        grid->addWidget(new QLabel(caption, this), line, 0);
        grid->addWidget(editor, line, 1);
        if (button)
            grid->addWidget(button, line, 2);
        ++line;
    };
    auto plainEdit = [this](const char *object, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(object));
        e->setMaxLength(length);
        return e;
    };
    for (const auto &n : names) {
        QLineEdit *e = plainEdit(n.object, n.part == TAddressRow::Country ? 100 : 50);
        e->setReadOnly(!m_options.manualEdit);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        const TAddressRow::Part part = n.part;
        connect(e, &QLineEdit::textEdited, this, [this, part](const QString &text) {
            m_row.setName(part, text);
            showRow();
        });
        connect(e, &QWidget::customContextMenuRequested, this, [this, e, part](const QPoint &at) {
            QMenu menu(this);
            QAction *clear = menu.addAction(QStringLiteral("Очистить"));
            clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
            if (menu.exec(e->mapToGlobal(at)) == clear)
                clearPart(part);
        });
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        b->setObjectName(QLatin1String(n.object) + QStringLiteral("Btn"));
        // The button is hidden only when useKladr is off and manualEdit is on. With manualEdit off
        // the name fields are read-only, so the chooser has to stay available to fill them.
        b->setVisible(m_options.useKladr || !m_options.manualEdit);
        connect(b, &QToolButton::clicked, this, [this, part] { choose(part); });
        m_names[part] = e;
        m_buttons[part] = b;
        // Puts the postcode line between country and region, the order the check boxes below also
        // follow.
        if (part == TAddressRow::Region) {
            m_index = plainEdit("EdIndex", 6);
            addLine(QStringLiteral("Индекс"), m_index);
        }
        addLine(QString::fromUtf8(n.caption), e, b);
    }
    m_house = plainEdit("EdHouse", 10);
    m_building = plainEdit("EdBuilding", 10);
    m_flat = plainEdit("EdFlat", 10);
    auto *numbers = new QHBoxLayout;
    for (auto [caption, edit] : {std::pair{"Дом", m_house}, std::pair{"Корпус", m_building}, std::pair{"Квартира", m_flat}}) {
        numbers->addWidget(new QLabel(QString::fromUtf8(caption), this));
        numbers->addWidget(edit);
    }
    grid->addLayout(numbers, line++, 1, 1, 2);
    m_use = new mrl::ui::TCheckGroup(this);
    m_use->setObjectName(QStringLiteral("CgUseFields"));
    m_use->setTitle(QStringLiteral("Использовать в адресе"));
    m_use->SetItems({QStringLiteral("Страна"), QStringLiteral("Индекс"), QStringLiteral("Регион"), QStringLiteral("Район"),
                     QStringLiteral("Город"), QStringLiteral("Нас. пункт")});
    m_use->SetColumns(6);
    m_use->SetItemIndex(quint32(m_options.useFields));
    m_use->setMinimumHeight(48);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_use);
    layout->addLayout(buttons);
    // The postcode and number editors have no change handler of their own, so their text is
    // collected here before the caller reads row().
    connect(ok, &QPushButton::clicked, this, [this] {
        takeTyped();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The action in the context menu exists only while that menu is open; this shortcut serves
    // Ctrl+D the rest of the time. It does nothing unless a name field has the focus.
    auto *clear = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    connect(clear, &QShortcut::activated, this, [this] {
        for (int p = 0; p < TAddressRow::PartCount; ++p)
            if (m_names[p]->hasFocus())
                clearPart(TAddressRow::Part(p));
    });
    showRow();
    resize(560, sizeHint().height());
}

// Only the checked parts can change in the form; the other settings go back as they were passed
// in.
TAddressOptions TEditAddrForm::options() const
{
    TAddressOptions o = m_options;
    o.useFields = int(m_use->ItemIndex());
    return o;
}

void TEditAddrForm::showRow()
{
    // setText moves the cursor to the end, so an editor that already shows the right text is left
    // alone. Otherwise the cursor would jump while someone types in the middle of a name.
    for (int p = 0; p < TAddressRow::PartCount; ++p)
        if (m_names[p]->text() != m_row.name(TAddressRow::Part(p)))
            m_names[p]->setText(m_row.name(TAddressRow::Part(p)));
    if (m_index->text() != m_row.postIndex)
        m_index->setText(m_row.postIndex);
    m_house->setText(m_row.house);
    m_building->setText(m_row.building);
    m_flat->setText(m_row.flat);
}

// clearPart and choose call this before they change m_row, because the showRow that follows
// overwrites these four editors from m_row and would drop text not yet collected.
void TEditAddrForm::takeTyped()
{
    m_row.postIndex = m_index->text().trimmed();
    m_row.house = m_house->text().trimmed();
    m_row.building = m_building->text().trimmed();
    m_row.flat = m_flat->text().trimmed();
}

void TEditAddrForm::clearPart(TAddressRow::Part part)
{
    takeTyped();
    m_row.clear(part);
    showRow();
}

// Country comes from a plain list; the other parts go through the classifier, narrowed by the
// nearest coded part above. An mrl::Error from any step, including the one thrown here, ends as a
// warning and the form stays open.
void TEditAddrForm::choose(TAddressRow::Part part)
{
    using P = TAddressRow::Part;
    takeTyped();
    try {
        if (part == P::Country) {
            // The stored country code, or the default when there is none, is the row to start on.
            // The columns return in SELECT order, hence index 0 for DIGIT3 and 3 for NMCOUNTRY.
            QString value = m_row.code(P::Country).isEmpty() ? m_options.defaultCountry : m_row.code(P::Country);
            QStringList columns;
            if (SelectFromQuery(QStringLiteral("Выбор страны"),
                                QStringLiteral("SELECT DIGIT3, ALPHA2, ALPHA3, NMCOUNTRY FROM OKSM_COUNTRY ORDER BY DIGIT3"),
                                QStringLiteral("DIGIT3"),
                                {QStringLiteral("Код"), QStringLiteral("Альфа 2"), QStringLiteral("Альфа 3"), QStringLiteral("Наименование")},
                                {3, 7, 7, 20}, value, &columns, this)
                && columns.size() >= 4)
                m_row.choose(P::Country, columns.at(3).trimmed(), columns.at(0).trimmed());
            showRow();
            return;
        }
        // The nearest level above with a code is the parent.
        const int level = part == P::Street ? 5 : int(part);
        QString parentCode;
        int parentLevel = 0;
        // Walks upwards and stops at the first code. For a street (level 5) with codes at levels 1
        // and 3 it checks 4, then 3, and takes 3 as the parent. For level 1 the loop starts at 0
        // and does not run, so the parent stays empty with level 0.
        for (int upper = std::min(level - 1, 4); upper >= 1; --upper)
            if (!m_row.code(AddressPartOfLevel(upper)).isEmpty()) {
                parentCode = m_row.code(AddressPartOfLevel(upper));
                parentLevel = upper;
                break;
            }
        // Localities may be chosen without a parent, a street may not.
        if (level == 5 && parentCode.isEmpty())
            throw mrl::Error(QStringLiteral("Выберите регион, район, город или населенный пункт"));
        QString code = m_row.code(part);
        QString name = code.isEmpty() ? m_row.name(part) : QString();
        QString postcode;
        const bool chosen = level == 5 ? PickStreet(parentCode, parentLevel, code, name, postcode, this)
                                       : PickLocality(level, parentCode, parentLevel, code, name, postcode, this);
        if (!chosen)
            return;
        // Gets the new code while m_row still has the old value of this part, which is replaced on
        // the next line. A cancelled chooser has returned before this, so names and codes are then
        // untouched.
        CompleteUpperLevels(GetFreeDatabase(), m_row, code, level);
        m_row.choose(part, name, code);
        // A chosen row without a postcode keeps the one already entered.
        if (!postcode.isEmpty())
            m_row.postIndex = postcode;
        showRow();
    } catch (const mrl::Error &e) {
        MessageDlg(e.message(), TMsgKind::Warning, QMessageBox::Ok);
    }
}

// True only when the row was saved; otherwise line is left unchanged. Whether a stored row was
// found is remembered in stored and passed to SaveAddress with every attempt.
bool EditAddress(const QString &addrType, const QString &addrKey, QString &line, QWidget *parent, mrl::db::Database db)
{
    TSaveConfig section = TSaveConfig::Create(1, QLatin1String(kEditAdrSection));
    const TAddressOptions options = TAddressOptions::read(section);
    if (db.isNull())
        db = GetFreeDatabase();
    std::optional<TAddressRow> stored = ReadAddress(db, addrType, addrKey);
    TAddressRow row = stored.value_or(TAddressRow());
    // Set for a found row and a blank one alike, so a new address also carries its owner's key
    // when it is saved.
    row.addrType = addrType;
    row.addrKey = addrKey;
    TEditAddrForm form(row, options, parent);
    bool saved = false;
    // The same form object is shown again after a failed save, and the loop ends on a successful
    // save or on cancel.
    while (ExecModal(form) == QDialog::Accepted) {
        try {
            SaveAddress(db, form.row(), stored.has_value());
            saved = true;
            break;
        } catch (const mrl::Error &e) {
            // The editor comes back with what was entered.
            MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
        }
    }
    // Taken from the form, not from the settings read at opening, so the line follows the boxes as
    // they were checked in this session.
    const TAddressOptions closing = form.options();
    closing.writeUseFields(section);
    if (saved)
        line = ComposeAddressLine(form.row(), closing);
    return saved;
}

bool EditPayerAddress(qint64 recno, QWidget *parent, mrl::db::Database db)
{
    // Without a positive number there is no payer row to attach the address to, so the editor is
    // not opened.
    if (recno <= 0)
        return false;
    // Resolved before EditAddress is called, so that the address and the payer's line are written
    // over the same connection.
    if (db.isNull())
        db = GetFreeDatabase();
    QString line;
    if (!EditAddress(QLatin1String(kAddressOfPayer), QString::number(recno), line, parent, db))
        return false;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // EditAddress has already saved the address by now; this transaction covers only the payer's
    // copy of the line. A line of 130 characters is stored as its first 110, a shorter one whole.
    db.exec(QStringLiteral("UPDATE _PARTNER_PL SET UR_ADRESS = :line WHERE RECNO_PARTPLAT = :recno"),
            {{"line", line.left(110)}, {"recno", recno}});
    tx.commit();
    return true;
}

} // namespace tvrx
