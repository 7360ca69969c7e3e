/*
 * Runs a modal grid over a query and gives back one row as code and name. The wrappers differ only
 * in how they prepare the query (text, parameters, column labels); each then hands it to
 * ChooseFromQuery, which sets the starting row, shows the dialog and reads the answer. The query
 * itself is the shared state: the answer is taken from its current row after the dialog ends, so
 * it has to stay open until the fields are read.
 */
#include "tvrx_cs/catalogue/GetPost.h"

#include "tvrx_cs/catalogue/model/ChoosersQueries.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "client/DBPool.h"
#include "client/RunFormats.h"
#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Labels of the columns, which the search dialog offers as their names
// (the grid shows no titles).
void getPostLabels(mrl::data::DataSet &query, const QStringList &labels)
{
    // The shorter of the two counts ends the loop: labels beyond the last column are dropped, and
    // columns beyond the last label keep the label they had.
    for (int i = 0; i < labels.size() && i < query.fieldCount(); ++i)
        query.field(i).setDisplayLabel(labels.at(i));
}

// Puts another text into the caller's query, so whatever it held before is lost. The labels come
// after the opening because getPostLabels is bounded by the fields the query has at that moment.
bool getPostChooseReplaced(mrl::data::SqlDataSet &query, const QString &sql, const QString &caption,
                           const QStringList &labels, QString &name, QString &code, QWidget *parent)
{
    code.clear();
    // An empty name makes ChooseFromQuery skip its row search, so these lists start on the first
    // row. It also means that the caller's name is gone even after Cancel.
    name.clear();
    query.close();
    query.setSql(sql);
    query.open();
    getPostLabels(query, labels);
    const bool chosen = ChooseFromQuery(caption, 0, query, name, code, parent);
    query.close();
    return chosen;
}

} // namespace

TFormGetPost::TFormGetPost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGetPost"));
    setWindowTitle(QStringLiteral("Выберите поставщика"));
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setVisible(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_search = new QPushButton(QStringLiteral("Поиск"), this);
    m_search->setObjectName(QStringLiteral("BitBtn3"));
    // Push buttons in a dialog are auto-default unless told otherwise. Switched off here, so that
    // Enter goes on meaning OK after the focus has moved to the search button.
    m_search->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, [this] { mrl::ui::SearchGrid(*m_grid); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(287, 173);
}

void TFormGetPost::SetDataSet(mrl::data::DataSet *dataSet)
{
    m_grid->setDataSet(dataSet);
}

bool ChooseFromQuery(const QString &caption, int /*reserved*/, mrl::data::DataSet &query, QString &name,
                     QString &code, QWidget *parent)
{
    // Only the code is cleared here. The name is still needed as the text to search for, and it
    // must survive a Cancel.
    code.clear();
    TFormGetPost dialog(parent);
    dialog.setWindowTitle(caption);
    // A query that is already open is used as it stands, with no second reading. Callers rely on
    // this when they open it early to set labels or parameters.
    if (!query.isActive())
        query.open();
    // The starting row when no name is given or none matches.
    query.first();
    // Compares exact text, case included, with the first column. With first-column values 12, 15,
    // 15 and the name "15", the search stops at the second row, since the first match wins.
    if (!name.isEmpty() && query.fieldCount() > 0)
        for (int row = 0; row < query.rowCount(); ++row)
            if (query.rowView(row).value(0).toString() == name) {
                query.setCurrentRow(row);
                break;
            }
    dialog.SetDataSet(&query);
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    // Takes the query off the grid before the dialog is destroyed, as the query belongs to the
    // caller and lives on. The fields below are read from the query, not from the grid.
    dialog.SetDataSet(nullptr);
    // OK over an empty list counts as no choice, because there is no row to read.
    if (!ok || query.isEmpty() || query.fieldCount() == 0)
        return false;
    code = query.field(0).asString();
    // In a one-column list the name stays as the caller passed it.
    if (query.fieldCount() >= 2)
        name = query.field(1).asString();
    return true;
}

bool ChooseValue(mrl::data::DataSet &query, QString &name, QString &value, QWidget *parent)
{
    value.clear();
    name.clear();
    // Opened here rather than left to ChooseFromQuery, because the labels need the fields to exist
    // first.
    if (!query.isActive())
        query.open();
    getPostLabels(query, {QStringLiteral("Значение")});
    const bool chosen = ChooseFromQuery(QStringLiteral("Выберите значение"), 0, query, name, value, parent);
    query.close();
    return chosen;
}

bool ChooseArticle(mrl::data::SqlDataSet &query, QString &name, const QString &condition, QString &code,
                   QWidget *parent)
{
    return getPostChooseReplaced(query, ArticleChooserSql(condition), QStringLiteral("Выберите товар"),
                                 {QStringLiteral("Артикул"), QStringLiteral("Наименование")}, name, code, parent);
}

bool ChooseArticleAll(mrl::data::SqlDataSet &query, QString &name, QString &code, QWidget *parent)
{
    return ChooseArticle(query, name, QString(), code, parent);
}

bool ChooseLot(mrl::data::SqlDataSet &query, QString &name, QString &code, QWidget *parent)
{
    return getPostChooseReplaced(query, LotChooserSql(), QStringLiteral("Выберите партию"),
                                 {QStringLiteral("Партия")}, name, code, parent);
}

bool ChoosePropValue(int propCode, const QString &valueType, QString &value, QWidget *parent, mrl::db::Database db)
{
    value.clear();
    QString name;
    mrl::data::SqlDataSet query(db.isNull() ? GetFreeDatabase() : db, PropValueChooserSql(valueType));
    query.setParam(QStringLiteral("code"), propCode);
    query.open();
    getPostLabels(query, {QStringLiteral("Значение")});
    QString code;
    // On Cancel the value stays empty, as cleared at the top.
    if (!ChooseFromQuery(QStringLiteral("Выберите значение"), 0, query, name, code, parent))
        return false;
    // Reads the raw value of the chosen row again, since the text in code cannot be relied on to
    // have the program's format. The first letter of the type decides: D gives a formatted date, F
    // a formatted number, and the rest keep the plain text.
    const QVariant chosen = query.field(0).value();
    value = valueType.startsWith(u'D')   ? FormatDate(chosen.toDateTime().date())
            : valueType.startsWith(u'F') ? FormatFloat(chosen.toDouble())
                                         : code;
    return true;
}

bool ChooseOwnOrg(const QString &kind, QString &name, QString &code, QWidget *parent)
{
    code.clear();
    name.clear();
    // The query is local and goes away on return; the results have been copied into the caller's
    // strings by then. The parameter is set before the opening that uses it.
    mrl::data::SqlDataSet query(GetFreeDatabase(), OwnOrgChooserSql());
    query.setParam(QStringLiteral("kind"), kind);
    query.open();
    getPostLabels(query, {QStringLiteral("Кр.имя"), QStringLiteral("Имя")});
    return ChooseFromQuery(QStringLiteral("Выбор из справочника организаций"), 0, query, name, code, parent);
}

} // namespace tvrx
