#pragma once
// What the requests and the supplier orders registers share: the document
// list over the lines of its current document, the tool bar, the status
// line of the other workstations' notices, the refresh that keeps the
// current document, and the flag and delete commands through the document
// procedures (which decide rights), each write followed by the notice.

#include "orders/BusOffer/model/OfferRegister.h"
#include "orders/messaging/model/MessageServer.h"
#include "orders/otbor/model/OrderVars.h"

#include "client/CrmRights.h"

#include "client/ReportCatalogue.h"

#include "AddIn/MarelAddIn.h"
#include "platform/db/Database.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;
class QSplitter;
class QTableWidget;
class QVBoxLayout;

namespace orders {

class TKeptSplitters;

class TGlobalOtbors;

// The program's filters a register takes its own from and the rights the
// manager filter is read with; without them it lists every document.
struct TRegisterOtbors {
    TGlobalOtbors *list = nullptr;
    std::optional<tvrx::TSecurityRights> rights;
};

class TDocumentRegister : public QWidget, public IMessageReciever {
    Q_OBJECT

public:
    ~TDocumentRegister() override;

    bool Notify(const QUuid &, const QByteArray &) override { return true; }
    void Refresh(const QUuid &, int mode) override { RefreshChanges(mode); }

    // The list read again, the current document kept when it still exists.
    void Refresh();
    // A notice: mode 0 tells of it, mode 1 refreshes.
    void RefreshChanges(int mode);
    qint64 CurrentId() const;
    void SelectDocument(qint64 id);

    QTableWidget *List = nullptr, *Lines = nullptr;
    // The list above the lines; the lines beside their side widget.
    QSplitter *ListSplit = nullptr, *LinesSplit = nullptr;
    QLabel *Status = nullptr;
    // The register's own list of the program's filters; a change of any of
    // them reads the list again and names the active ones in the caption.
    TVarList Filters;

    // A grid of Columns that takes no typed input, a whole row selected.
    static QTableWidget *readOnlyGrid(const QStringList &columns, QWidget *parent);
    // "Печать → Отчеты FR": the stored reports of the register's call
    // place, read each time the menu opens; RunReport runs the chosen one.
    std::function<QList<tvrx::TReportMenuEntry>()> Reports;
    std::function<void(int reportId)> RunReport;
    QMenu *ReportsMenu = nullptr;
    // "Печать реестра": the list into a workbook titled with the caption.
    QString PrintList();

protected:
    // Table: the document's head table as the procedures name it.
    TDocumentRegister(mrl::db::Database db, QString table, const QUuid &event, std::function<void()> changed,
                      TMessageServer *messages, QWidget *parent);
    // The widgets: the list and line columns, LinesFooter under the lines,
    // LinesSide beside them.
    void build(const QStringList &listColumns, const QStringList &lineColumns, QWidget *linesFooter = nullptr,
               QWidget *linesSide = nullptr);
    // After build: the list's height ("HSplit") and the side's width
    // ("VSplit") kept in forms.ini under Section.
    void keepSplits(const QString &section);
    QPushButton *addTool(const QString &caption, const std::function<void()> &command);
    // "Печать" with "Печать реестра" and "Отчеты FR"; its menu.
    QMenu *addPrintTool();
    // A tool button "Функции" with an empty menu.
    QMenu *addFunctionsTool();
    // The module bound to Action handed the current document under Name
    // (its key in KeyField, the list's keys in their order) and, when
    // WithConnection, "dbConn"; without a bound module Missing is shown.
    void runDocumentSetAction(const MrlGuid &action, const QString &missing, const QString &name, const QString &keyField,
                              bool withConnection);
    // Caption: the register's name before the filters' text. Ids: the
    // program's filters it follows, its state and marker filters among them.
    void takeFilters(const QString &caption, const TRegisterOtbors &otbors, const QList<QUuid> &ids, const QUuid &stateId,
                     const QUuid &markedId);
    // What the list is read by.
    TRegisterFilter listFilter() const;
    // The grids' column layouts, restored now and stored when the window
    // goes, each under its section of the user's columns.ini; the first
    // Editable of them get "Настроить колонки" in their context menus.
    void keepLayouts(const QList<std::pair<QTableWidget *, QString>> &grids, int editable);
    // "Настроить колонки" of Grid; false when cancelled.
    bool EditColumns(QTableWidget *grid);

    virtual QList<qint64> readRows() = 0;    // the ids in list order
    virtual void showRows() = 0;
    virtual void showLines() = 0;

    int currentRow() const;
    // The list's rows sorted in the grid: row i is the old row Order[i].
    void followListOrder(const QList<int> &order);
    void setFlag(const char *flag, bool value);
    // After "Удалить …?": the delete procedure with the document's key; a
    // refusal by received goods gives Received.
    void deleteDocument(const QString &question, const QString &procedure, const QString &key, const QString &received);
    void written();

    mrl::db::Database m_db;
    bool m_filling = false;

private:
    void filtersChanged();

    QString m_table, m_caption;
    std::unique_ptr<TKeptSplitters> m_splits;
    std::optional<tvrx::TSecurityRights> m_rights;
    QUuid m_stateId, m_markedId;
    int m_filterHandler = -1;
    struct TLayout {
        QTableWidget *grid;
        QString section;
        QStringList fields; // the columns' first captions name them
    };
    QList<TLayout> m_layouts;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void()> m_changed;
    QHBoxLayout *m_tools = nullptr;
    QList<qint64> m_ids;
};

} // namespace orders
