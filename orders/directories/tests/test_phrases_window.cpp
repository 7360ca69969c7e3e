// "Справочник этапов" as the user keeps it: stages added, renamed and
// deleted come back after reopening, rows of other catalogues are neither
// shown nor touched, and an unnamed stage is refused with nothing written.

#include "orders/directories/PhrasesWindow.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Runs TedPhrases against the test database and compares what its list shows with what scm_phrases
// holds. A window opened in a scope of its own is gone before the next one opens, so the second
// has to read the stages back.
class PhrasesWindowTest : public marel::testing::CompanyDbTest {
protected:
    // Gives the table as one string in sph_id order, fields parted by a space and rows by " | ";
    // with no rows it is empty.
    QString stored()
    {
        return rowsOf("SELECT sph_catalog_id, sph_phrase FROM scm_phrases ORDER BY sph_id");
    }
    // Leaves the dataset at its end, so a caller that goes on to edit or delete has to call
    // first() again.
    static QStringList shown(mrl::data::DataSet &ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("sph_phrase").asString();
        return out;
    }
};

TEST_P(PhrasesWindowTest, StagesAreKeptApartFromOtherCatalogues)
{
    // A row of catalogue 2 stands beside one of catalogue 1, the catalogue whose rows the window
    // is expected to list.
    db().exec("INSERT INTO scm_phrases (sph_catalog_id, sph_phrase) VALUES (2, 'Чужая'), (1, 'Отгрузка')");
    {
        TedPhrases window(db());
        EXPECT_EQ(shown(window.List()), QStringList{"Отгрузка"});
        EXPECT_EQ(window.List().fieldByName("sph_phrase").displayLabel(), "Название");
        EXPECT_FALSE(window.List().fieldByName("sph_id").isVisible());
        window.Add();
        window.List().fieldByName("sph_phrase").setValue("Таможня");
        window.Save();
        window.List().first();
        window.List().edit();
        window.List().fieldByName("sph_phrase").setValue("Отгрузка со склада");
        window.Save();
    }
    // The added row carries catalogue 1 though the test set none: the window supplies it.
    EXPECT_EQ(stored(), "2 Чужая | 1 Отгрузка со склада | 1 Таможня");
    {
        TedPhrases window(db());
        EXPECT_EQ(shown(window.List()), (QStringList{"Отгрузка со склада", "Таможня"}));
        window.List().first();
        window.Delete();
    }
    EXPECT_EQ(stored(), "2 Чужая | 1 Таможня");
}

TEST_P(PhrasesWindowTest, AnUnnamedStageIsRefusedAndNothingWritten)
{
    QStringList boxes;
    // Answers the message box in the user's place and holds boxes by reference, so the previous
    // responder goes back before boxes is destroyed.
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        boxes << r.text;
        return QMessageBox::Ok;
    });
    TedPhrases window(db());
    window.Add();
    // A name of blanks alone has to count as no name.
    window.List().fieldByName("sph_phrase").setValue("  ");
    window.Save();
    tvrx::SetMessageResponder(previous);
    EXPECT_EQ(boxes, QStringList{"Не задано название этапа"});
    EXPECT_TRUE(window.List().isEditing()) << "the row stays for the user to name it";
    EXPECT_EQ(stored(), "");
}

MAREL_DB_ENGINES(PhrasesWindowTest);

} // namespace
} // namespace orders
