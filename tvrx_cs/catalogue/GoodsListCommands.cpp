// The goods list's search line, its group panel switch, the "Форма" menu
// and the commands on marks, lots and the document being entered.

#include "tvrx_cs/catalogue/GoodsList.h"

#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/catalogue/CrmCatalogWindow.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/catalogue/GoodsSettingsDialog.h"
#include "tvrx_cs/catalogue/model/GoodsListGroups.h"
#include "tvrx_cs/catalogue/model/GoodsLotField.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

namespace tvrx {

namespace {

// The columns of the search fields searched in the loaded rows.
const char *const kSearchColumns[] = {"NAME_ARTIC", "COD_ARTIC", "CENA_ARTIC", "OKDP_ARTIC", nullptr, "DOP3_ARTIC",
                                      nullptr,      nullptr,     nullptr};

// Runs a command of the search line or a menu; a refusal is shown.
template <class Command>
void reportErrors(Command &&command)
{
    // mrl::Abort ends the command without a word, while mrl::Error shows its message. Exceptions
    // of other types pass through to the caller, which in this unit is a Qt slot.
    try {
        command();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The right is asked again on each call and nothing is kept here.
bool listRight(const char *code)
{
    return StartupSteps().IsFunctionAllowed(QString::fromLatin1(code));
}

} // namespace

// The position of an item is the field number used by SearchGoods and is also the index into
// kSearchColumns, so both lists must keep the same order and length. Items 4, 6, 7 and 8 have a
// null column there: 4, 6 and 7 are searched on the server, 8 is refused.
QStringList TForm202::SearchFieldItems()
{
    return {QStringLiteral("наименованию"), QStringLiteral("артикулу"),          QStringLiteral("цене"),
            QStringLiteral("коду ОКДП"),    QStringLiteral("цене партии 4"),     QStringLiteral("описанию"),
            QStringLiteral("артикулу поставщика"), QStringLiteral("штрих-коду"), QStringLiteral("артикулу сети")};
}

int TForm202::goodsSetting(const QString &key, int def) const
{
    bool ok = false;
    // The value is stored as text. Text that is no integer gives the default: "2" returns 2, but
    // "true" or an empty string returns def.
    const int v = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection).ReadString(key, QString::number(def)).toInt(&ok);
    return ok ? v : def;
}

void TForm202::setGoodsSetting(const QString &key, int value)
{
    TSaveConfig::Create(DestWorkstation, GoodsSettingsSection).WriteString(key, QString::number(value));
}

void TForm202::buildSearchLine(QWidget *parent)
{
    m_searchLine = new QWidget(parent);
    m_searchLine->setObjectName(QStringLiteral("PanelSearch"));
    auto *bar = new QHBoxLayout(m_searchLine);
    bar->setContentsMargins(0, 0, 0, 0);
    m_searchField = new QComboBox(m_searchLine);
    m_searchField->setObjectName(QStringLiteral("ComboSearchField"));
    m_searchField->addItems(SearchFieldItems());
    bar->addWidget(m_searchField);
    m_search = new QLineEdit(m_searchLine);
    m_search->setObjectName(QStringLiteral("EditSearch"));
    m_search->setToolTip(QStringLiteral("Ввод фрагмента для поиска по названию"));
    // textEdited comes only from the user's typing, so the setText inside the handler does not
    // start the handler again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end. Without restoring the position, a letter typed in
        // the middle of the text would throw the user out of place.
        const int at = m_search->cursorPosition();
        m_search->setText(text.toUpper());
        m_search->setCursorPosition(at);
        reportErrors([&] { SearchGoods(m_search->text()); });
    });
    // Enter continues from the current match while the "next" button is enabled, otherwise it
    // starts a new search.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        reportErrors([&] { SearchGoods(m_search->text(), m_searchNext->isEnabled()); });
    });
    bar->addWidget(m_search, 1);
    m_searchNext = new QPushButton(QStringLiteral("След.поиск"), m_searchLine);
    m_searchNext->setObjectName(QStringLiteral("ButtonSearchNext"));
    m_searchNext->setToolTip(QStringLiteral("Следующий поиск по введенному фрагменту"));
    // The enabled state also serves as memory: it tells that the last search found something.
    // SearchGoods and the Enter handler both read it, so it must change only with the search
    // result.
    m_searchNext->setEnabled(false);
    connect(m_searchNext, &QPushButton::clicked, this, [this] {
        reportErrors([&] { SearchGoods(m_search->text(), true); });
    });
    bar->addWidget(m_searchNext);
    auto *more = new QPushButton(QStringLiteral("Доп.поиск"), m_searchLine);
    more->setObjectName(QStringLiteral("ButtonSearchMore"));
    more->setToolTip(QStringLiteral("Поиск в других полях справочника"));
    connect(more, &QPushButton::clicked, this, [this] { mrl::ui::SearchGrid(*m_grid); });
    bar->addWidget(more);
    auto *catalog = new QPushButton(QStringLiteral("в Каталоге"), m_searchLine);
    catalog->setObjectName(QStringLiteral("ButtonSearchCatalog"));
    connect(catalog, &QPushButton::clicked, this, [this] { reportErrors([&] { TakeFromCatalog(); }); });
    bar->addWidget(catalog);
    // Leaving the search line for another control of the list ends the search.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A null Now means that the focus left the application, and a widget outside this window
        // is no descendant, so switching windows keeps the typed text and the found rows. Moves
        // within the line, or while it is hidden, are ignored too.
        if (!now || !isAncestorOf(now) || m_searchLine->isAncestorOf(now) || m_searchLine->isHidden())
            return;
        // clear() emits no textEdited, so no search starts. m_serverAt may keep its old value,
        // because the size check in SearchGoods fails on the emptied list.
        m_search->clear();
        m_searchNext->setEnabled(false);
        m_serverFound.clear();
        // SearchFullFragment may have shown a line that is switched off in the settings; here it
        // returns to its stored visibility, shown by default.
        setSearchLineShown(goodsSetting(QStringLiteral("SrchVisible"), 1) != 0);
    });
}

