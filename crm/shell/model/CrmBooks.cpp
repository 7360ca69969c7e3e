/*
 * Describes the reference tables as data and builds the SQL that lists and edits them from those
 * descriptions. There are plain books, special books chosen by mode, and two-level books of groups
 * and subgroups. Table and column names are put into the statements from the descriptors, while
 * typed values are bound as parameters. The editors keep the rights checks apart from the writes:
 * a caller asks CheckInsert, CheckEdit or CheckDelete first, and only ChangeContractType does so
 * itself. Server errors are sorted by kindOf and leave as mrl::Error with a text for the user.
 */
#include "crm/shell/model/CrmBooks.h"

#include "client/CrmRoutines.h"
#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

namespace crm {

namespace {

using mrl::db::ServerErrorKind;

// An empty sort or code means that the table has no such column, and the select and the editor
// then leave it out. "Города", for example, has no sort column but keeps a code in INT1. The
// caption is decoded as UTF-8 because it is Russian; the other names are plain ASCII.
TCrmBook book(const char *caption, const char *table, const char *value, const char *sort = "", const char *code = "")
{
    return {QString::fromUtf8(caption), QString::fromLatin1(table), QString::fromLatin1(value), QString::fromLatin1(sort),
            QString::fromLatin1(code)};
}

// Two exception types can tell the kind: an SqlError is classified here, an EServerError already
// carries its kind. Anything else is Unknown and so falls into the default branch of the callers'
// switches.
ServerErrorKind kindOf(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const mrl::db::SqlError *>(&e))
        return mrl::db::ClassifyServerError(*s).kind;
    if (const auto *s = dynamic_cast<const tvrx::EServerError *>(&e))
        return s->Kind();
    return ServerErrorKind::Unknown;
}

QString textOf(const std::exception &e)
{
    // mrl::Error is tried first because it holds its text as a QString; what() is the fallback for
    // other exceptions and is read as UTF-8.
    if (const auto *m = dynamic_cast<const mrl::Error *>(&e))
        return m->message();
    return QString::fromUtf8(e.what());
}

// The machinery directory as the books show it, VIN and ID_TEH first.
const QList<TCrmSpecialColumn> &machineryColumns()
{
    // VIN and ID_TEH have to stay the first two: CrmSpecialBookSelect drops them with mid(2),
    // since the machinery queries name them on their own. A new column goes after them and then
    // enters both queries by itself. The trailing true stands on the date columns.
    static const QList<TCrmSpecialColumn> columns{
        {"VIN", QStringLiteral("Вид товара"), 20},         {"ID_TEH", QStringLiteral("ID техники"), 20},
        {"DATE_0", QStringLiteral("Дата изгот."), 10, true}, {"N_CHAS", QStringLiteral("№ кузова"), 40},
        {"N_ENG", QStringLiteral("№ двигателя"), 40},      {"TECH_PAS", QStringLiteral("Тех. паспорт"), 40},
        {"GUAR_BEG", QStringLiteral("Нач. гарантии"), 10, true}, {"GUAR_END", QStringLiteral("Кон. гарантии"), 10, true},
        {"LL", QStringLiteral("Пробег"), 15},              {"COD_ARTIC", QStringLiteral("Артикул"), 20},
        {"T_NAME", QStringLiteral("Наименование"), 50},    {"BRAND", QStringLiteral("Бренд"), 20},
        {"PTS", QStringLiteral("ПТС"), 20},                {"PTS_DATE", QStringLiteral("Дата ПТС"), 10, true},
        {"N_H", QStringLiteral("НормоЧасы"), 10},          {"COMM", QStringLiteral("Примечание"), 255},
    };
    return columns;
}

} // namespace

