#pragma once
// "Установки печати" of a VAT book: the five texts printed in the header
// and at the signatures. OK stores them in the book's settings and writes
// them to its section under the same keys; "Отмена" changes nothing.

#include <QDialog>

class QLineEdit;

namespace tvrx {

class TSaveConfig;
struct TVatBookSettings;

class TFrmUstPrnBook : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUstPrnBook(QWidget *parent = nullptr);
    QLineEdit *EditOrg;    // "Организация" (orgName)
    QLineEdit *EditInnKpp; // "ИНН,КПП" (INN_KPP)
    QLineEdit *EditBuh;    // "Гл.бухгалтер" (nameBuh)
    QLineEdit *EditIP;     // "Инд.предпр." (nameIP)
    QLineEdit *EditSv;     // "Рекв. свид-ва" (rekvSv)

    void load(const TVatBookSettings &settings);
    void store(TVatBookSettings &settings) const;
};

// The dialog over Settings; on OK the texts go to Settings and Section.
bool EditVatBookPrintSettings(TVatBookSettings &settings, TSaveConfig &section, QWidget *parent = nullptr);

} // namespace tvrx
