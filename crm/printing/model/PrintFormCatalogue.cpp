/*
 * Keeps the list of print forms in CRM_PRINT_FORM and ties each row to a template file in one
 * folder. For printing, the rows of a kind are read, one is chosen through the caller's callbacks,
 * and its file name is checked before it is handed out. For editing, a save applies the same name
 * check, creates a missing template from "empty.docx", and only then writes the row. Server errors
 * of a save are turned into messages about the column the user sees. Kinds are stored as their
 * display text, so that text is also the key for lookups.
 */
#include "crm/printing/model/PrintFormCatalogue.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crm {

// The result is written to PF_TYPE_DOCUM and compared with it, so changing a text here cuts off
// the rows already stored under the old one. The switch has no default, which lets a compiler warn
// about a kind added without a text; a value outside the enumeration gives an empty string.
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
    // The entry for all types comes first. The order is that of the list, not of the enumeration,
    // and Event is not offered.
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
    // Ordering by PF_ID keeps the list stable between calls. The selected columns must stay in the
    // order of TPrintFormRow's fields, because the rows are built by position below.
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
    // Index 0 stands when there is exactly one form, which is taken without asking.
    int chosen = 0;
    if (rows.isEmpty()) {
        ui.inform(QStringLiteral("Не настроена форма печати."));
        return false;
    }
    if (rows.size() > 1) {
        chosen = ui.choose(rows);
        // A closed chooser returns -1. This is a plain cancel, so nothing is told, unlike the
        // other two refusals.
        if (chosen < 0 || chosen >= rows.size())
            return false;
    }
    // A row written past the window (a script) is checked as the window checks it.
    if (const QString why = PrintFormFileRefusal(rows[chosen].file); !why.isEmpty()) {
        ui.inform(why);
        return false;
    }
    // Set only on success; after false the caller's string is unchanged.
    file = rows[chosen].file;
    return true;
}

// An empty result means the name is accepted; otherwise it is the message to show. "contract.docx"
// passes, "sub/contract.docx" does not, because its bare name differs from the whole.
QString PrintFormFileRefusal(const QString &name)
{
    const QString bare = QFileInfo(name).fileName();
    if (name.trimmed().isEmpty())
        return QStringLiteral("Не указан файл формы печати.");
    // QFileInfo treats a backslash as a separator only on Windows, so it and the drive colon are
    // tested by hand to give the same answer on each platform. The leading-dot test also refuses
    // names such as ".docx".
    if (bare != name || name.contains(u'\\') || name.contains(u':') || name == QLatin1String("..") || name.startsWith(u'.'))
        return QStringLiteral("Файл формы печати \"%1\" должен лежать в папке шаблонов: укажите имя файла без папки.").arg(name);
    return {};
}

void PreparePrintFormFile(const QString &templatesDir, const QString &name)
{
    // Checked before the name is joined to the folder, so the path built below stays directly
    // inside it.
    if (const QString why = PrintFormFileRefusal(name); !why.isEmpty())
        throw mrl::Error(why);
    const QDir dir(templatesDir);
    const QString target = dir.filePath(name);
    const QString empty = dir.filePath(QStringLiteral("empty.docx"));
    // An existing template is never overwritten. Without "empty.docx" there is nothing to copy,
    // and the function returns quietly with no file made.
    if (QFileInfo::exists(target) || !QFileInfo::exists(empty))
        return;
    if (!QFile::copy(empty, target))
        throw mrl::Error(QStringLiteral("Не удалось создать файл формы печати \"%1\" из \"empty.docx\".").arg(target));
    // QFile::copy() carries over the permissions of the source, so a read-only "empty.docx" would
    // give a form its owner could not edit.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
}

// A column not listed here comes back exactly as passed, not upper-cased.
QString PrintFormColumnLabel(const QString &column)
{
    const QString c = column.toUpper();
    if (c == QLatin1String("PF_TYPE_DOCUM"))
        return QStringLiteral("Тип документа");
    if (c == QLatin1String("PF_DESCR"))
        return QStringLiteral("Описание");
    if (c == QLatin1String("PF_FILE_NAME"))
        return QStringLiteral("Файл формы");
    if (c == QLatin1String("PF_CURRENT"))
        return QStringLiteral("Активная");
    return column;
}