const QList<TCrmBook> &CrmPlainBooks()
{
    // The list is built once and lives until the program ends, so the pointers FindCrmBook returns
    // into it stay valid.
    static const QList<TCrmBook> books{
        book("Города", "GOROD", "SIGNIFIC", "", "INT1"),
        book("Приоритеты", "CRM_SPR_PRIOR", "PR_VALUE", "PR_ORDER"),
        book("Виды телефонов", "CRM_SPR_Tel", "TEL_VALUE", "TEL_ORDER"),
        book("Виды контактов", "CRM_SPR_CONTACT_VID", "CV_VALUE", "CV_ORDER"),
        book("Инициаторы контактов", "CRM_SPR_INITIATOR", "IN_VALUE", "IN_ORDER"),
        book("Цели контактов", "CRM_SPR_PURPOSE", "PUR_VALUE", "PUR_ORDER"),
        book("Особые отметки контактов", "CRM_SPR_SPECIAL_MARKS", "SM_VALUE", "SM_ORDER"),
        book("Статусы договора", "CRM_SPR_STATUS_DOGOVORA", "SD_VALUE", "SD_ORDER"),
        book("Типы договора", "CRM_SPR_TYPE_DOGOVORA", "TD_VALUE", "TD_ORDER"),
        book("Типы задач", "CRM_SPR_TYPE_TASK", "TT_VALUE", "TT_ORDER"),
        book("Страны", "CRM_SPR_COUNTRY", "CT_VALUE", "CT_ORDER"),
        book("Регионы", "CRM_SPR_REGION", "RG_VALUE", "RG_ORDER", "RG_DESCR"),
        book("Перспектива", "CRM_SPR_PERSPECTIVE", "PS_VALUE", "PS_ORDER"),
        book("Тип фирмы", "CRM_SPR_PARTNER_TYPES", "PT_VALUE", "PT_ORDER"),
        book("Описание этапа", "CRM_SPR_STAGE_DESCR", "SD_VALUE", "SD_ORDER"),
        book("Названия дополнительных цен", "SCM_PRICENAME", "PRN_NAME"),
        book("Группы взаимозаменяемых товаров", "CRM_PRODUCT_EQUIVALENT", "PE_NAME"),
        book("Типы контактов", "TIP_ORG", "SIGNIFIC"),
        book("Виды деятельности", "VID_DEAT", "SIGNIFIC"),
    };
    return books;
}

