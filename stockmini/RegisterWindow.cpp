/*
 * Lists the warehouse's documents of one kind per tab, with the lines of the current document in
 * the grid below. Refresh runs the register query under the shared filter and keeps the rows in
 * m_documentRows and their column names in m_documentFields. A move of the current cell then leads
 * to readLines, which fetches the lines by the document's UNICUM_NUM. The flag m_archive goes into
 * both queries, picks the deletion procedure and stops loading. Column setups are read at
 * construction and written on closing.
 */
#include "stockmini/RegisterWindow.h"

#include "stockmini/ColumnsDialog.h"
#include "stockmini/GridFill.h"
#include "stockmini/StockminiMessages.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {

const QString ReestrSection = QStringLiteral("Reestr");

// The default setup of the upper grid; the entries marked false start out hidden. UNICUM_NUM is
// not among them, yet the code depends on it: documentValue finds it in the query's columns, so
// the query must go on returning it.
const QList<GridColumn> &documentColumns()
{
    static const QList<GridColumn> columns{
        {"N_PLAT_POR", true, "Номер"},           {"DOPN_SCHET", true, "Доп. №"},
        {"DATE_P_POR", true, "Дата"},            {"ORGANIZNKL", true, "Поклажедатель"},
        {"CHERZ_KOGO", true, "Через кого"},      {"L_CP1_PLAT", true, "Мат.ответственный"},
        {"L_CP2_PLAT", true, "Документ"},        {"OSNOVANIE", true, "Основание"},
        {"TOWN_OTPR", true, "Договор №"},        {"STATION_OTPR", true, "Договор дата"},
        {"N_ZD_NAKL", true, "Вход. №"},          {"OTGRDATE", true, "Вход. Дата"},
        {"KOLICHN", true, "Кол. в докум."},      {"PRIMECH_NC", true, "Примечание"},
        {"MY_ORGANIZ", false, "Моя организация"}, {"FAMILY", false, "Имя создавшего док."},
        {"CREATEDATE", false, "Дата создания"},  {"CORRDATE", false, "Дата коррекции"},
        {"WHO_CORR", false, "Кто корректировал"}, {"SUM_POR", false, "Сумма, руб"},
        {"TYPE_DOC", true, "Тип"},
    };
    return columns;
}

// The default setup of the lower grid. TIP_TOVR, which decides a line's colour, is not offered as
// a column and is taken from the query's rows.
const QList<GridColumn> &lineColumns()
{
    static const QList<GridColumn> columns{{"NAME_ARTIC", true, "Наименование товара"}, {"KOLC_PREDM", true, "Кол-во"},
                                           {"CENA_PREDM", true, "Цена"},                 {"SUM_PREDM", true, "Сумма"},
                                           {"PARTIA", true, "Код орг#Ном."},              {"SROK", true, "Дата пост."}};
    return columns;
}

} // namespace

