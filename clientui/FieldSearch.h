#pragma once
// The field search of the customer-relations registers: the dialog "Поиск"
// for one field of the grid's data set, forwards or backwards, from the
// start or from the current row (platform/ui/GridSearch.h matches), and
// the popup of the fields to search in.
//
//   ShowFieldSearch(store, field, dataSet, true, [&] { grid->scrollTo(...); });

#include "client/IniStorage.h"
#include "platform/ui/GridSearch.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

class TfFind : public QDialog {
    Q_OBJECT

public:
    TfFind(TValueStore &store, const mrl::data::Field &field, mrl::data::DataSet &dataSet, QWidget *parent = nullptr);
    ~TfFind() override;

    // "Поиск" (Next false) or "След. поиск"; true when a row was found.
    bool Find(bool next);
    void SetBackward(bool backward);
    void SetContains(bool contains);

    QLineEdit *eSearch = nullptr;
    QLabel *lResult = nullptr;
    QGroupBox *gbFound = nullptr;
    QGroupBox *gbHow = nullptr;
    QCheckBox *cbWithExit = nullptr;
    std::function<void()> OnFound;
    // When set, the search is this one's (a list read a page at a time finds
    // its row on the server): Text as typed, by its start or contained,
    // backwards, from the current row on; the found row's text, or nothing
    // when there is none. The data set is then only the field's holder.
    std::function<std::optional<QString>(const QString &text, bool contains, bool backward, bool next)> FindRows;

private:
    TValueStore &m_store;
    const mrl::data::Field &m_field;
    mrl::data::DataSet &m_dataSet;
    mrl::ui::TFieldKind m_kind;
    QButtonGroup *m_direction = nullptr;
    QButtonGroup *m_how = nullptr;
};

// Opens the dialog for Field; false (after "Не могу определить тип поля
// <...>.") when its type cannot be searched.
bool ShowFieldSearch(TValueStore &store, const mrl::data::Field &field, mrl::data::DataSet &dataSet, bool allowContains,
                     std::function<void()> onFound = {}, const QString &initialText = {});
// One item "< label >" per visible field of DataSet, in field order.
void FillFieldSearchPopup(QMenu &menu, mrl::data::DataSet &dataSet,
                          const std::function<void(mrl::data::Field &)> &onClick);

} // namespace tvrx
