#pragma once
// "Справочник - групп" (TFrmGroup): the goods groups as a tree read level by
// level, with the group editor "Группа" (TFrmEditGrp). Every change is
// written at once; a refused one shows its message and keeps the editor open.

#include "tvrx_cs/printforms/books/model/GoodsGroupBook.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TFrmEditGrp : public QDialog {
    Q_OBJECT

public:
    // Write stores the row; an error message keeps the dialog open.
    TFrmEditGrp(TGoodsGroup group, std::function<void(TGoodsGroup &)> write, QWidget *parent = nullptr);

    const TGoodsGroup &Group() const { return m_group; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *CodeEdit() const { return m_code; }

    void accept() override;

private:
    TGoodsGroup m_group;
    std::function<void(TGoodsGroup &)> m_write;
    QLineEdit *m_name;
    QLineEdit *m_code;
    QCheckBox *m_active;
};

class TFrmGroup : public QDialog {
    Q_OBJECT

public:
    explicit TFrmGroup(mrl::db::Database db, QWidget *parent = nullptr);

    QTreeWidget *TreeView() const { return m_tree; }
    QLineEdit *EdFind() const { return m_find; }
    QCheckBox *CB_tochno() const { return m_exact; }
    QAction *Command(const QString &name) const;
    TGoodsGroupBook &Book() { return m_book; }

    // The single node "Все" with a placeholder child.
    void ResetTree();
    void NAddGroupClick();
    void NSubGroupClick();
    void nEditGroupClick();
    void NDelGroupClick();
    void FindClick();
    void ShowFoundList();
    // The group of a node; 0 for the root and placeholders.
    static int NodeId(const QTreeWidgetItem *node);

private:
    void loadChildren(QTreeWidgetItem *node);
    QTreeWidgetItem *groupNode(const TGoodsGroup &g);
    void reloadNode(QTreeWidgetItem *node);
    void nodeSelected();
    void renamed(QTreeWidgetItem *node);
    void addUnder(QTreeWidgetItem *parentNode, int count, const QString &question);
    bool runEditor(TGoodsGroup group, bool inserting, TGoodsGroup *written);

    TGoodsGroupBook m_book;
    QTreeWidget *m_tree;
    QLineEdit *m_find;
    QCheckBox *m_exact;
    QStatusBar *m_status;
    QStringList m_found;
    bool m_loading = false;
};

// The main window's "Группы": the book, modally.
void ShowGoodsGroupBook();

} // namespace tvrx