// The table name is compared without regard to case, which matters for mixed spellings such as
// CRM_SPR_Tel. The result is null for a table that is not among the plain books.
const TCrmBook *FindCrmBook(const QString &table)
{
    for (const TCrmBook &b : CrmPlainBooks())
        if (b.table.compare(table, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

QString CrmBookSelect(const TCrmBook &book, bool sortByOrder)
{
    QString columns = book.value;
    if (!book.sort.isEmpty())
        columns += QLatin1Char(',') + book.sort;
    if (!book.code.isEmpty())
        columns += QLatin1Char(',') + book.code;
    // Sorting by order works only for a book that has a sort column; others fall back to the
    // value. With sortByOrder, "Регионы" gives SELECT RG_VALUE,RG_ORDER,RG_DESCR FROM
    // CRM_SPR_REGION ORDER BY RG_ORDER, while "Города" gives SELECT SIGNIFIC,INT1 FROM GOROD ORDER
    // BY SIGNIFIC.
    const QString order = sortByOrder && !book.sort.isEmpty() ? book.sort : book.value;
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, book.table, order);
}

const TCrmSpecialBook *FindCrmSpecialBook(int mode)
{
    // Modes 1 to 4 hold finished queries; modes 5 and 6 are templates that need
    // CrmSpecialBookSelect to fill them. Mode 6 shows the machines without a link to a _Partner
    // row, and it compares VIN with the link table's ID_TEH, as MachineOrganization does. The
    // machinery books carry an empty table name.
    static const QList<TCrmSpecialBook> books{
        {1, QStringLiteral("Контракты"), QStringLiteral("SELECT * FROM _KONTRCT"),
         {{"SIGNIFIC", QStringLiteral("Код контракта"), 10}, {"NAME_KONTR", QStringLiteral("Название контракта"), 20},
          {"ORGANIZ_KT", QStringLiteral("Организация"), 10}},
         QStringLiteral("SIGNIFIC"), 500, QStringLiteral("_KONTRCT")},
        {2, QStringLiteral("Валюта"), QStringLiteral("SELECT * FROM VALUTCOD"),
         {{"CODVALUT", QStringLiteral("Код валюты"), 10}, {"NAMEVALUT", QStringLiteral("Название валюты"), 20},
          {"RELCOD", QStringLiteral("Реляционный код"), 15}},
         QStringLiteral("CODVALUT"), 450, QStringLiteral("VALUTCOD")},
        {3, QStringLiteral("Производители"), QStringLiteral("SELECT MN_NAME FROM CRM_MANUFACTURE WHERE MN_NAME <> ''"),
         {{"MN_NAME", QStringLiteral("Название"), 40}}, QStringLiteral("MN_NAME"), 300, QStringLiteral("CRM_MANUFACTURE")},
        {4, QStringLiteral("Инициаторы(Общие сведения)"),
         QStringLiteral("SELECT IO_VALUE, IO_COD FROM CRM_SPR_INITIATOR_ORG WHERE IO_VALUE <> ''"),
         {{"IO_VALUE", QStringLiteral("Инициатор"), 40}, {"IO_COD", QStringLiteral("Код"), 4}}, QStringLiteral("IO_VALUE"), 500,
         QStringLiteral("CRM_SPR_INITIATOR_ORG")},
        {5, QStringLiteral("Техника"),
         QStringLiteral("SELECT VIN, ID_TEH, %2 AS VinID, %1 FROM VID_TOVR_PROP ORDER BY ID_TEH"), machineryColumns(),
         QStringLiteral("ID_TEH"), 1000, QString()},
        {6, QStringLiteral("Техника"),
         QStringLiteral("SELECT VIN, ID_TEH, %1 FROM VID_TOVR_PROP"
                        " WHERE VIN NOT IN (SELECT ID_TEH FROM TOVR_PROP_LINK WHERE TableLink = '_Partner') ORDER BY ID_TEH"),
         machineryColumns(), QStringLiteral("ID_TEH"), 1000, QString()},
    };
    for (const TCrmSpecialBook &b : books)
        if (b.mode == mode)
            return &b;
    return nullptr;
}

QString CrmSpecialBookSelect(const TCrmSpecialBook &book, const mrl::db::Dialect &dialect)
{
    // A query of another book is returned as it stands, without arg, because it has no
    // placeholders.
    if (!IsMachineryBook(book))
        return book.query;
    QStringList rest;
    for (const TCrmSpecialColumn &c : machineryColumns().mid(2))
        rest << c.name;
    const QString columns = rest.join(QStringLiteral(", "));
    // The mode 6 template has only %1; a second argument would find no place and make Qt warn.
    if (book.mode == 6)
        return book.query.arg(columns);
    // arg goes by number, not by position, so %1 is the column list although %2 stands before it
    // in the text. The parts given to concat are SQL expressions, which is why the literal brings
    // its own quotes. A row with VIN A1 and ID_TEH 7 gets the VinID A1-?-7. The dialect builds the
    // expression because servers differ in how they join strings.
    return book.query.arg(columns, dialect.concat({QStringLiteral("VIN"), QStringLiteral("'-?-'"), QStringLiteral("ID_TEH")}));
}

QString MachineOrganization(mrl::db::Database db, const QString &vin)
{
    return db
        .scalar(QStringLiteral("SELECT ID_V FROM TOVR_PROP_LINK WHERE TableLink = '_Partner' AND ID_TEH = :vin"), {{"vin", vin}})
        .toString();
}

// Blanks around the number are allowed, so " 12 " gives 12. An empty text, "12a" or a number too
// large for int raises the error. params tests for a blank code before calling this, so an empty
// box is stored as NULL there and not refused.
int CrmBookCode(const QString &text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Поле <Код> должно содержать целое число."));
    return code;
}

TCrmBookEditor::TCrmBookEditor(mrl::db::Database db, const TCrmBook &book, const tvrx::TSecurityRights &rights, bool upper)
    : m_db(db), m_table(book.table), m_rights(rights), m_upper(upper)
{
    // The value column has to come first: Update and Delete use the first column as the key, and
    // the error texts name it.
    m_columns << Column{book.value, Kind::Text};
    if (!book.sort.isEmpty())
        m_columns << Column{book.sort, Kind::Number};
    if (!book.code.isEmpty())
        m_columns << Column{book.code, Kind::Code};
}

TCrmBookEditor::TCrmBookEditor(mrl::db::Database db, const TCrmSpecialBook &book, const tvrx::TSecurityRights &rights,
                               bool upper)
    : m_db(db), m_table(book.table), m_rights(rights), m_upper(upper)
{
    // The search column is moved to the front to serve as the key, and the remaining ones follow
    // in their order. All are treated as text, even a code such as IO_COD. The statements need
    // book.table, so the machinery books, which have none, cannot be written through this editor.
    m_columns << Column{book.search, Kind::Text};
    for (const TCrmSpecialColumn &c : book.columns)
        if (c.name != book.search)
            m_columns << Column{c.name, Kind::Text};
}

void TCrmBookEditor::CheckInsert() const
{
    if (!m_rights.HasRight(kBookAdd))
        throw mrl::Error(QStringLiteral("Вам запрещено добавление записей справочников."));
}

void TCrmBookEditor::CheckEdit() const
{
    if (!m_rights.HasRight(kBookEdit))
        throw mrl::Error(QStringLiteral("Вам запрещена коррекция записей справочников."));
}

void TCrmBookEditor::CheckDelete() const
{
    if (!m_rights.HasRight(kBookDelete))
        throw mrl::Error(QStringLiteral("Вам запрещено удаление записей справочников."));
}

QString TCrmBookEditor::Clean(const QString &typed) const
{
    return tvrx::NormaliseCrmValue(typed, m_upper);
}

QStringList TCrmBookEditor::Columns() const
{
    QStringList names;
    for (const Column &c : m_columns)
        names << c.name;
    return names;
}

// A column the book does not have gives false, the same as a number or a code.
bool TCrmBookEditor::IsText(const QString &column) const
{
    for (const Column &c : m_columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.kind == Kind::Text;
    return false;
}

// Builds the parameters c0, c1 and so on by position in m_columns; Insert and Update number their
// marks the same way, so the three have to keep the same order. For "Регионы" c0 is the value, c1
// the order and c2 the code. A column missing from values is bound as NULL, and Update would then
// overwrite what is stored, so callers pass every column of the book.
mrl::db::Params TCrmBookEditor::params(const QVariantMap &values) const
{
    mrl::db::Params p;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        const QVariant typed = values.value(c.name);
        QVariant bound;
        switch (c.kind) {
        case Kind::Text: {
            const QString value = Clean(typed.toString());
            // A value of nothing but blanks becomes NULL, so that a column which forbids NULL
            // refuses it and postFailed can say that the value must not be empty. The null
            // variants here keep their type, so the driver still learns what kind of parameter it
            // gets.
            bound = value.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
            break;
        }
        case Kind::Number: bound = typed.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(typed.toInt()); break;
        case Kind::Code:
            bound = typed.isNull() || typed.toString().trimmed().isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                                            : QVariant(CrmBookCode(typed.toString()));
            break;
        }
        p.insert(QStringLiteral("c%1").arg(i), bound);
    }
    return p;
}

// Every branch throws, so control never returns to the caller's catch block. Insert, Update and
// ChangeContractType share it, which is why the foreign key text speaks of both deleting and
// changing.
void TCrmBookEditor::postFailed(const std::exception &e) const
{
    switch (kindOf(e)) {
    case ServerErrorKind::PkViolation: throw mrl::Error(QStringLiteral("Такая запись уже есть"));
    case ServerErrorKind::UniqueViolation: throw mrl::Error(QStringLiteral("Такое значение уже есть."));
    case ServerErrorKind::FkViolation:
        throw mrl::Error(QStringLiteral("Нельзя удалить или изменить. Запись используется в других таблицах.\n\r"
                                        "Попробуйте изменить через кнопочку <Изменить>."));
    case ServerErrorKind::NullViolation: throw mrl::Error(QStringLiteral("Значение должно быть не пустым."));
    default:
        throw mrl::Error(QStringLiteral("Ошибка сохранения < ") + m_columns.first().name + QStringLiteral(" > \n\rтаблица < ")
                         + m_table + QStringLiteral(" >\n\r") + textOf(e));
    }
}

void TCrmBookEditor::Insert(const QVariantMap &values)
{
    // The parameters are built outside the try, so the message of CrmBookCode about a bad code
    // reaches the user as it is. For "Приоритеты" the statement becomes INSERT INTO CRM_SPR_PRIOR
    // (PR_VALUE,PR_ORDER) VALUES (:c0,:c1).
    const mrl::db::Params p = params(values);
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i);
    try {
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, Columns().join(u','), marks.join(u',')), p);
    } catch (const mrl::db::SqlError &e) {
        postFailed(e);
    }
}

