#pragma once
// The composition window "Состав товара" (TArtPartForm) of an article and
// the group-or-article chooser "Выбор элемента" (TfrmSelectAG) it picks its
// parts with, over the model of compositions and the chooser's queries.

#include "tvrx_cs/catalogue/model/ArticleParts.h"

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TfrmSelectAG : public QDialog {
    Q_OBJECT

public:
    // Kind 0 a group, 1 an article.
    TfrmSelectAG(mrl::db::Database db, int warehouse, int kind, bool allGoodsRoot, QWidget *parent = nullptr);
    ~TfrmSelectAG() override;

    // Fills the search with Code and runs it (kind 1).
    void startFrom(const QString &code);
    // "Искать": false when nothing was found ("Не найдено!" shown).
    bool search();
    QStringList groupPath() const { return m_path; }
    int level() const { return m_level; }
    QString article() const { return m_article; }

    QTreeWidget *tree() const { return m_tree; }
    QTableWidget *articles() const { return m_list; }
    QLineEdit *searchText() const { return m_search; }
    QCheckBox *sameName() const { return m_sameName; }

private:
    void loadLevel(QTreeWidgetItem *node);
    QStringList pathOf(const QTreeWidgetItem *node) const;
    void loadArticles();
    void acceptChoice();

    mrl::db::Database m_db;
    int m_warehouse;
    int m_kind;
    QString m_sort;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_list = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_whatFind = nullptr;
    QCheckBox *m_sameName = nullptr;
    QPushButton *m_accept = nullptr;
    QStringList m_path;
    int m_level = -1;
    QString m_article;
};

// Runs the chooser; true after a choice.
bool SelectGroupOrArticle(int warehouse, int kind, QStringList &groupPath, bool allGoodsRoot, QString &article,
                          int &level, QWidget *parent = nullptr);

class TArtPartForm : public TMarelSaveDialog {
    Q_OBJECT

public:
    TArtPartForm(mrl::db::Database db, const ArticleKey &kit, QWidget *parent = nullptr);

    void reload();
    // Writes the part chosen for a new row; false when refused (message shown).
    bool addPart(const QString &article);
    // Puts another article in the row's place; false when refused.
    bool replacePart(int row, const QString &article);
    void deleteCurrent(bool ask = true);
    // "Копировать" from Source; false when refused (message shown).
    bool copyFrom(const QString &source);
    QTableWidget *grid() const { return m_grid; }
    QPushButton *copyButton() const { return m_copy; }
    void SaveSettings() override;

private:
    void addClick();
    void copyClick();
    void cellChanged(int row, int column);
    ArticlePart rowPart(int row) const;
    bool writePart(const QString &article, int row);

    mrl::db::Database m_db;
    ArticleKey m_kit;
    QString m_kitName;
    QString m_sort;
    QString m_lastChosen;
    QList<ArticlePart> m_parts;
    bool m_filling = false;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_addMulti = nullptr;
    QPushButton *m_add = nullptr, *m_delete = nullptr, *m_copy = nullptr;
};

// Opens the composition of the article modally (both given).
void EditArticleParts(int warehouse, const QString &article, QWidget *parent = nullptr);

} // namespace tvrx
