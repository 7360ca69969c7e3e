/*
 * Finds products of the CRM catalogue and turns the chosen one into an article of the warehouse
 * catalogue. TakeFromCrmCatalog drives the whole path: it runs a first search on a TFormSTCatal
 * that is not yet shown, shows it modally if something matched, takes the PR_ID of the current
 * row, has the article made for a warehouse and copies its values into a new row of the goods
 * list. The same SearchCrmCatalog serves the first search and the search button; m_value carries
 * the last confirmed text between them, while column and mode are remembered in the workstation
 * settings.
 */
#include "tvrx_cs/catalogue/CrmCatalogWindow.h"

#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/catalogue/model/CrmCatalogSearch.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kCrmCatalogSection = QStringLiteral("SrchCatal");
const QString kCrmCatalogLayout = QStringLiteral("CRMCatalog");
constexpr int kCrmCatalogTextWidth = 40;

} // namespace

// The db parameter is moved into m_db by the initialiser list, so the body has to use m_db.
TFormSTCatal::TFormSTCatal(mrl::db::Database db, QWidget *parent)
    : TMarelSaveDialog(parent), m_db(std::move(db)), m_products(std::make_unique<mrl::data::SqlDataSet>())
{
    setObjectName(QStringLiteral("FormSTCatal"));
    setWindowTitle(QStringLiteral("Поиск в каталоге"));
    m_products->setDatabase(m_db);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    // This combo stays hidden and serves as a lookup list: the item text is the caption shown to
    // the user, the item data is the column name that goes into the settings and the SQL.
    m_columns = new QComboBox(this);
    m_columns->setVisible(false);
    for (const QString &c : CrmCatalogColumns())
        m_columns->addItem(CrmCatalogCaption(c), c);

    auto *search = new QPushButton(QStringLiteral("Поиск"), this);
    search->setObjectName(QStringLiteral("BitBtnSearch"));
    auto *columns = new QPushButton(QStringLiteral("Колонки"), this);
    columns->setObjectName(QStringLiteral("BitBtnColumns"));
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("BitBtnOk"));
    choose->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtnCancel"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {search, columns})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(search, &QPushButton::clicked, this, [this] { SearchCrmCatalog(m_value); });
    // Until a first search has opened the set there are no columns to choose from, and the button
    // does nothing. The layout is stored when the column dialog returns 1.
    connect(columns, &QPushButton::clicked, this, [this] {
        if (m_products->isActive() && ChooseDataSetColumns(*m_products, this) == 1)
            SaveGridLayout(m_products.get(), kCrmCatalogLayout);
    });
    // The dialog is accepted only on a row with a positive PR_ID. A double click on the grid is
    // routed through this button, so it passes the same check.
    connect(choose, &QPushButton::clicked, this, [this] {
        if (currentProductId() > 0)
            accept();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, choose, &QPushButton::click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    Loaded();
}

TFormSTCatal::~TFormSTCatal() = default;

// The value is taken by copy: the search button passes m_value itself, and a cancelled question
// must leave that member as it was. False has two outcomes for the list: after a cancelled
// question the old rows stay, after a search without matches the list is already empty.
bool TFormSTCatal::SearchCrmCatalog(QString value)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kCrmCatalogSection);
    const QString oldColumn = cfg.ReadString(QStringLiteral("SField"), QStringLiteral("PR_ARTICUL"));
    bool ok = false;
    // The mode is stored as text and has to be 0, 1 or 2; "2" is kept, while "7" or "abc" falls
    // back to 0.
    int oldMode = cfg.ReadString(QStringLiteral("SMode"), QStringLiteral("0")).toInt(&ok);
    if (!ok || oldMode < 0 || oldMode > 2)
        oldMode = 0;
    // The lookup goes by item data in upper case, so a stored "pr_articul" finds PR_ARTICUL. An
    // unknown column gives -1 and selects the first item.
    const int at = m_columns->findData(oldColumn.toUpper());
    m_columns->setCurrentIndex(at < 0 ? 0 : at);
    QString fieldName = m_columns->currentText();
    int mode = oldMode;
    mrl::ui::TI_SearchFrm question(this);
    question.PrepareQuestion(m_columns, value, fieldName, mode);
    if (ExecModal(question) != QDialog::Accepted)
        return false;
    question.ReadAnswer(value, fieldName, mode);
    // The column name comes from the item data, since fieldName was filled with a caption.
    const QString column = m_columns->currentData().toString();
    if (column != oldColumn)
        cfg.WriteString(QStringLiteral("SField"), column);
    if (mode != oldMode)
        cfg.WriteString(QStringLiteral("SMode"), QString::number(mode));
    m_value = value;

    // Must be read before open(), which fills the field list; afterwards the first search could
    // not be told from a later one.
    const bool first = m_products->fields().isEmpty();
    const TCrmCatalogSearch s = BuildCrmCatalogSearch(m_db.dialect(), column, value, mode);
    m_products->close();
    m_products->setSql(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        m_products->setParam(it.key(), it.value());
    m_products->open();
    // The fields get their captions and widths again after each open. A field without a caption is
    // hidden from the grid but stays in the set, where fieldByName can still read it.
    for (mrl::data::Field *f : m_products->fields()) {
        const QString caption = CrmCatalogCaption(f->name());
        f->setVisible(!caption.isEmpty());
        if (!caption.isEmpty())
            f->setDisplayLabel(caption);
        // A name of 200 letters would push the code column and its own
        // caption out of the window.
        if (f->displayWidth() > kCrmCatalogTextWidth)
            f->setDisplayWidth(kCrmCatalogTextWidth);
    }
    // The grid is attached once, and the saved layout is applied after the defaults of the loop
    // above, so that on the first search it has the last word.
    if (first) {
        m_grid->setDataSet(m_products.get());
        RestoreGridLayout(m_products.get(), kCrmCatalogLayout);
    }
    if (m_products->isEmpty()) {
        ShowInfo(QStringLiteral("Не найдено"));
        return false;
    }
    return true;
}