void TCrmBookEditor::Update(const QString &oldValue, const QVariantMap &values)
{
    mrl::db::Params p = params(values);
    // The key is itself among the columns being set, so its former value needs a parameter of its
    // own: UPDATE CRM_SPR_PRIOR SET PR_VALUE = :c0, PR_ORDER = :c1 WHERE PR_VALUE = :old. It is
    // bound without Clean, so that a row stored in another spelling is still found.
    p.insert(QStringLiteral("old"), oldValue);
    QStringList sets;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        sets << m_columns[i].name + QStringLiteral(" = :c%1").arg(i);
    try {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :old").arg(m_table, sets.join(QStringLiteral(", ")), m_columns.first().name),
                  p);
    } catch (const mrl::db::SqlError &e) {
        postFailed(e);
    }
}

void TCrmBookEditor::Delete(const QString &value)
{
    const QString key = m_columns.first().name;
    try {
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :v").arg(m_table, key), {{"v", value}});
    } catch (const mrl::db::SqlError &e) {
        // A foreign key violation gets its own text here, because the one in postFailed also
        // offers to change the record instead. Other errors name the key column and the table.
        if (kindOf(e) == ServerErrorKind::FkViolation)
            throw mrl::Error(QStringLiteral("Нельзя удалить. Запись используется в других таблицах."));
        throw mrl::Error(QStringLiteral("Ошибка удаления < ") + key + QStringLiteral(" > \n\rтаблица < ") + m_table
                         + QStringLiteral(" >\n\r") + e.message());
    }
}