void TForm202::TakeFromCatalog()
{
    const TSaveConfig store = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection);
    // Accepts "1" as well as "true" in any case. goodsSetting would not do here, as it turns
    // "true" into its default.
    auto on = [&store](const char *key) {
        const QString v = store.ReadString(QLatin1String(key), QStringLiteral("0")).trimmed();
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    int mode = 0;
    // Mode stays 0 while CorrAllScl_new is off. Otherwise CorrAllGroup = 1 gives 4 and takes
    // precedence, and any other value gives AS_Kolvy + 1, so AS_Kolvy 0 becomes 1 and 2 becomes 3.
    if (on("CorrAllScl_new"))
        mode = goodsSetting(QStringLiteral("CorrAllGroup")) == 1 ? 4 : goodsSetting(QStringLiteral("AS_Kolvy")) + 1;
    auto &goods = m_table.dataSet();
    if (!goods.isActive())
        return;
    TakeFromCrmCatalog(database(), m_search->text(), mode, goods, goods.findField(QStringLiteral("SHOW_OSTATOK")), this);
}

int TForm202::searchField() const
{
    return m_searchField->currentIndex();
}

void TForm202::setSearchField(int field)
{
    // A number outside the list, such as -1 or 9 with nine items, selects the first field.
    m_searchField->setCurrentIndex(field >= 0 && field < m_searchField->count() ? field : 0);
}

bool TForm202::searchLineShown() const
{
    // isHidden() reports the line's own flag. isVisible() would also be false while the whole
    // window is not shown yet.
    return !m_searchLine->isHidden();
}

void TForm202::setSearchLineShown(bool shown)
{
    m_searchLine->setVisible(shown);
}

