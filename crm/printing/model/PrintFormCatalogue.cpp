#include "crm/printing/model/PrintFormCatalogue.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crm {

QString PrintFormKindText(TPrintFormKind kind)
{
    switch (kind) {
    case TPrintFormKind::Organization: return QStringLiteral("Карточка организации");
    case TPrintFormKind::Contract: return QStringLiteral("Договор");
    case TPrintFormKind::ContactPerson: return QStringLiteral("Контактное лицо");
    case TPrintFormKind::History: return QStringLiteral("История");
    case TPrintFormKind::Contact: return QStringLiteral("Контакт");
    case TPrintFormKind::Stage: return QStringLiteral("Этап");
    case TPrintFormKind::Payment: return QStringLiteral("Оплата");
    case TPrintFormKind::Goods: return QStringLiteral("Товар");
    case TPrintFormKind::Event: return QStringLiteral("Событие");
    }
    return {};
}

const QStringList &PrintFormTypeFilter()
{
    static const QStringList types{QString::fromUtf8(kAllPrintFormTypes),
                                   PrintFormKindText(TPrintFormKind::Organization),
                                   PrintFormKindText(TPrintFormKind::Contract),
                                   PrintFormKindText(TPrintFormKind::History),
                                   PrintFormKindText(TPrintFormKind::Contact),
                                   PrintFormKindText(TPrintFormKind::ContactPerson),
                                   PrintFormKindText(TPrintFormKind::Stage),
                                   PrintFormKindText(TPrintFormKind::Payment),
                                   PrintFormKindText(TPrintFormKind::Goods)};
    return types;
}

QList<TPrintFormRow> PrintFormsOfKind(mrl::db::Database db, TPrintFormKind kind)
{
    mrl::db::Query q(db, QStringLiteral("SELECT PF_ID, PF_DESCR, PF_FILE_NAME, PF_CURRENT FROM CRM_PRINT_FORM"
                                        " WHERE PF_TYPE_DOCUM = :kind ORDER BY PF_ID"));
    q.bind(QStringLiteral("kind"), PrintFormKindText(kind));
    q.exec();
    QList<TPrintFormRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool()});
    return rows;
}

bool GetPrintFormFile(mrl::db::Database db, TPrintFormKind kind, const TPrintFormUi &ui, QString &file)
{
    const QList<TPrintFormRow> rows = PrintFormsOfKind(db, kind);
    int chosen = 0;
    if (rows.isEmpty()) {
        ui.inform(QStringLiteral("Не настроена форма печати."));
        return false;
    }
    if (rows.size() > 1) {
        chosen = ui.choose(rows);
        if (chosen < 0 || chosen >= rows.size())
            return false;
    }
    // A row written past the window (a script) is checked as the window checks it.
    if (const QString why = PrintFormFileRefusal(rows[chosen].file); !why.isEmpty()) {
        ui.inform(why);
        return false;
    }
    file = rows[chosen].file;
    return true;
}

QString PrintFormFileRefusal(const QString &name)
{
    const QString bare = QFileInfo(name).fileName();
    if (name.trimmed().isEmpty())
        return QStringLiteral("Не указан файл формы печати.");
    if (bare != name || name.contains(u'\\') || name.contains(u':') || name == QLatin1String("..") || name.startsWith(u'.'))
        return QStringLiteral("Файл формы печати \"%1\" должен лежать в папке шаблонов: укажите имя файла без папки.").arg(name);
    return {};
}

void PreparePrintFormFile(const QString &templatesDir, const QString &name)
{
    if (const QString why = PrintFormFileRefusal(name); !why.isEmpty())
        throw mrl::Error(why);
    const QDir dir(templatesDir);
    const QString target = dir.filePath(name);
    const QString empty = dir.filePath(QStringLiteral("empty.docx"));
    if (QFileInfo::exists(target) || !QFileInfo::exists(empty))
        return;
    if (!QFile::copy(empty, target))
        throw mrl::Error(QStringLiteral("Не удалось создать файл формы печати \"%1\" из \"empty.docx\".").arg(target));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
}

void MakePrintFormCurrent(mrl::db::Database db, int id)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const QVariant type = db.scalar(QStringLiteral("SELECT PF_TYPE_DOCUM FROM CRM_PRINT_FORM WHERE PF_ID = :id"), {{"id", id}});
    if (type.isNull())
        return;
    db.exec(QStringLiteral("UPDATE CRM_PRINT_FORM SET PF_CURRENT = :off WHERE PF_TYPE_DOCUM = :type AND PF_ID <> :id"),
            {{"off", false}, {"type", type}, {"id", id}});
    db.exec(QStringLiteral("UPDATE CRM_PRINT_FORM SET PF_CURRENT = :on WHERE PF_ID = :id"), {{"on", true}, {"id", id}});
    tx.commit();
}

} // namespace crm
