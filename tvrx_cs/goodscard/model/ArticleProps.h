#pragma once
// The additional property values of an article (ArtcPropValues, shared by
// all warehouses of the code): the list, typed input by the kind's type,
// each post and delete written at once, and "Копировать из...".

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace mrl::db {
class SqlError;
}

namespace tvrx::card {

struct PropKind {
    int code = 0;
    QString description;
    QChar type; // 'I', 'C', 'F', 'D'
};

struct PropValue {
    int id = 0; // 0 until written
    int code = 0; // PropCode, 0 while no kind is chosen
    QVariant value; // of the kind's type
    QString text;   // as shown ("val"; dates dd.mm.yyyy)
};

// The kinds of error a post or delete reports, from the server's native
// numbers (unique key 2601/2627, foreign key 547, required value 515).
enum class ServerErrorKind { Other = 1, PrimaryKey = 2, UniqueKey = 3, ForeignKey = 4, RequiredValue = 5 };
ServerErrorKind ClassifyServerError(int nativeError, const QString &text);
// Our connection layer's error read the same way: its unique keys as 2601,
// foreign keys as 547 (a column reference), required values as 515.
ServerErrorKind ClassifyServerError(const mrl::db::SqlError &error);
// The property list's message for an error of that kind.
QString PropertyErrorMessage(ServerErrorKind kind);

class ArticlePropList {
public:
    ArticlePropList(mrl::db::Database db, QString article);
    virtual ~ArticlePropList() = default;

    void reload();
    const QString &article() const { return m_article; }
    mrl::db::Database database() const { return m_db; }
    const QVector<PropKind> &kinds() const { return m_kinds; }
    const QVector<PropValue> &values() const { return m_values; }
    // The kinds the article does not have yet, in the kinds' order.
    QVector<PropKind> freeKinds() const;
    const PropKind *kind(int code) const;

    // A new row (not yet written) with the kind Code and its starting text
    // (Mask, the user's input mask of the kind, replaces it when set).
    PropValue newValue(int code, const QString &mask = {}) const;
    // Typed text into Row: converted by the kind's type; false, with the
    // conversion warning in Error, when it does not convert (Row unchanged).
    bool enterText(PropValue &row, const QString &text, QString &error) const;
    // Writes Row (insert or update); false with the message of its error.
    bool post(PropValue &row, QString &error);
    bool remove(int id, QString &error);
    // The values every article has of kind Code, as text, in order
    // ("Список значений").
    QStringList distinctValues(int code) const;
    // The article's values become those of Source, in one transaction.
    void copyFrom(const QString &source);

protected:
    // Between the delete and the insert of copyFrom (tests fail it there).
    virtual void betweenCopySteps(mrl::db::Database &) {}

private:
    mrl::db::Database m_db;
    QString m_article;
    QVector<PropKind> m_kinds;
    QVector<PropValue> m_values;
};

// The value of a kind's type shown as text ("val").
QString PropValueText(QChar type, const QVariant &value);

} // namespace tvrx::card