// Fields with a column in kSearchColumns are searched in the loaded rows. The others run a query
// whose rows are kept in m_serverFound, and Next then steps through them. Errors are thrown to the
// caller.
void TForm202::SearchGoods(const QString &typed, bool next)
{
    const QString text = typed.trimmed().toUpper();
    auto &ds = m_table.dataSet();
    if (text.isEmpty() || !ds.isActive())
        return;
    mrl::ui::WaitCursor wait;
    const int field = searchField();
    // A stored value outside 0 to 2 is pulled to the nearest end, so 5 works as 2.
    const int mode = std::clamp(goodsSetting(QStringLiteral("PoiskFirstSym1"), 0), 0, 2);
    // Must come before the column lookup: the column of field 8 is null, so it would otherwise
    // fall through to the server search.
    if (field == 8) {
        ShowInfo(QStringLiteral("Текущая версия неподдерживает работу с торговыми сетями"));
        return;
    }
    if (const char *column = kSearchColumns[field]) {
        // Rows of an earlier server search are dropped, so a later Next on a server field queries
        // anew.
        m_serverFound.clear();
        const mrl::data::Field *f = ds.findField(QString::fromLatin1(column));
        if (!f || ds.isEmpty())
            return;
        // Next starts one row below the current one, from 40 at 41. While the user types on, the
        // search starts at the current row itself, so if "M" stopped at row 12, "MA" tries row 12
        // first. A single letter, or a search after a miss, starts at row 0.
        const int from = next ? ds.currentRow() + 1 : (!m_searchNext->isEnabled() || text.size() == 1 ? 0 : ds.currentRow());
        const int row = mrl::ui::FindGridRow(ds, *f, text, mode, from);
        // After a miss the current row stays where it is and the disabled button makes the next
        // typed search start from the top.
        m_searchNext->setEnabled(row >= 0);
        if (row >= 0)
            ds.setCurrentRow(row);
        return;
    }
    // Steps through the kept rows without a query. With three rows and m_serverAt = 2 the test 3 <
    // 3 fails, so the search below runs again and returns to the first row.
    if (next && m_serverAt >= 0 && m_serverAt + 1 < m_serverFound.size()) {
        ++m_serverAt;
        moveToServerFound();
        return;
    }
    if (field == 6 && !ScmWaybillExists(database())) {
        ShowInfo(QStringLiteral("Отсутствует модуль \"Заказ-Поставка\""));
        return;
    }
    const GoodsServerSearch search = BuildGoodsServerSearch(
        database().dialect(), m_state, field, mode, text, goodsSetting(QStringLiteral("Party0"), 1) == 0,
        goodsSetting(QStringLiteral("SearchCount"), 0), ProgramSettings().common.Znak_drb);
    // Reset before the query runs: if it throws halfway, m_serverAt = -1 keeps Next from stepping
    // through a partly read list.
    m_serverFound.clear();
    m_serverAt = -1;
    mrl::db::Database db = database();
    // The query must return the article first and the warehouse second; moveToServerFound relies
    // on this order.
    auto run = [&] {
        mrl::db::Query q(db, search.sql);
        q.bindAll(search.params);
        q.exec();
        while (q.next())
            m_serverFound << QVariantList{q.value(0), q.value(1)};
    };
    if (search.userSql) {
        // A user's condition runs read-only, as in the goods query.
        mrl::db::Transaction tx(db, mrl::db::TxMode::Read);
        run();
        tx.commit();
    } else {
        run();
    }
    m_searchNext->setEnabled(!m_serverFound.isEmpty());
    if (m_serverFound.isEmpty())
        return;
    m_serverAt = 0;
    moveToServerFound();
}

void TForm202::moveToServerFound()
{
    // m_serverAt must be a valid index here; both callers set it just before the call.
    const QVariantList &row = m_serverFound.at(m_serverAt);
    auto &ds = m_table.dataSet();
    // The bar code search goes by the article alone, whatever the warehouse. The other server
    // fields need article and warehouse together, since an article may be listed for several
    // warehouses.
    if (searchField() == 7)
        ds.locate(QStringLiteral("COD_ARTIC"), row.at(0));
    else
        ds.locate(QStringLiteral("COD_ARTIC;ID_SCLAD"), QVariantList{row.at(0), row.at(1)});
}

void TForm202::SearchFullFragment()
{
    QString value;
    if (!InputQuery(QStringLiteral("Поиск по полному фрагменту"), QStringLiteral("Введите значение:"), value))
        return;
    setSearchLineShown(true);
    // With the focus inside the line, leaving it later fires the focusChanged handler, which
    // clears the search and restores the line's stored visibility.
    m_search->setFocus();
    m_search->setText(value.toUpper());
    // setText emits no textEdited, so the search has to be started explicitly.
    SearchGoods(m_search->text());
}

void TForm202::ShowGroupPanel(bool show)
{
    if (!show) {
        m_groups->hide();
        return;
    }
    m_groups->show();
    m_groups->BuildTree();
}

// ToggleMark takes no article and works on the current row, so the last marked article must first
// be made current.
void TForm202::FindAndUnmarkLast()
{
    const QString code = m_marks.lastCode();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("Нет отмеченных"));
        return;
    }
    auto &ds = m_table.dataSet();
    if (!ds.locate(QStringLiteral("COD_ARTIC"), code)) {
        // Hidden by a filter: every filter off, then once more.
        GoodsFilter &f = m_state.filter;
        // The filters stay cleared afterwards, even when the article is not found in the end. The
        // changes reach the list only through BuildGoodsQuery below.
        f.OtborFact = -1;
        f.OtborPstv.clear();
        f.OtborS250.clear();
        f.OtborS255.clear();
        // With KeepTIP_T set this filter survives and can still hide the article, one reason why
        // the second locate must be checked.
        if (!f.KeepTIP_T)
            f.OtborTIP_T.clear();
        f.OtborArt.clear();
        f.OtborName.clear();
        f.CurSTDopFilt = 0;
        m_state.groupFilter = {};
        m_groups->ResetCategoryRecord();
        BuildGoodsQuery();
        if (!ds.locate(QStringLiteral("COD_ARTIC"), code)) {
            ShowInfo(QStringLiteral("Товар арт. ") + code + QStringLiteral(" не найден"));
            return;
        }
    }
    ToggleMark();
}