namespace {

// Being noreturn, it lets SavePrintForm() end its catch block without a return value.
[[noreturn]] void refuseSave(const mrl::db::SqlError &e)
{
    const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
    // The unique key of a kind and a file names the file, which the user chose.
    const bool fileKey = c.constraint.contains(QLatin1String("CRM_PRINT_FORM_FILE"), Qt::CaseInsensitive)
        || c.column.compare(QLatin1String("PF_TYPE_DOCUM"), Qt::CaseInsensitive) == 0;
    // The file column is blamed when the server names no column or when the kind-and-file key is
    // hit. A duplicate reported on PF_TYPE_DOCUM therefore reads "Файл формы", while a null in
    // PF_TYPE_DOCUM keeps its own label, "Тип документа".
    const QString column = c.column.isEmpty() || (c.kind == mrl::db::ServerErrorKind::UniqueViolation && fileKey)
        ? QStringLiteral("PF_FILE_NAME")
        : c.column;
    switch (c.kind) {
    case mrl::db::ServerErrorKind::PkViolation:
    case mrl::db::ServerErrorKind::UniqueViolation:
        throw mrl::Error(QStringLiteral("Поле < %1 > должна содержать уникальное значение.").arg(PrintFormColumnLabel(column)));
    case mrl::db::ServerErrorKind::NullViolation:
        throw mrl::Error(QStringLiteral("Поле < %1 > должно быть не пустым.").arg(PrintFormColumnLabel(column)));
    default:
        throw mrl::Error(QStringLiteral("Ошибка сохранения < %1 > \n\rтаблица < %2 >\n\r%3")
                             .arg(c.column, c.table.isEmpty() ? QStringLiteral("CRM_PRINT_FORM") : c.table, c.serverMessage));
    }
}

// Blank text is bound as NULL, so a required column rejects it and refuseSave() can say which one
// must be filled. Other text is kept untrimmed.
QVariant textOrNull(const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }

} // namespace

// Returns the row's id: the given one after an update, the generated one after an insert, which is
// chosen when row.id is 0.
int SavePrintForm(mrl::db::Database db, const QString &templatesDir, const TPrintFormRow &row, const QString &type)
{
    // Done before the transaction, so a refused name or a failed copy throws while the table is
    // still untouched. A blank name skips this step and is left to the server as NULL.
    if (!row.file.trimmed().isEmpty())
        PreparePrintFormFile(templatesDir, row.file);
    try {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        const mrl::db::Params values{{"type", textOrNull(type)}, {"descr", row.descr}, {"file", textOrNull(row.file)},
                                     {"current", row.current}, {"id", row.id}};
        int id = row.id;
        if (row.id) {
            db.exec(QStringLiteral("UPDATE CRM_PRINT_FORM SET PF_TYPE_DOCUM = :type, PF_DESCR = :descr, PF_FILE_NAME = :file,"
                                   " PF_CURRENT = :current WHERE PF_ID = :id"),
                    values);
        } else {
            mrl::db::Query q(db);
            q.prepare(QStringLiteral("INSERT INTO CRM_PRINT_FORM (PF_TYPE_DOCUM, PF_DESCR, PF_FILE_NAME, PF_CURRENT)"
                                     " VALUES (:type, :descr, :file, :current)"));
            // Names the column whose generated value lastInsertId() reads after exec().
            q.returnId(QStringLiteral("PF_ID"));
            q.bindAll(values);
            q.exec();
            id = q.lastInsertId().toInt();
        }
        // The commit is inside the try, so an SqlError raised only at this point is translated
        // like the others.
        tx.commit();
        return id;
    } catch (const mrl::db::SqlError &e) {
        refuseSave(e);
    }
}

// Removes the row only; the template stays in its folder. An id that is not there deletes nothing.
void DeletePrintForm(mrl::db::Database db, int id)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM CRM_PRINT_FORM WHERE PF_ID = :id"), {{"id", id}});
    tx.commit();
}

// Leaves one current form within the kind of the given row; forms of other kinds keep their flags.
void MakePrintFormCurrent(mrl::db::Database db, int id)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const QVariant type = db.scalar(QStringLiteral("SELECT PF_TYPE_DOCUM FROM CRM_PRINT_FORM WHERE PF_ID = :id"), {{"id", id}});
    // Covers both a missing row and a row without a kind. Nothing has been written yet, so leaving
    // without a commit loses nothing.
    if (type.isNull())
        return;
    // Clearing and setting share one transaction, so a failure between them does not leave the
    // kind with no current form. With forms 2, 3 and 5 of one kind and id 3, rows 2 and 5 are
    // switched off, then 3 on.
    db.exec(QStringLiteral("UPDATE CRM_PRINT_FORM SET PF_CURRENT = :off WHERE PF_TYPE_DOCUM = :type AND PF_ID <> :id"),
            {{"off", false}, {"type", type}, {"id", id}});
    db.exec(QStringLiteral("UPDATE CRM_PRINT_FORM SET PF_CURRENT = :on WHERE PF_ID = :id"), {{"on", true}, {"id", id}});
    tx.commit();
}

} // namespace crm