int TFormSTCatal::currentProductId() const
{
    if (!m_products->isActive() || m_products->isEmpty())
        return 0;
    return m_products->fieldByName(QStringLiteral("PR_ID")).asInteger();
}

bool TakeFromCrmCatalog(mrl::db::Database db, const QString &text, int allScladMode, mrl::data::DataSet &goods,
                        mrl::data::Field *showStock, QWidget *parent)
{
    // The inner block ends the life of the search form before the warehouse question or an error
    // message appears; the id is copied out first.
    int productId = 0;
    {
        TFormSTCatal form(db, parent);
        if (!form.SearchCrmCatalog(text))
            return false;
        if (ExecModal(form) != QDialog::Accepted)
            return false;
        productId = form.currentProductId();
    }
    const TConfigType &config = Config();
    int sclad = config.GetWarehouseId(0);
    // The warehouse is asked for when allScladMode is 0 or less and more than one is configured.
    // With mode 0 and three warehouses the user chooses, starting from the first; with one
    // warehouse, or mode 1, the first is used unasked. Cancelling here leaves the database
    // untouched, because the article is made further down.
    if (allScladMode <= 0 && config.WarehouseCount() > 1) {
        sclad = ChooseSclad(sclad, false, parent);
        if (sclad <= 0)
            return false;
    }
    // An empty text means success; anything else is the message for the user, and no row is
    // appended.
    const QString error = TakeCrmProduct(db, productId, sclad, allScladMode);
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    const TTakenArticle article = ReadTakenArticle(db, CrmProductCode(db, productId), sclad);
    // Read-only fields are opened for the new row and closed again.
    auto set = [](mrl::data::Field *f, const QVariant &v) {
        const bool readOnly = f->isReadOnly();
        f->setReadOnly(false);
        f->setValue(v);
        f->setReadOnly(readOnly);
    };
    goods.append();
    if (showStock)
        set(showStock, true);
    // Values are matched by field name. A name the article does not have gives an invalid QVariant
    // and is skipped, so the new row keeps what append() put there. showStock is left out because
    // it was set above.
    for (mrl::data::Field *f : goods.fields()) {
        if (f->isCalculated() || f == showStock)
            continue;
        const QVariant v = article.value(f->name());
        if (v.isValid())
            set(f, v);
    }
    goods.post();
    return true;
}

} // namespace tvrx
