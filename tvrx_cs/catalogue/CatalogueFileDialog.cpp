#include "tvrx_cs/catalogue/CatalogueFileDialog.h"

#include "tvrx_cs/catalogue/model/CatalogueFileUpdate.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/WaitCursor.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QTime>

#include <optional>

namespace tvrx {

namespace {

// The warehouse of the lines: the only one chosen at login, else 0.
int catalogueFileWarehouse()
{
    const TConfigType &config = Config();
    return config.WarehouseCount() == 1 ? config.GetWarehouseId(0) : 0;
}

QString catalogueElapsed(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(ms % (24LL * 3600 * 1000))).toString(QStringLiteral("H:mm:ss"));
}

} // namespace

bool UpdateCatalogueFromFile(mrl::db::Database db, const QString &path)
{
    std::optional<mrl::ui::WaitCursor> wait(std::in_place);
    try {
        const TCatalogueFile file = LoadCatalogueFile(path);
        const int sclad = catalogueFileWarehouse();
        if (file.isEmpty()) {
            wait.reset();
            ShowInfo(QStringLiteral("Файл пуст!"));
            return false;
        }
        wait.reset();
        if (MessageDlg(QStringLiteral("Обновить справочник товаров данными из файла?"), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No)
            != QMessageBox::Ok)
            return false;
        wait.emplace();
        QElapsedTimer timer;
        timer.start();
        const TCatalogueFileResult r = ApplyCatalogueFile(db, file, sclad);
        const QString elapsed = catalogueElapsed(timer.elapsed());
        wait.reset();
        if (r.rejected > 0)
            ShowInfo(QStringLiteral("Подъем завершен. Список неподнятых товаров - в файле *.bad. (") + elapsed +
                     QLatin1Char(')'));
        else
            ShowInfo(QStringLiteral("Подъем завершен успешно.(") + elapsed + QLatin1Char(')'));
        return r.applied > 0;
    } catch (const mrl::Error &e) {
        wait.reset();
        ShowError(e.message());
        return false;
    }
}

bool UpdateCatalogueFromFile(mrl::db::Database db, QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Выберите файл"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("CSV"));
    dialog.setNameFilters({QStringLiteral("Текстовые файлы Excel (*.csv)"), QStringLiteral("Текстовые файлы (*.txt)"),
                           QStringLiteral("Все файлы (*.*)")});
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return UpdateCatalogueFromFile(std::move(db), dialog.selectedFiles().constFirst());
}

} // namespace tvrx
