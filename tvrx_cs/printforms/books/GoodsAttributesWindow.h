#pragma once
// "Атрибуты товаров" (TTovAttribForm): the second-level goods groups beside
// the attributes of the chosen group, the allowed values below. A row is
// written as it is edited; a refused one shows its message and keeps what
// was typed.

#include "tvrx_cs/printforms/books/model/GoodsAttributesBook.h"

#include "clientui/MarelChild.h"

class QSplitter;
class QTableWidget;

namespace tvrx {

class TTovAttribForm : public TMarelSave {
    Q_OBJECT

public:
    explicit TTovAttribForm(mrl::db::Database db, QWidget *parent = nullptr);
    ~TTovAttribForm() override;

    QTableWidget *GroupDBGrid() const { return m_groups; }
    QTableWidget *AttrDBGrid() const { return m_attrs; }
    QTableWidget *ValDBGrid() const { return m_values; }

    void AddAttrItem();
    void DelAttrItem();
    void AddValItem();
    void DelValItem();
    void RestoreSettings() override;

    // The window open in the main window, or null.
    static TTovAttribForm *Current();

private:
    void fillGroups();
    void fillAttributes();
    void fillValues();
    void attrEdited(int row, int column);
    void valueEdited(int row, int column);
    int currentGroup() const;
    int currentAttribute() const;
    void searchIn(QTableWidget *grid);

    TGoodsAttributesBook m_book;
    QList<TAttributeGroup> m_groupRows;
    QList<TGoodsAttribute> m_attrRows;
    QStringList m_valueRows;
    QTableWidget *m_groups;
    QTableWidget *m_attrs;
    QTableWidget *m_values;
    QSplitter *m_top;
    QSplitter *m_vertical;
    bool m_filling = false;
};

} // namespace tvrx
