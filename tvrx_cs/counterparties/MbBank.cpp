/*
 * Lets the user pick a bank from a list and shows the documents that name a given bank. ChooseBank
 * places the cursor on the caller's bank, runs the chooser modally and copies the chosen row back
 * only on OK. Changes of source and of sorting go through reopen, which rebuilds the SQL and sets
 * the column captions again. A bank travels as a list of four texts in the order of the first four
 * query columns, and both windows depend on that order. Each window restores its grid layout when
 * built and stores it when destroyed.
 */
#include "tvrx_cs/counterparties/MbBank.h"

#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/counterparties/StoredLayout.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

mrl::ui::DataGrid *bankGrid(QDialog *owner)
{
    auto *grid = new mrl::ui::DataGrid(owner);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

QAction *bankShortcut(QWidget *owner, const QString &caption, const QString &keys)
{
    auto *a = new QAction(caption, owner);
    a->setShortcut(QKeySequence(keys));
    // The shortcut works only while the grid or a child of it has the focus, so the same keys can
    // serve another window's grid.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

} // namespace

TFrmBank::TFrmBank(QWidget *parent) : QDialog(parent), m_query(GetFreeDatabase(), QString())
{
    setObjectName(QStringLiteral("FrmBank"));
    setWindowTitle(QStringLiteral("Выбор банка"));
    m_grid = bankGrid(this);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *group = new QActionGroup(this);
    const char *captions[] = {"Только из справочника организаций", "Справочника организаций и документы", "Только из документов"};
    for (int i = 0; i < 3; ++i) {
        m_sources[i] = new QAction(QString::fromUtf8(captions[i]), this);
        m_sources[i]->setObjectName(QStringLiteral("NSource%1").arg(i + 1));
        m_sources[i]->setCheckable(true);
        group->addAction(m_sources[i]);
        m_grid->addAction(m_sources[i]);
        // The loop index is captured by value because the handler runs long after the loop.
        // Sources count from 1, so the first action, index 0, asks for source 1.
        connect(m_sources[i], &QAction::triggered, this, [this, i] { setSource(BankSourceOf(i + 1)); });
    }
    QAction *sort = bankShortcut(m_grid, QStringLiteral("Упорядочить"), QStringLiteral("Ctrl+D"));
    QAction *search = bankShortcut(m_grid, QStringLiteral("Поиск"), QStringLiteral("Ctrl+F"));
    connect(sort, &QAction::triggered, this, &TFrmBank::sortBySelectedColumn);
    connect(search, &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_grid); });
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_documents = new QPushButton(QStringLiteral("Документы"), this);
    m_documents->setObjectName(QStringLiteral("BtnDocuments"));
    m_documents->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_documents);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_documents, &QPushButton::clicked, this, [this] {
        // An empty list has no current bank to read, so the click then only gives the focus back
        // to the grid.
        if (!m_query.isEmpty())
            ShowBankDocuments(currentBank(), this);
        m_grid->setFocus();
    });
    // NDoc holds the number of the source that the destructor stored last; 1 stands in when
    // nothing is stored yet.
    const int ndoc = TSaveConfig::Create(1, QStringLiteral("bank_recv")).ReadInteger(QStringLiteral("NDoc"), 1);
    m_source = BankSourceOf(ndoc);
    m_grid->setDataSet(&m_query);
    reopen();
    // Restored after reopen, because reopen sets the default captions and widths and would
    // otherwise overwrite the stored ones.
    RestoreStoredLayout(m_query, objectName());
    resize(780, 420);
}

TFrmBank::~TFrmBank()
{
    // A layout or setting that cannot be written must not stop the closing.
    try {
        TSaveConfig::Create(1, QStringLiteral("bank_recv")).WriteInteger(QStringLiteral("NDoc"), int(m_source));
    } catch (const std::exception &) {
    }
    // A try block of its own, so that a failure to store the source does not keep the layout from
    // being stored. An exception leaving a destructor would end the program.
    try {
        SaveGridLayout(*m_grid, objectName());
    } catch (const std::exception &) {
    }
}

QAction *TFrmBank::sourceAction(TBankSource source) const
{
    // Source values start at 1 and the array at 0: source 3 is m_sources[2]. A value outside 1 to
    // 3 would index past the array.
    return m_sources[int(source) - 1];
}

void TFrmBank::setSource(TBankSource source)
{
    m_source = source;
    reopen();
}

