#pragma once
// The global filter in words: the main window's caption.

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

struct TFilterCaptionContext {
    QString dateText;          // the date part (TDateFilter::DateFilterText)
    int sumDecimals = 2;       // decimals of rouble sums
    // The caption of an organisation type letter.
    std::function<QString(const QString &letter)> orgTypeCaption;
    QString templateFilterText; // the document-template filter's own text
    bool allWarehouses = false;
    int warehouseCount = 0;
    QString warehouseNames;     // as the configuration joins them
};

QString BuildFilterCaption(const IFilterMenu &menu, const TOtborValues &values, const TFilterCaptionContext &context);

// The text from the first "#" of UserName to its end; false without "#".
bool DepartmentSuffix(const QString &userName, QString &text);

} // namespace tvrx