void TForm202::RunPlaceReport()
{
    // The reports of place 29 in a menu at the pointer, on the current row
    // and the marked goods.
    auto &ds = m_table.dataSet();
    const bool row = ds.isActive() && !ds.isEmpty();
    const QString article = row ? ds.fieldByName(QStringLiteral("COD_ARTIC")).asString() : QString();
    // Warehouse 0 stands for no current row or a query without ID_SCLAD.
    const int warehouse = row && ds.findField(QStringLiteral("ID_SCLAD")) ? ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger() : 0;
    // The marks' text can end in a comma, which is cut off: "A1,B2," is passed as "A1,B2".
    QString marked = m_marks.text();
    if (marked.endsWith(u','))
        marked.chop(1);
    QMenu menu(this);
    // The values are captured by copy, so a report gets the row and marks as they were when the
    // menu was built.
    BuildPlaceReportMenu(&menu, 29, [article, warehouse, marked] {
        return MakeReportParams({"СправТовАртикул", article, "СправТовСклад", warehouse, "СправТовОтметка", marked});
    });
    menu.exec(QCursor::pos());
}

void TForm202::ShowStockCard()
{
    auto &ds = m_table.dataSet();
    if (ds.isEmpty())
        return;
    TForm512 *main = MainForm();
    if (!main)
        return;
    const QString article = ds.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    // Calling an empty std::function would throw. The default LotPaneRow has enteredLast false,
    // which leads to the article's card.
    const LotPaneRow lot = lotPane ? lotPane() : LotPaneRow();
    if (lot.enteredLast && !lot.article.isEmpty())
        ShowLotMovementJournal(*main, article, lot.lot, lot.expiry);
    else
        ShowArticleStockCard(*main, article);
}

void TForm202::DeleteFromDocument()
{
    auto &ds = m_table.dataSet();
    IGoodsTaker *taker = GoodsTaker();
    // Only a document entry that asked for goods with mode 1 can delete; otherwise the shared
    // delete record is left untouched.
    if (ds.isEmpty() || !taker || GoodsRequest().GoodsRequestMode != 1)
        return;
    // DeleteTovar has no parameters and this record is a reference to shared data, so all four
    // fields must be set before the call. Each is written every time, so nothing remains from an
    // earlier deletion.
    GoodsDeleteRecord &r = GoodsDeleteRequest();
    r.article = ds.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    r.warehouse = ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    const LotPaneRow lot = lotPane ? lotPane() : LotPaneRow();
    // Lot and expiry are filled only when the lots grid was entered last; empty strings mean that
    // no particular lot was chosen.
    r.lot = lot.enteredLast ? lot.lot : QString();
    r.expiry = lot.enteredLast && lot.expiry.isValid() ? lot.expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    taker->DeleteTovar();
    // Only repaints the rows; the goods query is not reopened.
    m_grid->viewport()->update();
}

void TForm202::PrepareLotColumnCommand()
{
    QAction *a = command(QStringLiteral("NChangeLotColumn"));
    const LotPaneRow lot = lotPane ? lotPane() : LotPaneRow();
    const bool shown = IsChangeableLotColumn(lot.column) && !lot.article.isEmpty();
    a->setVisible(shown);
    if (shown)
        a->setText(QStringLiteral("Изменить поле ") + lot.caption);
}

void TForm202::ChangeLotColumn()
{
    const LotPaneRow lot = lotPane ? lotPane() : LotPaneRow();
    // The same test as in PrepareLotColumnCommand, repeated because the lot row is read anew when
    // the command runs.
    if (!IsChangeableLotColumn(lot.column) || lot.article.isEmpty())
        return;
    // One object serves all calls until the program ends, so whatever DeniedWithOpMessage keeps in
    // it carries over to the next call.
    static TCanAccess corrTovar;
    if (DeniedWithOpMessage(corrTovar, QStringLiteral("CorrTovar")))
        return;
    const QString caption = QStringLiteral("Изменить поле ") + lot.caption;
    QString value = lot.value.toString();
    if (!InputQuery(caption, QStringLiteral("Введите новое значение:"), value))
        return;
    // Article, warehouse, lot and expiry come from the copy taken before the dialogs, so the
    // change goes to the lot the user started from.
    ChangeLotColumnValue(database(), lot.column, value, {lot.article, lot.warehouse, lot.lot, lot.expiry});
    if (reopenLots)
        reopenLots();
}

