#pragma once
// "Реестр документов": the documents of the current warehouse by kind, with
// the lines of the current one below; "Архив" shows the deleted ones.

#include "stockmini/model/DocumentRegister.h"
#include "stockmini/model/GridColumnsSetup.h"
#include "stockmini/model/StockminiState.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTabBar;
class QTableWidget;

namespace stockmini {

class TFReestr : public QWidget {
    Q_OBJECT

public:
    TFReestr(StockminiState &state, QWidget *parent = nullptr);

    // The tab of RegisterKind (0 "Все", 1 returns, 2 service acts, 3 acceptances, 4 works).
    void ShowKind(int registerKind);
    // Reads the documents again (the filter may have changed).
    void Refresh();
    void SetArchive(bool archive);
    // "Удалить": the current document deleted after the question, or the
    // archived one in archive mode.
    void DeleteCurrent();
    // "Загрузить": the current document into the entry window (onLoad).
    void LoadCurrent();
    std::function<void(int unicum)> onLoad;

    QTabBar *Tabs() const { return m_tabs; }
    QTableWidget *Documents() const { return m_documents; }
    QTableWidget *Lines() const { return m_lines; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void readLines();
    QVariant documentValue(int row, const QString &field) const;

    StockminiState &m_state;
    bool m_archive = false;
    QTabBar *m_tabs = nullptr;
    QTableWidget *m_documents = nullptr;
    QTableWidget *m_lines = nullptr;
    QPushButton *m_archiveButton = nullptr;
    QList<GridColumn> m_documentColumns, m_lineColumns;
    QStringList m_documentFields;
    QList<QVariantList> m_documentRows;
};

} // namespace stockmini