// Builds the window without reading any documents. The signals are connected after the tabs have
// been added, so the grids stay empty until ShowKind, Refresh or a change of tab or archive state
// fills them.
TFReestr::TFReestr(StockminiState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("FReestr"));
    setWindowTitle(QStringLiteral("Реестр документов"));
    m_documentColumns = ReadGridColumns(m_state.iniPath, QStringLiteral("Reestr_G1"), ReestrSection,
                                        QStringLiteral("HiddenDocuments"), documentColumns());
    m_lineColumns = ReadGridColumns(m_state.iniPath, QStringLiteral("Reestr_G2"), ReestrSection, QStringLiteral("HiddenLines"),
                                    lineColumns());
    m_tabs = new QTabBar(this);
    for (const RegisterTab &t : RegisterTabs())
        m_tabs->addTab(t.caption);
    m_documents = ReadOnlyGrid(this, "DBGrid1");
    m_lines = ReadOnlyGrid(this, "DBGrid2");
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_documents);
    split->addWidget(m_lines);
    split->setStretchFactor(0, 3);

    auto *load = new QPushButton(QStringLiteral("Загрузить"), this);
    connect(load, &QPushButton::clicked, this, Guarded([this] { LoadCurrent(); }));
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);
    m_archiveButton = new QPushButton(QStringLiteral("Архив"), this);
    m_archiveButton->setCheckable(true);
    auto *print = new QPushButton(QStringLiteral("Печать"), this);
    auto *printMenu = new QMenu(print);
    for (const char *item : {"Печать реестра", "Печать штрихкод", "Печать документа"})
        printMenu->addAction(QString::fromUtf8(item))->setEnabled(false);
    print->setMenu(printMenu);
    auto *settings = new QPushButton(QStringLiteral("Настройки"), this);
    auto *settingsMenu = new QMenu(settings);
    settingsMenu->addAction(QStringLiteral("Выбор печатной фрмы"))->setEnabled(false);
    QMenu *columns = settingsMenu->addMenu(QStringLiteral("Настройка видимых колонок"));
    // One routine serves both grids. It takes the column list by reference because the edited rows
    // must land in the member itself, and both callers pass members of this window, which outlive
    // the dialog.
    const auto setup = [this](QList<GridColumn> &list) {
        TF_NastrCol dialog(this);
        dialog.Edit(list, [this, &list](const QList<GridColumn> &rows) {
            // The list has to be replaced before Refresh, which fills the grids from it. Refresh
            // has its own Guarded here because the menu actions are connected without one.
            list = rows;
            Guarded([this] { Refresh(); })();
        });
    };
    connect(columns->addAction(QStringLiteral("Реестр документов")), &QAction::triggered, this,
            [this, setup] { setup(m_documentColumns); });
    connect(columns->addAction(QStringLiteral("Номенклатура по документу")), &QAction::triggered, this,
            [this, setup] { setup(m_lineColumns); });
    settings->setMenu(settingsMenu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {load, remove, m_archiveButton, print, settings})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_tabs);
    layout->addWidget(split, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, Guarded([this] { Refresh(); }));
    connect(m_documents, &QTableWidget::currentCellChanged, this, Guarded([this] { readLines(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this] { DeleteCurrent(); }));
    connect(m_archiveButton, &QPushButton::toggled, this, [this, load](bool on) {
        load->setEnabled(false);
        Guarded([this, on] { SetArchive(on); })();
    });
    connect(exit, &QPushButton::clicked, this, [this] { CloseInFrame(this); });
}

// Setting the tab that is already current sends no signal, so that case calls Refresh itself;
// otherwise currentChanged does it. The clamp keeps the index on an existing tab, so a kind of -1
// goes to tab 0.
void TFReestr::ShowKind(int registerKind)
{
    if (m_tabs->currentIndex() == registerKind)
        Refresh();
    else
        m_tabs->setCurrentIndex(std::clamp(registerKind, 0, int(RegisterTabs().size()) - 1));
}