// Renames a contract type that contracts already use. The new type is inserted first, then the
// contracts are moved to it, and the old type is deleted last, so that at each step the type a
// contract names exists. A new value that is blank after cleaning ends the call with nothing
// changed.
void TCrmBookEditor::ChangeContractType(const QString &oldValue, const QString &newValue)
{
    CheckEdit();
    const QString value = Clean(newValue).trimmed();
    if (value.isEmpty())
        return;
    // The three statements must stand or fall together in a transaction of their own, so an
    // already open one is ruled out before it starts.
    tvrx::CheckNoOpenTransaction(m_db);
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    try {
        m_db.exec(QStringLiteral("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES (:n)"), {{"n", value}});
        m_db.exec(QStringLiteral("UPDATE CRM_DOGOVORS SET DG_TD_VALUE = :n WHERE DG_TD_VALUE = :o"), {{"n", value}, {"o", oldValue}});
        m_db.exec(QStringLiteral("DELETE FROM CRM_SPR_TYPE_DOGOVORA WHERE TD_VALUE = :o"), {{"o", oldValue}});
    } catch (const mrl::db::SqlError &e) {
        // The rollback has to come first, since postFailed throws and nothing after it runs.
        tx.rollback();
        postFailed(e);
    }
    tx.commit();
}

