#pragma once
// "Шаблоны документов": the editor of the document templates, one grid row
// per template, written as each row is posted. "Применить" makes the main
// window's template items anew.

#include "tvrx_cs/documents/model/DocTemplateList.h"

#include "clientui/MarelChild.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QTreeWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrmNewDoc : public TMarelChild {
    Q_OBJECT

public:
    explicit TFrmNewDoc(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFrmNewDoc() override;

    TDocTemplateList &list() { return *m_list; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QAction *action(const QString &objectName) const;
    QLabel *statusLabel() const { return m_status; }

    // The column's own chooser: the warehouses, or the reference book of
    // the contract, the source, the operation kind or the information.
    void chooseForColumn(const QString &fieldName);
    // The caption list of a switch column (Oplat, Rub, Uch) at the cell.
    void pickSwitch(const QString &fieldName);
    // Posts a pending edit; false (message shown) when the row is refused.
    bool postPending();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showStatus();
    void run(const std::function<void()> &work);

    mrl::db::Database m_db;
    std::unique_ptr<TDocTemplateList> m_list;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_status = nullptr;
};

// The warehouse chooser of a template: the warehouses with check boxes, the
// ids of Current ticked; closing gives the ticked ids joined by " , ".
class TFormTemplateSclads : public QDialog {
    Q_OBJECT

public:
    TFormTemplateSclads(const mrl::db::Database &db, const QString &current, QWidget *parent = nullptr);
    QString result() const;
    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};

// The chooser the warehouse column opens; tests put their own.
using TTemplateScladsChooser = std::function<QString(const mrl::db::Database &db, const QString &current, QWidget *parent)>;
void SetTemplateScladsChooser(TTemplateScladsChooser chooser);

// "ShowDocTemplates", the window's class and the template menus
// (RegisterDocTemplateMenus).
void RegisterDocTemplatesWindow();

} // namespace tvrx