// Switches between current and archived documents and shows the state in the button and the title.
// The checked state of the button is not touched here: the button's toggled signal calls this
// method, not the other way round.
void TFReestr::SetArchive(bool archive)
{
    // Set before Refresh, since the register query and the query for the lines both take the flag.
    m_archive = archive;
    QFont font = m_archiveButton->font();
    font.setBold(archive);
    m_archiveButton->setFont(font);
    // An empty style sheet gives the button its normal colour back.
    m_archiveButton->setStyleSheet(archive ? QStringLiteral("color: red") : QString());
    setWindowTitle(archive ? QStringLiteral("Реестр архивных документов") : QStringLiteral("Реестр документов"));
    // Inside an MDI area the visible title belongs to the surrounding frame, so it gets the same
    // text. With another parent, or none, only the window's own title changes.
    if (QWidget *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->setWindowTitle(windowTitle());
    Refresh();
}

void TFReestr::Refresh()
{
    // An index without a tab, such as -1, gives a default entry with an empty kind and not an
    // access out of range.
    const QString kind = RegisterTabs().value(m_tabs->currentIndex()).kind;
    const GoodsQuery q = RegisterQuery(m_state.warehouse, kind, m_state.filter, m_archive);
    // Until FillGrid returns, m_documentRows still holds the previous result. A cell change
    // signalled in between would make readLines take the number of a wrong document, so signals
    // stay blocked until the rows and colours are in place.
    m_documents->blockSignals(true);
    m_documentFields = q.columns;
    m_documentRows = FillGrid(m_state.db, m_documents, q, m_documentColumns);
    // Acceptances in maroon, service acts in navy.
    for (int row = 0; row < m_documents->rowCount(); ++row) {
        const QString k = documentValue(row, QStringLiteral("TYPE_DOC")).toString();
        ColourGridRow(m_documents, row,
                      k == QStringLiteral("П") ? QColor(128, 0, 0) : k == QStringLiteral("С") ? QColor(0, 0, 128) : QColor());
    }
    m_documents->blockSignals(false);
    // The last document becomes the current one.
    if (m_documents->rowCount() > 0)
        m_documents->setCurrentCell(m_documents->rowCount() - 1, 0);
    else
        readLines();
}

// Reads from the kept query rows and not from the grid, so hidden fields are available too. A
// missing row or field gives an invalid QVariant, which is null and converts to 0; the callers
// rely on this. The row number is the grid's, so the grid must keep the order of the query.
QVariant TFReestr::documentValue(int row, const QString &field) const
{
    const qsizetype c = m_documentFields.indexOf(field);
    return row < 0 || row >= m_documentRows.size() || c < 0 ? QVariant() : m_documentRows[row].value(c);
}

void TFReestr::readLines()
{
    // Without a current document the number is 0, and the query still runs with it.
    const int unicum = documentValue(m_documents->currentRow(), QStringLiteral("UNICUM_NUM")).toInt();
    const GoodsQuery q = RegisterLinesQuery(unicum, m_archive);
    const QList<QVariantList> rows = FillGrid(m_state.db, m_lines, q, m_lineColumns);
    const qsizetype kind = q.columns.indexOf(QStringLiteral("TIP_TOVR"));
    // The index of TIP_TOVR may be -1 if the query lacks that column; value then gives an empty
    // kind, and no access goes out of range.
    for (int row = 0; row < rows.size(); ++row)
        ColourGridRow(m_lines, row, GoodsKindColour(rows[row].value(kind).toString()));
}

// Hands the current document's number to onLoad, which the opener supplies. The test for an unset
// onLoad is needed because calling an empty std::function throws. The archive test holds here even
// when the call does not come from the button.
void TFReestr::LoadCurrent()
{
    const QVariant unicum = documentValue(m_documents->currentRow(), QStringLiteral("UNICUM_NUM"));
    // The archive's documents are read, not edited.
    if (m_archive || !unicum.isValid() || unicum.isNull() || !onLoad)
        return;
    onLoad(unicum.toInt());
}

void TFReestr::DeleteCurrent()
{
    const int row = m_documents->currentRow();
    // The number is taken before the question is asked, so the deletion concerns the document that
    // was current when the command began. A null number means there is nothing to delete.
    const QVariant unicum = documentValue(row, QStringLiteral("UNICUM_NUM"));
    if (row < 0 || unicum.isNull())
        return;
    if (m_archive) {
        if (!AskYesNo(QStringLiteral("Удалить архивный документ?")))
            return;
        // Archived documents have a procedure of their own. No handler stands around it, so any
        // error goes straight to the caller.
        mrl::db::callProcedure(m_state.db, QStringLiteral("I_DEL_ARC_NAKL"),
                               {{"@unicum_num", unicum}, {"@test_move", true}});
    } else {
        if (!AskYesNo(QStringLiteral("Удалить документ?")))
            return;
        // The use test, the deletion and its lots are the server's, in one transaction;
        // a document later ones rest on is refused, as information.
        try {
            // Database errors are passed on by the first handler, which must stay ahead of the one
            // for mrl::Error. A refusal returns without Refresh, so the document remains current
            // in the list.
            mrl::db::callProcedure(m_state.db, QStringLiteral("MRL_CUSTODY_DELETE"), {{"@unicum_num", unicum}});
        } catch (const mrl::db::SqlError &) {
            throw;
        } catch (const mrl::Error &e) {
            Inform(e.message());
            return;
        }
    }
    // Reached only after a deletion that raised no error. The last document of the new list
    // becomes current, not the neighbour of the deleted one.
    Refresh();
}

void TFReestr::closeEvent(QCloseEvent *event)
{
    // Column changes made in the dialog take effect at once but are stored only here. The section
    // and key names must equal those read in the constructor, or the setup would be lost at the
    // next opening.
    Guarded([this] {
        WriteGridColumns(m_state.iniPath, QStringLiteral("Reestr_G1"), ReestrSection, QStringLiteral("HiddenDocuments"),
                         m_documentColumns);
        WriteGridColumns(m_state.iniPath, QStringLiteral("Reestr_G2"), ReestrSection, QStringLiteral("HiddenLines"), m_lineColumns);
    })();
    QWidget::closeEvent(event);
}

} // namespace stockmini