// Matched without regard to case, and null when there is no such book; the pointer leads into a
// static list and stays valid.
const TTwoLevelBook *FindTwoLevelBook(const QString &stem)
{
    static const QList<TTwoLevelBook> books{{QStringLiteral("Источник"), QStringLiteral("SOURCE_INFO"), QStringLiteral("SI")},
                                            {QStringLiteral("Отрасль"), QStringLiteral("SPHERE"), QStringLiteral("SP")}};
    for (const TTwoLevelBook &b : books)
        if (b.stem.compare(stem, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

QString TwoLevelGroupsSelect(const TTwoLevelBook &book)
{
    return QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2").arg(book.groupId(), book.groupValue(), book.groupTable());
}

QString TwoLevelSubgroupsSelect(const TTwoLevelBook &book)
{
    // The caller has to bind :g to the group's id. %1 is used twice, as a selected column and as
    // the filter, so each row also carries its group.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = :g ORDER BY %2").arg(book.subGroup(), book.subValue(), book.subTable());
}

TTwoLevelBookEditor::TTwoLevelBookEditor(mrl::db::Database db, const TTwoLevelBook &book, const tvrx::TSecurityRights &rights,
                                         bool upper)
    : m_db(db), m_book(book), m_rights(rights), m_upper(upper)
{
}

void TTwoLevelBookEditor::CheckInsert() const
{
    // A temporary editor over an empty book lends its check and its message. Only the rights are
    // consulted there, so the empty table and column names never reach a statement.
    TCrmBookEditor(m_db, TCrmBook{}, m_rights, m_upper).CheckInsert();
}

void TTwoLevelBookEditor::CheckEdit() const
{
    TCrmBookEditor(m_db, TCrmBook{}, m_rights, m_upper).CheckEdit();
}

void TTwoLevelBookEditor::CheckDelete() const
{
    TCrmBookEditor(m_db, TCrmBook{}, m_rights, m_upper).CheckDelete();
}

QString TTwoLevelBookEditor::Clean(const QString &typed) const
{
    const QString v = tvrx::NormaliseCrmValue(typed, m_upper);
    // A blank value comes back as a null QString, not merely an empty one, because textOrNull
    // decides by isNull; an empty but non-null text would be stored as such.
    return v.trimmed().isEmpty() ? QString() : v;
}

// Runs work in one write transaction and commits only if it returns without an exception. The
// transaction object belongs to the try block, so it is already gone when the error is translated.
// Only SqlError is reworded; other exceptions pass through unchanged. Unlike in TCrmBookEditor,
// primary key and unique violations share one text.
template <class F>
void TTwoLevelBookEditor::write(F &&work)
{
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        work();
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        switch (kindOf(e)) {
        case ServerErrorKind::PkViolation:
        case ServerErrorKind::UniqueViolation: throw mrl::Error(QStringLiteral("Такая запись уже есть"));
        case ServerErrorKind::FkViolation:
            throw mrl::Error(QStringLiteral("Нельзя удалить или изменить. Запись используется в других таблицах.\n\r"
                                            "Попробуйте изменить через кнопочку <Изменить>."));
        case ServerErrorKind::NullViolation: throw mrl::Error(QStringLiteral("Значение должно быть не пустым."));
        default: throw mrl::Error(QStringLiteral("Ошибка сохранения \n\r") + e.message());
        }
    }
}

namespace {

// The null variant is typed as a string, so the parameter keeps its type even without a value.
QVariant textOrNull(const QString &v)
{
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v);
}

} // namespace

int TTwoLevelBookEditor::InsertGroup(const QString &value)
{
    int id = 0;
    write([&] {
        mrl::db::Query q(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(m_book.groupTable(), m_book.groupValue()));
        // The id column has to be named before exec, so that lastInsertId can be read afterwards.
        // If the insert or the commit fails, write throws and the initial 0 of id is never
        // returned.
        q.returnId(m_book.groupId());
        q.bind(QStringLiteral("v"), textOrNull(Clean(value)));
        q.exec();
        id = q.lastInsertId().toInt();
    });
    return id;
}

// Only the group's own row changes: subgroups refer to it by id and not by its name, so they stay
// attached.
void TTwoLevelBookEditor::RenameGroup(int groupId, const QString &value)
{
    write([&] {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :g").arg(m_book.groupTable(), m_book.groupValue(), m_book.groupId()),
                  {{"v", textOrNull(Clean(value))}, {"g", groupId}});
    });
}

void TTwoLevelBookEditor::InsertSubgroup(int groupId, const QString &value)
{
    write([&] {
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:g, :v)").arg(m_book.subTable(), m_book.subGroup(), m_book.subValue()),
                  {{"g", groupId}, {"v", textOrNull(Clean(value))}});
    });
}

// A subgroup is addressed by its group and its present value together, so the same name in another
// group is left alone. The old value is bound as given, only the new one is cleaned; %3 serves
// both as the column set and as part of the filter.
void TTwoLevelBookEditor::RenameSubgroup(int groupId, const QString &oldValue, const QString &value)
{
    write([&] {
        m_db.exec(QStringLiteral("UPDATE %1 SET %3 = :v WHERE %2 = :g AND %3 = :o").arg(m_book.subTable(), m_book.subGroup(), m_book.subValue()),
                  {{"g", groupId}, {"o", oldValue}, {"v", textOrNull(Clean(value))}});
    });
}

void TTwoLevelBookEditor::DeleteGroup(int groupId)
{
    write([&] {
        // Subgroups go first because they refer to the group. Both deletes run in the same write,
        // so when the second is refused the first is not committed either.
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :g").arg(m_book.subTable(), m_book.subGroup()), {{"g", groupId}});
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :g").arg(m_book.groupTable(), m_book.groupId()), {{"g", groupId}});
    });
}

// The value is matched exactly as passed, without Clean, so callers give it as it was read from
// the table.
void TTwoLevelBookEditor::DeleteSubgroup(int groupId, const QString &value)
{
    write([&] {
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :g AND %3 = :v").arg(m_book.subTable(), m_book.subGroup(), m_book.subValue()),
                  {{"g", groupId}, {"v", value}});
    });
}

} // namespace crm
