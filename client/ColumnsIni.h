#pragma once
// Column layouts of the plain grids in the user's "columns.ini": one
// section per list (the window's class name and a word for the list), one
// line per column in column order: field=caption<TAB>1|0<TAB>width.

#include "platform/base/IniFile.h"

#include <QString>

#include <vector>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TColInfo {
    QString FieldName;
    QString Caption;
    bool Visible = true;
    int Width = 0; // display width in characters

    bool operator==(const TColInfo &) const = default;
};

class TColList {
public:
    virtual ~TColList() = default;
    std::vector<TColInfo> Items;

    virtual void ApplyColumn(int position, const TColInfo &column) = 0;
    virtual void ReadColumns() = 0;

    // The section's lines; one that does not parse is skipped, the rest kept.
    void LoadFromIni(const mrl::IniFile &ini, const QString &section);
    // Replaces the section by the list.
    void SaveToIni(mrl::IniFile &ini, const QString &section) const;
    void ApplyAll();
};

// The fields of a data set whose Tag is not negative, in field order.
class TDSColList : public TColList {
public:
    explicit TDSColList(mrl::data::DataSet &dataSet) : m_dataSet(dataSet) {}
    void ApplyColumn(int position, const TColInfo &column) override;
    void ReadColumns() override;

private:
    mrl::data::DataSet &m_dataSet;
};

// The user's "columns.ini" (copied from the program folder when he has none).
mrl::IniFile ColumnsIniFile();
void RestoreColumnsLayout(TColList &list, const QString &section);
void StoreColumnsLayout(TColList &list, const QString &section);

} // namespace tvrx
