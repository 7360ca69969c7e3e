#pragma once
// TFormOtborST "Отбор ": the goods list's own filter. It edits a copy of
// GoodsFilter; "Отобрать" takes the controls over, "Снять отбор" clears the
// filters, Cancel leaves the filter as it was.

#include "tvrx_cs/catalogue/model/GoodsFilter.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tvrx {

class TFormOtborST : public QDialog {
    Q_OBJECT

public:
    TFormOtborST(const GoodsFilter &filter, const UserGoodsFilters &userFilters, QWidget *parent = nullptr);

    // True after "Отобрать" or "Снять отбор".
    bool runModal();
    const GoodsFilter &filter() const { return m_filter; }

    // "Отобрать": every control into the filter.
    void takeControls();
    void clearFilter();

    // The user filter editor of the goods list: Index 1 to 5; true when the
    // filter was changed, Name then holding its name.
    std::function<bool(int index, QString &name)> ConfigureUserFilter;
    std::function<bool(int index)> UserFilterIsEmpty;
    // "Настройка" for the user filter chosen in the list.
    void configureUserFilter();
    QComboBox *UserFilterList() const { return m_userFilter; }

private:
    GoodsFilter m_filter;
    QButtonGroup *m_kind = nullptr;
    QButtonGroup *m_sign = nullptr;
    QButtonGroup *m_zapas = nullptr;
    QLineEdit *m_value = nullptr;
    QCheckBox *m_services = nullptr;
    QCheckBox *m_anyScl = nullptr;
    QLineEdit *m_supplier = nullptr;
    QCheckBox *m_supplierFull = nullptr;
    QLineEdit *m_article = nullptr;
    QComboBox *m_articleMode = nullptr;
    QCheckBox *m_articleExcl = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_nameMode = nullptr;
    QCheckBox *m_nameExcl = nullptr;
    QComboBox *m_userFilter = nullptr;
};

} // namespace tvrx