void TFrmBank::reopen()
{
    // setChecked does not emit triggered, so marking the action here does not lead back into
    // setSource.
    sourceAction(m_source)->setChecked(true);
    m_documents->setVisible(m_source != TBankSource::Partners);
    m_query.close();
    m_query.setSql(BankChooserSql(m_source, m_sortColumn, m_descending));
    m_query.open();
    const QStringList &captions = BankChooserCaptions();
    // One width for each of the four bank columns. The loop is bounded by the captions and not by
    // this array, so a longer caption list needs more widths here.
    const int widths[] = {20, 40, 20, 24};
    for (int i = 0; i < m_query.fieldCount() && i < captions.size(); ++i) {
        m_query.field(i).setDisplayLabel(captions.at(i));
        m_query.field(i).setDisplayWidth(widths[i]);
    }
}

void TFrmBank::sortBySelectedColumn()
{
    const mrl::data::Field *f = m_grid->selectedField();
    // Columns count from 1, and 0 in m_sortColumn means that nothing was sorted yet. Choosing the
    // field with index 2 sorts by column 3 ascending, the same again turns it descending, and
    // another column starts ascending.
    const int column = f ? f->index() + 1 : 1;
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    // Read before reopen closes the query. On an empty list the value has no texts, and locateBank
    // then returns false without searching.
    const TBankValue at = m_query.isEmpty() ? TBankValue() : currentBank();
    reopen();
    locateBank(at);
    m_grid->setSelectedField(&m_query.field(column - 1));
}

// Walks the rows from the top and stops at the first match, with blanks at the ends ignored on
// both sides. When nothing matches, the current row stays where it was.
bool TFrmBank::locateBank(const TBankValue &bank)
{
    if (bank.size() != 4 || !m_query.isActive())
        return false;
    for (int row = 0; row < m_query.rowCount(); ++row) {
        const mrl::data::RowView v = m_query.rowView(row);
        bool same = true;
        for (int i = 0; i < 4 && same; ++i)
            same = v.value(i).toString().trimmed().compare(bank.at(i).trimmed(), Qt::CaseInsensitive) == 0;
        if (same) {
            m_query.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Needs a current row, so the callers test the query for emptiness first. The order of the texts
// is that of the query's first four columns.
TBankValue TFrmBank::currentBank() const
{
    TBankValue bank;
    for (int i = 0; i < 4; ++i)
        bank << m_query.field(i).asString().trimmed();
    return bank;
}

bool ChooseBank(TBankValue &bank, QWidget *parent)
{
    TFrmBank form(parent);
    // The result is not needed: a bank that is not in the list simply leaves the cursor at its
    // opening place.
    form.locateBank(bank);
    if (ExecModal(form) != QDialog::Accepted || form.query().isEmpty())
        return false;
    bank = form.currentBank();
    return true;
}

TFrmDoc::TFrmDoc(const TBankValue &bank, QWidget *parent) : QDialog(parent), m_query(GetFreeDatabase(), QString())
{
    setObjectName(QStringLiteral("FrmDoc"));
    setWindowTitle(QStringLiteral("Документы "));
    m_grid = bankGrid(this);
    QAction *search = bankShortcut(m_grid, QStringLiteral("Поиск"), QStringLiteral("Ctrl+F"));
    connect(search, &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_grid); });
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_query.setSql(BankDocumentsSql(m_query.database().dialect()));
    const char *params[] = {"bik", "bank", "town", "corr"};
    // The names follow the order of the texts in TBankValue. A bank with fewer than four texts
    // binds null for the rest.
    for (int i = 0; i < 4; ++i)
        m_query.setParam(QLatin1String(params[i]), i < bank.size() ? QVariant(bank.at(i)) : QVariant());
    m_query.open();
    const QStringList &captions = BankDocumentsCaptions();
    for (int i = 0; i < m_query.fieldCount() && i < captions.size(); ++i) {
        mrl::data::Field &f = m_query.field(i);
        f.setDisplayLabel(captions.at(i));
        // Caps the width at 25: 60 becomes 25, 12 stays 12, and a field without a width gets 25.
        f.setDisplayWidth(std::min(f.displayWidth() > 0 ? f.displayWidth() : 25, 25));
    }
    m_query.field(0).setVisible(false);
    // Fields are addressed by position here, so the query must return at least seven columns in a
    // fixed order.
    m_query.field(6).setTag(mrl::data::FieldTag::RoubleSum);
    SetFloatDisplayFormats(m_query);
    m_grid->setDataSet(&m_query);
    // Comes after the default labels and widths, so that the user's stored layout has the last
    // word.
    RestoreStoredLayout(m_query, objectName());
    resize(900, 420);
}

TFrmDoc::~TFrmDoc()
{
    try {
        SaveGridLayout(*m_grid, objectName());
    } catch (const std::exception &) {
    }
}

void ShowBankDocuments(const TBankValue &bank, QWidget *parent)
{
    TFrmDoc form(bank, parent);
    ExecModal(form);
}

} // namespace tvrx
