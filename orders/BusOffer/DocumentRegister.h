#pragma once
// What the requests and the supplier orders registers share: the document
// list over the lines of its current document, the tool bar, the status
// line of the other workstations' notices, the refresh that keeps the
// current document, and the flag and delete commands through the document
// procedures (which decide rights), each write followed by the notice.

#include "orders/messaging/model/MessageServer.h"

#include "client/ReportCatalogue.h"

#include "platform/db/Database.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace orders {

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
    QLabel *Status = nullptr;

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
    // The widgets: the list and line columns, LinesFooter under the lines.
    void build(const QStringList &listColumns, const QStringList &lineColumns, QWidget *linesFooter = nullptr);
    QPushButton *addTool(const QString &caption, const std::function<void()> &command);
    // "Печать" with "Печать реестра" and "Отчеты FR".
    void addPrintTool();

    virtual QList<qint64> readRows() = 0;    // the ids in list order
    virtual void showRows() = 0;
    virtual void showLines() = 0;

    int currentRow() const;
    void setFlag(const char *flag, bool value);
    // After "Удалить …?": the delete procedure with the document's key; a
    // refusal by received goods gives Received.
    void deleteDocument(const QString &question, const QString &procedure, const QString &key, const QString &received);
    void written();

    mrl::db::Database m_db;
    bool m_filling = false;

private:
    QString m_table;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void()> m_changed;
    QHBoxLayout *m_tools = nullptr;
    QList<qint64> m_ids;
};

} // namespace orders
