#pragma once
// The client-bank import as the main window runs it: a click on an add-in
// under "Клиент-Банк" reads the statement through the add-in, writes it and
// shows the summary in "Информация о приеме".

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace tvrx {

struct TAddInCollectionItem;

class TFormInfoGet : public QDialog {
    Q_OBJECT

public:
    explicit TFormInfoGet(QWidget *parent = nullptr);
    QPlainTextEdit *MemoInfo = nullptr;
    QPushButton *OkButton = nullptr;
};

// Shows Lines in TFormInfoGet modally.
void ShowImportInfo(const QStringList &lines, QWidget *parent = nullptr);

// Runs the import of the configured add-in Item: nothing is written when the
// add-in fails; the summary is shown when the writing succeeded.
void RunClientBankImport(const TAddInCollectionItem &item, QWidget *parent = nullptr);

// Registers the menu operation "RunClientBankImport" (its argument: the
// add-in's index among the configured client-bank add-ins).
void RegisterClientBankImport();

} // namespace tvrx