void TForm202::ShowSettingsDialog()
{
    TFormUstnST d(this);
    if (ExecModal(d) != QDialog::Accepted)
        return;
    // The two checks are independent, so one accepted dialog may reopen both lists; cancelling
    // reopens neither.
    if (d.goodsChanged())
        BuildGoodsQuery();
    if (d.lotsChanged() && reopenLots)
        reopenLots();
}

void TForm202::SaveTableLayouts()
{
    // Sales mode comes first, so its layout never overwrites the other two; the interface number
    // is asked only outside it.
    const QString name = salesModeOn                           ? QStringLiteral("SpravTovarP")
                         : GetTmpInterface(database()) == -2 ? QStringLiteral("SpravTovarZ")
                                                             : QStringLiteral("SpravTovar0");
    SaveGridLayout(&m_table.dataSet(), name);
    if (m_groups->categoryTable())
        SaveGridLayout(m_groups->categoryTable(), QStringLiteral("ST_Expl"));
    if (savePaneLayouts)
        savePaneLayouts();
}

// Needs m_panes, the commands NSales and NSalesSettings, and m_grid's data set owner m_table in
// place, so it must run after the panes and commands are built.
void TForm202::buildFormMenu()
{
    m_formMenu = new QMenu(this);
    m_formMenu->setObjectName(QStringLiteral("PopupMenuForm"));
    QAction *groups = m_formMenu->addAction(QStringLiteral("Показывать группы"));
    groups->setObjectName(QStringLiteral("NShowGroups"));
    connect(groups, &QAction::triggered, this, [this] {
        reportErrors([&] { SwitchTreePanel(1); });
    });
    QAction *categories = m_formMenu->addAction(QStringLiteral("Показывать категории"));
    categories->setObjectName(QStringLiteral("NShowCategories"));
    connect(categories, &QAction::triggered, this, [this] { reportErrors([&] { SwitchTreePanel(2); }); });
    QMenu *columns = m_formMenu->addMenu(QStringLiteral("Настройка видимых колонок"));
    QAction *goodsColumns = columns->addAction(QStringLiteral("Товары"));
    goodsColumns->setObjectName(QStringLiteral("NColumnsGoods"));
    connect(goodsColumns, &QAction::triggered, this, [this] {
        if (!listRight("ColTvr"))
            return;
        // The query is rebuilt only when columns were added, since new columns need data that the
        // open query may not have fetched.
        if (ChooseDataSetColumns(m_table.dataSet(), this) == 1 && ColumnsAdded())
            BuildGoodsQuery();
    });
    // The right is checked at each opening of the menu and once more when the item is triggered.
    connect(m_formMenu, &QMenu::aboutToShow, this, [this, goodsColumns] { goodsColumns->setEnabled(listRight("ColTvr")); });
    m_panes->addFormMenuItems(m_formMenu, columns);
    // Inserting before the submenu's own action puts the sales command directly above the column
    // settings.
    m_formMenu->insertAction(columns->menuAction(), command(QStringLiteral("NSales")));
    QAction *salesColumns = columns->addAction(QStringLiteral("Продажи орг-ции"));
    salesColumns->setObjectName(QStringLiteral("NColumnsSales"));
    // Triggers the existing command instead of repeating its code, so both entries behave alike.
    connect(salesColumns, &QAction::triggered, command(QStringLiteral("NSalesSettings")), &QAction::trigger);
    LinkGoodsListPanes(*this, *m_panes);
    QAction *save = m_formMenu->addAction(QStringLiteral("Сохранить текущую форму таблицы"));
    save->setObjectName(QStringLiteral("NSaveLayout"));
    connect(save, &QAction::triggered, this, [this] { SaveTableLayouts(); });
    m_formMenu->addSeparator();
    // Has no handler: choosing it just closes the menu.
    m_formMenu->addAction(QStringLiteral("Отмена"));
}

void TForm202::ShowFormMenu(const QPoint &pos)
{
    // popup() returns at once, which works because the menu is a member. RunPlaceReport has a
    // local menu and therefore needs the blocking exec().
    m_formMenu->popup(pos);
}

} // namespace tvrx
