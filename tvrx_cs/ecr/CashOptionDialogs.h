#pragma once
// The two small dialogs asked before work with cash registers: the options
// of the goods export to a Casio-930 register, and the register's settings
// kept with the document-form settings.

#include <QString>

class QWidget;

namespace tvrx {

// "Выгрузка в Casio-930 (\"GOODS\")": on OK the chosen values replace the
// arguments and the answer is true; otherwise they stay as they were.
bool AskCasioExportOptions(int &priceKind, bool &sortByBarCode, bool &exportWithoutBarCode, QWidget *parent = nullptr);

// "Установки для кассы": whatever the answer, the texts of the two edits as
// they stand (with the mask's blanks) and the check box; true only for OK.
bool AskKatranCashSettings(QString &cashCode, QString &warehouseNo, bool &markFullPayment, QWidget *parent = nullptr);

} // namespace tvrx
