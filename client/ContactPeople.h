#pragma once
// Contact persons of a counterparty (CRM_PARTNER_PEOPLE): one row per person
// and grammatical case, written as soon as it is posted or deleted.

#include "platform/data/SqlDataSet.h"

#include <QString>
#include <QStringList>

namespace tvrx {

// The case letters of PP_TYPE and the words the grid shows for them.
QString PeopleCaseWord(const QString &letter);      // empty for a letter outside the table
QString PeopleCaseLetter(const QString &word);      // empty for a word outside the table
const QStringList &PeopleCaseWords();
// The codes the grid offers ("ДИР", "БУХ", "ПБОЮЛ"); any other text is accepted.
const QStringList &PeopleCodes();

class TContactPeople {
public:
    // Binds the rows of Code on Db and opens them; each post and delete is
    // written at once. A post first makes the code's CRM_PARTNER_LINKS row.
    void open(mrl::db::Database db, const QString &code);
    mrl::data::SqlDataSet &rows() { return m_rows; }
    const QString &code() const { return m_code; }

    // Posts the row being edited. A refusal leaves it in editing and answers
    // the message to show: the duplicate code and case message, or the
    // database's own.
    QString post();
    // Sets the shown case word; a word outside the table keeps the letter.
    void setCaseWord(const QString &word);

private:
    mrl::data::SqlDataSet m_rows;
    QString m_code;
};

} // namespace tvrx
