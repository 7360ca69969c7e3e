#pragma once
// The goods card's side windows: the property values of an article, its
// text, the group-and-attribute choice and the extra-price dialog.

#include "tvrx_cs/goodscard/model/ArticleProps.h"
#include "tvrx_cs/goodscard/model/ExtraPrices.h"
#include "tvrx_cs/goodscard/model/GroupAttributes.h"

#include "platform/db/Database.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

// "Дополнительные параметры товара", with the storage features' tab
// "Список допустимых ячеек": the cells the article may lie in.
class TfrmArtcPVList : public QDialog {
    Q_OBJECT

public:
    TfrmArtcPVList(mrl::db::Database db, const QString &article, int warehouseId, QWidget *parent = nullptr);

    card::ArticlePropList &list() { return m_list; }
    QTableWidget *grid() const { return m_grid; }
    // Embedded in the card: no bottom panel and no article box.
    void embed();
    // Posts a pending edit of the current row (the grid lost the focus).
    void PostPendingEdit();
    void addRow();
    void deleteRow();
    void copyFrom();
    void chooseValue();
    // The permitted cells, "Путь" filled while "Отображать пути" is ticked.
    QTableWidget *cellGrid() const { return m_cells; }
    QCheckBox *showPaths() const { return m_showPaths; }
    void fillCells();
    // "Удалить ячейку" of the current cell, after its question.
    void deleteCell();

private:
    void fill();
    void cellEdited(int row, int column);

    card::ArticlePropList m_list;
    int m_warehouse = 0;
    QTableWidget *m_grid = nullptr;
    QTableWidget *m_cells = nullptr;
    QCheckBox *m_showPaths = nullptr;
    QList<int> m_cellIds;
    QWidget *m_bottom = nullptr;
    QWidget *m_articleBox = nullptr;
    std::unique_ptr<card::PropValue> m_pending;
    bool m_filling = false;
};

TfrmArtcPVList *CreateArticlePropList(QWidget *owner, mrl::db::Database db, const QString &article, int warehouseId);
bool ShowArticlePropList(mrl::db::Database db, const QString &article, int warehouseId, QWidget *parent = nullptr);

// "Текст товара".
class TArtMemoForm : public QDialog {
    Q_OBJECT

public:
    TArtMemoForm(mrl::db::Database db, int warehouseId, const QString &article, const QString &name,
                 QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return m_memo; }
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mrl::db::Database m_db;
    int m_warehouse;
    QString m_article;
    QPlainTextEdit *m_memo = nullptr;
};

void ShowArticleText(mrl::db::Database db, int warehouseId, const QString &article, const QString &name,
                     QWidget *parent = nullptr);

// "Выберите группу и атрибуты".
class TSelGrAttrForm : public QDialog {
    Q_OBJECT

public:
    TSelGrAttrForm(mrl::db::Database db, QWidget *parent = nullptr);
    ~TSelGrAttrForm() override;
    card::GroupAttributeChoice &choice() { return m_choice; }
    void followPath(const card::GroupPath &path);
    void accept() override;
    card::GroupPath path;
    QString name;

private:
    void addChildren(QTreeWidgetItem *item, int node);
    void fillAttributes();

    card::GroupAttributeChoice m_choice;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_attrs = nullptr;
    QCheckBox *m_formName = nullptr;
};

bool SelectGroupAndAttributes(mrl::db::Database db, card::GroupPath &path, QString &name, QWidget *parent = nullptr);

// "Ввод новой цены": edits one extra price.
class TFormPriznPrice : public QDialog {
    Q_OBJECT

public:
    TFormPriznPrice(mrl::db::Database db, const card::ExtraPriceList &list, card::ExtraPrice row, bool currency,
                    QWidget *parent = nullptr);
    card::ExtraPrice row() const;
    // With "NeedContr" (section "DopPrices") a price without a contract is
    // asked about first; No keeps the dialog open.
    void accept() override;
    static bool needsContract();

private:
    void showFixed();

    QRadioButton *m_fixCoef = nullptr;
    QRadioButton *m_fixPrice = nullptr;
    const card::ExtraPriceList &m_list;
    card::ExtraPrice m_row;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_contract = nullptr;
    QLineEdit *m_coef = nullptr;
    QLineEdit *m_rub = nullptr;
    QLineEdit *m_valt = nullptr;
};

} // namespace tvrx
