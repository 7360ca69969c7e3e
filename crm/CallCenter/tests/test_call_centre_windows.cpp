// MarelCRM with call tracking on against the call-centre stand-in on a
// private session bus, offscreen: a call opens the demo buyer's card, a
// withheld number asks what to do, an unknown one offers to enter it,
// outgoing calls and calls of a replaced session open nothing, a card that
// cannot be opened is told; the mass call reaches the stand-in; a note of
// one contact is corrected, stamped with its corrector; the card's bill
// commands make and delete a bill through the bill editor and the server.

#include "crm/CallCenter/CallerCardWindow.h"
#include "crm/CallCenter/CampaignWindows.h"
#include "crm/CallCenter/model/BusCallCentre.h"
#include "crm/shell/CrmMainWindow.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/activities/BillWindows.h"
#include "crm/records/model/FieldLooks.h"
#include "client/IniStorage.h"

#include "client/MarelIni.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "server/partners/PartnerDebt.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "testing/SessionBus.h"

#include "crm/shell/tests/CrmWindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace crm {
namespace {

class CallCentreWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // The base may have skipped the test, and nothing below works without its database.
        if (IsSkipped())
            return;
        marel::testing::SessionBus({{QString::fromLatin1(kCallCentreService),
                                     marel::testing::BuildTreePath(QStringLiteral(MAREL_CALLCENTRE_EMULATOR))}});
        control = std::make_unique<QDBusInterface>(QString::fromLatin1(kCallCentreService), QString::fromLatin1(kCallCentrePath),
                                                   QString::fromLatin1(kCallCentreControl));
        control->call("SetConfigured", true);
        srv::installProcedures();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, today);
        addCrmUsers(today);
        // The buyer is found by the phone exactly as it is stored in the demo data; the calls
        // below ring from this number and expect this organisation.
        buyer = db().scalar("SELECT N_USER FROM _PARTNER WHERE TEL1_USER = '+7 (495) 123-45-67'").toString();
        useProcedureServer();
        openSession("CRM_callcentre");
        // Cancel is the default answer, so a question asked by a window changes nothing unless a
        // test sets another one.
        answer = QMessageBox::Cancel;
        catchMessages();
        catchDialogs();
    }
    // Sends one call and gives the window time to react. The result is everything told so far, not
    // only the answer to this call, so tests clear told between messages.
    QString call(const QString &s, const QString &address, int type = 0)
    {
        control->call("AddCall", s,
                      QString::fromUtf8(QJsonDocument(QJsonObject{{"requestAddress", address}, {"call_type", type}}).toJson()));
        QTest::qWait(400);
        return told.join(u'|');
    }
    // Subwindows come in the order they were created, so the last card in the list is the newest.
    static QList<TOrgInfoOnReceiveCall_ *> cards(TfMain &w)
    {
        QList<TOrgInfoOnReceiveCall_ *> found;
        for (QMdiSubWindow *sub : w.MdiArea()->subWindowList())
            if (auto *c = qobject_cast<TOrgInfoOnReceiveCall_ *>(sub->widget()))
                found << c;
        return found;
    }

    // A card of the demo buyer as the menu opens it (the window frees itself on closing).
    QPointer<TOrgInfoOnReceiveCall_> openCard()
    {
        auto *card = new TOrgInfoOnReceiveCall_(*session, {}, buyer, false, {});
        card->resize(1400, 900);
        card->show();
        return card;
    }
    // Closing only schedules the deletion, so it is carried out here at once. The check that the
    // pointer is null shows that the card is really gone, before a test reads what closing stored
    // or opens the next card.
    static void closeCard(QPointer<TOrgInfoOnReceiveCall_> &card)
    {
        card->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
    }
    // The campaigns the stand-in got (it keeps those of the other engine's run).
    QJsonArray campaigns() const
    {
        return QJsonDocument::fromJson(QDBusReply<QString>(control->call("Campaigns")).value().toUtf8()).array();
    }
    // Gives the column a field has at this moment, or -1 for a hidden field. Hiding a field shifts
    // the columns after it, so tests ask again instead of keeping the number.
    static int columnOf(mrl::ui::DataGrid *grid, const QString &field)
    {
        return grid->dataModel()->columnOf(grid->dataSet()->findField(field));
    }

    // Taken once per test, so the demo data and the expected debt use the same day even if
    // midnight passes meanwhile.
    const QDate today = QDate::currentDate();
    std::unique_ptr<QDBusInterface> control;
    QString buyer;
};

TEST_P(CallCentreWindowsTest, CallsOpenTheCallersCardOrAskWhatToDo)
{
    ASSERT_FALSE(buyer.isEmpty());
    TfMain w(*session);
    w.m_askOnClose = false;
    QAction *tracking = w.Action("КолЦентр", "Отслеживание звонков");
    ASSERT_TRUE(tracking && tracking->isEnabled());
    tracking->trigger();
    // Tracking that could not start leaves the item unchecked; the messages are printed to show
    // why.
    ASSERT_TRUE(tracking->isChecked()) << told.join(u'\n').toStdString();
    const QString first = QDBusReply<QString>(control->call("OpenSession")).value();
    QTest::qWait(300);

    // An empty result means that the card opened without any message.
    EXPECT_EQ(call(first, "+7 (495) 123-45-67"), "");
    ASSERT_EQ(cards(w).size(), 1);
    TOrgInfoOnReceiveCall_ *card = cards(w).first();
    EXPECT_EQ(card->windowTitle(), QString("Организация \"%1\" вызов с номера 74951234567").arg(buyer));
    EXPECT_EQ(card->Header("EN_USER")->text(), buyer);
    EXPECT_EQ(card->Header("ETel1_user")->text(), "+7 (495) 123-45-67");
    // The end date is exclusive, so tomorrow makes today's documents count, as they do in the
    // card's header.
    const double debt = srv::ReadPartnerDebt(db(), buyer, {}, today.addDays(1)).current();
    EXPECT_EQ(card->Header("EDolg")->text(), MoneyText(debt));
    EXPECT_EQ(card->Pages()->currentIndex(), 1);
    EXPECT_GT(card->Contacts().recordCount(), 0);
    // The picture is written only when the directory is given, and not on PostgreSQL: both engines
    // would write the same file name.
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && !isPostgres()) {
        QWidget *frame = card->parentWidget();
        frame->resize(1100, 640);
        QTest::qWait(100);
        frame->grab().save(QString::fromLocal8Bit(shots) + "/crm-caller-card.png");
    }
    // Its contact person's number, written the other way, is the same caller.
    EXPECT_EQ(call(first, "8-495-1234567"), "");
    // A second call from the same organisation opens a second card; the first one is not reused.
    EXPECT_EQ(cards(w).size(), 2);
    EXPECT_EQ(cards(w).last()->OrgCode(), buyer);

    // Outgoing calls open nothing; a withheld number asks.
    EXPECT_EQ(call(first, "+7 (495) 123-45-67", 1), "");
    // The question is cancelled by the default answer, so no organisations window is opened.
    EXPECT_EQ(call(first, ""), "Внимание!\nНомер абонента не определен.\nПаказать окно \"Организации\" для поиска или создания карточки?");
    told.clear();
    // A number nobody has: the offer to enter it, cancelled.
    EXPECT_EQ(call(first, "(812) 000-00-01"),
              "Внимание!\nВызов с номера 8120000001\nОрганизация с тел номером 8120000001 не занесена в БД.\nЗанести информацию в БД?");
    told.clear();
    EXPECT_EQ(cards(w).size(), 2);

    // A second session replaces the first.
    const QString second = QDBusReply<QString>(control->call("OpenSession")).value();
    QTest::qWait(300);
    // The replaced session is no longer followed, so the count stays at two until the same number
    // rings in the new one.
    call(first, "+7 (495) 123-45-67");
    EXPECT_EQ(cards(w).size(), 2);
    call(second, "+7 (495) 123-45-67");
    EXPECT_EQ(cards(w).size(), 3);

    // A card that cannot be opened is told, not swallowed.
    db().exec("DROP TABLE CRM_PHONE_DIGITS");
    // With the digits table dropped the lookup itself fails. Only the start of the message is
    // compared, since the rest is the database's own text and differs by engine.
    EXPECT_TRUE(call(second, "+7 (495) 123-45-67").startsWith("Не удалось открыть карточку звонящей организации:\n"));
    told.clear();

    tracking->trigger();
    EXPECT_FALSE(tracking->isChecked());
    // The digits table is still missing, so a call that was still followed would bring the failure
    // message again. Silence shows that tracking is off.
    EXPECT_EQ(call(second, "+7 (495) 123-45-67"), "");
}

TEST_P(CallCentreWindowsTest, TrackingWithoutAConfiguredConnectionStaysOff)
{
    control->call("SetConfigured", false);
    TfMain w(*session);
    w.m_askOnClose = false;
    QAction *tracking = w.Action("КолЦентр", "Отслеживание звонков");
    tracking->trigger();
    // The menu item must fall back to unchecked by itself, as the click alone would have left it
    // checked.
    EXPECT_FALSE(tracking->isChecked());
    EXPECT_EQ(told.join(u'|'), "Не удалось включить механизм отслеживания звонков\nСоединение не настроено");
}

TEST_P(CallCentreWindowsTest, TheMassCallSendsTheListedNumbers)
{
    TGroupsCall_ w(*session, &MakeCallCentre);
    // Nothing is ticked yet, so the window has to refuse and say so instead of listing everyone.
    w.Make();
    EXPECT_EQ(told.join(u'|'), "Не указаны параметры выбора организаций.");
    told.clear();
    // Everyone who owes anything.
    w.CBoxDolg->setChecked(true);
    w.EDolg->setText("0");
    w.Make();
    ASSERT_GT(w.Rows().size(), 1);
    // Once a list is made, the button stays off until Clear() empties the list, as checked at the
    // end.
    EXPECT_FALSE(w.BMake->isEnabled());
    EXPECT_EQ(w.Grid->model()->headerData(4, Qt::Horizontal).toString(), "Долг");
    // With a limit of 0, organisations with a negative balance, those that have paid in advance,
    // must not be in the list.
    for (const TCampaignOrganization &r : w.Rows())
        EXPECT_GE(r.debt.toDouble(), 0) << r.code.toStdString();
    EXPECT_EQ(w.StatusAll->text(), QString("Всего организаций: %1").arg(w.Rows().size()));
    // Marking the same row twice takes the mark off again, so only row 1, marked afterwards, goes
    // into the campaign.
    w.ToggleMark(0);
    EXPECT_EQ(w.StatusSelected->text(), "Выбрано: 1");
    w.ToggleMark(0);
    EXPECT_EQ(w.StatusSelected->text(), "Выбрано: 0");
    w.ToggleMark(1);
    const qsizetype before = campaigns().size();
    w.CallSelected();
    EXPECT_EQ(told.join(u'|'), "Заявка на обзвон сформирована и отправлена в CallCenter");
    const QJsonArray all = campaigns();
    ASSERT_EQ(all.size(), before + 1);
    // The expected number is chosen by the same CampaignNumber rule from the row's two phones. The
    // message above names no organisation, so row 1 did have a number.
    EXPECT_EQ(all.last().toObject()["numbers"].toVariant().toStringList(),
              QStringList({CampaignNumber(w.Rows()[1].tel1, w.Rows()[1].tel2)}));
    w.Clear();
    EXPECT_TRUE(w.BMake->isEnabled());
    EXPECT_EQ(w.StatusAll->text(), "Всего организаций: 0");
}

// The organisations grid of the mass call: title clicks sort without
// touching the widths, the marks and "Позвонить текущей" follow the
// organisations in the new order, the search lists the columns once there
// is a list and is refused before; "Очистить" forgets the sort.
TEST_P(CallCentreWindowsTest, TheMassCallListSortsAndSearchesByItsColumns)
{
    TGroupsCall_ w(*session, &MakeCallCentre);
    w.resize(1200, 800);
    QMenu menu;
    // Before a list exists the menu is refused with a message and a false result; the same menu
    // object is filled further down.
    EXPECT_FALSE(w.FillSearchMenu(menu));
    EXPECT_EQ(told.join(u'|'), "Не сформирован перечень организаций.");
    told.clear();
    w.CBoxDolg->setChecked(true);
    w.EDolg->setText("0");
    w.Make();
    ASSERT_GT(w.Rows().size(), 2);
    mrl::data::DataSet &list = *w.List();
    // Clicks on one title alternate between ascending and descending, so the third click is
    // ascending again. Another title starts ascending, whatever the direction was before.
    const struct {
        QStringList clicks;
        const char *field;
        bool descending;
    } cases[] = {
        {{"N_User"}, "N_User", false},
        {{"N_User", "N_User"}, "N_User", true},
        {{"N_User", "N_User", "N_User"}, "N_User", false},
        {{"N_User", "FullName"}, "FullName", false},
        {{"FullName", "N_User", "N_User"}, "N_User", true},
    };
    QList<int> widths;
    for (int c = 0; c < w.Grid->model()->columnCount(); ++c)
        widths << w.Grid->columnWidth(c);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicks.join(u',').toStdString());
        // All cases share one window, so the sort of the previous case is removed first; otherwise
        // a first click could already turn the order round.
        list.setSort({});
        for (const QString &field : c.clicks)
            emit w.Grid->horizontalHeader()->sectionClicked(columnOf(w.Grid, field));
        ASSERT_EQ(list.sort().size(), 1);
        EXPECT_EQ(list.sort().first().name, c.field);
        EXPECT_EQ(list.sort().first().descending, c.descending);
        EXPECT_EQ(w.Grid->horizontalHeader()->sortIndicatorSection(), columnOf(w.Grid, c.field));
        // The expected order is the shown texts sorted by plain string comparison, so the check
        // does not rely on the data set's own sorting.
        QStringList shown, sorted;
        for (int r = 0; r < list.rowCount(); ++r)
            shown << list.rowView(r).value(QString::fromLatin1(c.field)).toString();
        sorted = shown;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) { return c.descending ? b < a : a < b; });
        EXPECT_EQ(shown, sorted);
        for (int col = 0; col < widths.size(); ++col)
            EXPECT_EQ(w.Grid->columnWidth(col), widths[col]) << col;
    }
    // Sorted the other way round, the row marked and the current row are the organisations shown there.
    const auto codeAt = [&](int row) { return list.rowView(row).value(QStringLiteral("N_User")).toString(); };
    // The last case left the list descending by code. The click below turns it round, so the
    // organisation marked in the bottom row is now in row 0.
    const QString last = codeAt(list.rowCount() - 1);
    w.ToggleMark(list.rowCount() - 1);
    emit w.Grid->horizontalHeader()->sectionClicked(columnOf(w.Grid, "N_User"));
    EXPECT_EQ(codeAt(0), last);
    EXPECT_EQ(w.StatusSelected->text(), "Выбрано: 1");
    // Taking the mark off at the new position brings the count to 0. A mark kept by row number
    // would still be at the bottom, and the count would become 2.
    w.ToggleMark(0);
    EXPECT_EQ(w.StatusSelected->text(), "Выбрано: 0");
    const TCampaignOrganization *withNumber = nullptr;
    int row = 0;
    // The step to the next row still runs after a match and before the condition ends the loop, so
    // row finishes one past the organisation found. That is why row - 1 is made current below.
    for (; row < list.rowCount() && !withNumber; ++row)
        for (const TCampaignOrganization &r : w.Rows())
            if (r.code == codeAt(row) && !CampaignNumber(r.tel1, r.tel2).isEmpty())
                withNumber = &r;
    ASSERT_NE(withNumber, nullptr);
    list.setCurrentRow(row - 1);
    w.CallCurrent();
    EXPECT_EQ(campaigns().last().toObject()["numbers"].toVariant().toStringList(),
              QStringList({CampaignNumber(withNumber->tel1, withNumber->tel2)}));
    told.clear();

    ASSERT_TRUE(w.FillSearchMenu(menu));
    QStringList items;
    for (QAction *a : menu.actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({"< Кратко >", "< Имя организации >", "< Телефон 1 >", "< Телефон 2 >", "< Долг >"}));

    // A list made anew must start unsorted, so the data set is taken from the window again.
    w.Clear();
    w.Make();
    EXPECT_TRUE(w.List()->sort().isEmpty());
}

TEST_P(CallCentreWindowsTest, ANoteOfOneContactIsCorrectedAndStamped)
{
    const QDateTime at(today.addDays(-3), QTime(10, 0));
    // The creator is also entered as the last corrector, so a changed corrector can only come from
    // the edit in the window.
    const auto contact = [&](const char *note, int creator) {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID, CN_CORR_US_ID, CN_DATE_CREATE, CN_DATE_CORR, CN_HISTORY,"
                  " CN_DATE, CN_NOTE) VALUES (:o, :u, :u, :at, :at, :h, :at, :n)",
                  {{"o", buyer}, {"u", creator}, {"at", at}, {"h", true}, {"n", QString::fromUtf8(note)}});
    };
    contact("перезвонить в среду", users.seller);
    // The same text from two different users makes one row with a count of 2, as the window groups
    // contacts by the text alone.
    contact("общая заметка", users.seller);
    contact("общая заметка", users.admin);
    TFNoteView w(*session);
    w.resize(1000, 600);
    w.show();
    mrl::data::DataSet &notes = w.Notes();
    // Gives -1 when no row has the text. Rows can move whenever the list is read again, so the row
    // is looked up before each use.
    const auto rowOf = [&](const char *note) {
        for (int r = 0; r < notes.rowCount(); ++r)
            if (notes.rowView(r).value("cn_Note").toString() == QString::fromUtf8(note))
                return r;
        return -1;
    };
    // As the grid's editor posts a typed text.
    const auto type = [&](int row, const char *text) {
        const bool taken = w.Grid->model()->setData(w.Grid->model()->index(row, columnOf(w.Grid, "cn_Note")), QString::fromUtf8(text));
        // Lets work queued by the edit, such as reading the list again, finish before the checks.
        QCoreApplication::processEvents();
        return taken;
    };
    ASSERT_GE(rowOf("перезвонить в среду"), 0);
    EXPECT_EQ(notes.rowView(rowOf("общая заметка")).value("kol").toInt(), 2);
    // A note of two contacts stays as it is, and so does the count.
    EXPECT_FALSE(type(rowOf("общая заметка"), "другая"));
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_CONTACTS WHERE CN_NOTE = 'общая заметка'"), "2");
    EXPECT_FALSE(w.Grid->model()->flags(w.Grid->model()->index(rowOf("перезвонить в среду"), columnOf(w.Grid, "kol")))
                 & Qt::ItemIsEditable);
    // No row is added, from the keys or otherwise.
    const int count = notes.rowCount();
    w.Grid->setFocus();
    // The cursor is put on the last row, where a step down is the key that could start a new row
    // in an editable grid.
    w.Grid->setCurrentIndex(w.Grid->model()->index(count - 1, columnOf(w.Grid, "cn_Note")));
    QTest::keyClick(w.Grid, Qt::Key_Down);
    QTest::keyClick(w.Grid, Qt::Key_Insert);
    EXPECT_EQ(notes.rowCount(), count);
    // Adding a row from code is refused as well. The abort brings no message, which the empty told
    // at the end confirms.
    EXPECT_THROW(notes.append(), mrl::Abort);

    EXPECT_TRUE(type(rowOf("перезвонить в среду"), "перезвонить в четверг"));
    // The seller wrote the note and the session's user corrected it, so the stamp must change from
    // the seller to the administrator.
    EXPECT_EQ(rowsOf("SELECT CN_CORR_US_ID FROM CRM_CONTACTS WHERE CN_NOTE = 'перезвонить в четверг'"), QString::number(users.admin));
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_CONTACTS WHERE CN_NOTE = 'перезвонить в среду'"), "0");
    // The list read again.
    EXPECT_GE(rowOf("перезвонить в четверг"), 0);
    EXPECT_EQ(rowOf("перезвонить в среду"), -1);
    // One text was replaced by another that nobody else uses, so the number of rows stays the
    // same.
    EXPECT_EQ(notes.rowCount(), count);
    EXPECT_EQ(told.join(u'|'), "");
}

// The notes grid sorts by a title click as the caller card's grids do (the
// sorted column 16 pixels wider, again the other way round), keeps its sort
// across "Обновить" and an edit's reload, an edit of a sorted row goes to
// that row's contact, and "Поиск по колонке..." lists both columns.
TEST_P(CallCentreWindowsTest, TheNotesSortAndSearchByTheirColumns)
{
    const QDateTime at(today.addDays(-2), QTime(9, 0));
    // Four notes used 3, 1, 2 and 1 times. The two used once tie when sorted by count, so the
    // order check has to allow equal neighbours.
    for (auto [note, times] : {std::pair{"б", 3}, std::pair{"а", 1}, std::pair{"в", 2}, std::pair{"г", 1}})
        for (int i = 0; i < times; ++i)
            db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID, CN_CORR_US_ID, CN_DATE_CREATE, CN_DATE_CORR,"
                      " CN_HISTORY, CN_DATE, CN_NOTE) VALUES (:o, :u, :u, :at, :at, :h, :at, :n)",
                      {{"o", buyer}, {"u", users.admin}, {"at", at}, {"h", true}, {"n", QString::fromUtf8(note)}});
    const struct {
        QStringList clicks;
        const char *field;
        bool descending;
    } cases[] = {
        {{"cn_Note"}, "cn_Note", false},
        {{"cn_Note", "cn_Note"}, "cn_Note", true},
        {{"kol"}, "kol", false},
        {{"kol", "kol"}, "kol", true},
        {{"kol", "cn_Note"}, "cn_Note", false},
        {{"cn_Note", "cn_Note", "kol"}, "kol", false},
    };
    // Each case opens its own window, so neither the sort nor a widened column is carried over
    // from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicks.join(u',').toStdString());
        TFNoteView w(*session);
        w.resize(1000, 600);
        w.show();
        mrl::data::DataSet &notes = w.Notes();
        ASSERT_GE(notes.rowCount(), 4);
        // Widths before any click are the base for both columns: after "kol" and then "cn_Note",
        // "kol" must be back at this width and "cn_Note" 16 above it.
        QHash<QString, int> before;
        for (const char *f : {"kol", "cn_Note"})
            before[f] = w.Grid->columnWidth(columnOf(w.Grid, f));
        for (const QString &field : c.clicks)
            emit w.Grid->horizontalHeader()->sectionClicked(columnOf(w.Grid, field));
        const auto check = [&](const char *when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(notes.sort().size(), 1);
            EXPECT_EQ(notes.sort().first().name, c.field);
            EXPECT_EQ(notes.sort().first().descending, c.descending);
            EXPECT_EQ(w.Grid->horizontalHeader()->sortIndicatorSection(), columnOf(w.Grid, c.field));
            for (const char *f : {"kol", "cn_Note"})
                EXPECT_NEAR(w.Grid->columnWidth(columnOf(w.Grid, f)), before[f] + (qstrcmp(f, c.field) == 0 ? 16 : 0), 1) << f;
            QVariantList shown;
            for (int r = 0; r < notes.rowCount(); ++r)
                shown << notes.rowView(r).value(QString::fromLatin1(c.field));
            for (int r = 1; r < shown.size(); ++r) {
                // Neighbours are compared as values, so counts are ordered as numbers and not as
                // text. Only a pair in the opposite order fails.
                const auto order = QVariant::compare(shown[r - 1], shown[r]);
                EXPECT_TRUE(c.descending ? order != QPartialOrdering::Less : order != QPartialOrdering::Greater) << r;
            }
        };
        check("clicked");
        // Reading the list again must keep the sort, the widths and the indicator, and put the
        // cursor on the first row.
        w.Reload();
        check("refreshed");
        EXPECT_EQ(notes.currentRow(), 0);
    }

    // Sorted by the note descending, the row shown last of the ones used once is corrected.
    TFNoteView w(*session);
    w.show();
    mrl::data::DataSet &notes = w.Notes();
    // Two clicks give the descending order, which puts "г" at the top and "а" below it.
    emit w.Grid->horizontalHeader()->sectionClicked(columnOf(w.Grid, "cn_Note"));
    emit w.Grid->horizontalHeader()->sectionClicked(columnOf(w.Grid, "cn_Note"));
    int row = -1;
    for (int r = 0; r < notes.rowCount(); ++r)
        if (notes.rowView(r).value("cn_Note").toString() == "а")
            row = r;
    // Requires the row to exist and not to be the first one, so an edit that went to the top row
    // by mistake would be noticed.
    ASSERT_GT(row, 0);
    ASSERT_TRUE(w.Grid->model()->setData(w.Grid->model()->index(row, columnOf(w.Grid, "cn_Note")), "а2"));
    QCoreApplication::processEvents();
    // rowsOf joins the rows with " | ". The old text is gone, the new one is stored once, and the
    // other note that was used once is unchanged.
    EXPECT_EQ(rowsOf("SELECT CN_NOTE FROM CRM_CONTACTS WHERE CN_NOTE IN ('а', 'а2', 'г') ORDER BY CN_NOTE"), "а2 | г");
    EXPECT_EQ(notes.sort().first().descending, true);
    EXPECT_EQ(notes.rowView(0).value("cn_Note").toString(), "г");

    QMenu *search = w.SearchMenu();
    ASSERT_NE(search, nullptr);
    // The menu is filled when it is about to open; sending the signal does this without showing a
    // popup.
    emit search->aboutToShow();
    QStringList items;
    for (QAction *a : search->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({"< Повторов >", "< Примечание >"}));
    EXPECT_EQ(told.join(u'|'), "");
}

TEST_P(CallCentreWindowsTest, TheCardsBillsAreMadeAndDeletedWhileTheServerKeepsTheAccountedOnes)
{
    tvrx::TIniStorage billSettings(session->Store(), kBillSettingsSection);
    // Written before any bill editor is opened in this session.
    WriteDemoBillSettings(db(), billSettings);
    TfMain w(*session);
    w.m_askOnClose = false;
    w.ShowCallerCard(buyer, false);
    ASSERT_EQ(cards(w).size(), 1);
    TOrgInfoOnReceiveCall_ *card = cards(w).first();
    card->Pages()->setCurrentIndex(3);
    // Collects the open bill editors, so that a bill command can be seen to have opened exactly
    // one.
    const auto editors = [&] {
        QList<TNewEditAccount_ *> found;
        for (QMdiSubWindow *sub : w.MdiArea()->subWindowList())
            if (auto *e = qobject_cast<TNewEditAccount_ *>(sub->widget()))
                found << e;
        return found;
    };
    // "Создать счет" opens the editor for the card's organisation; saved, the bill is on the page.
    const auto makeBill = [&] {
        card->Tool("TBNewAccount")->trigger();
        const QList<TNewEditAccount_ *> open = editors();
        EXPECT_EQ(open.size(), 1);
        // A fatal assertion cannot be used in a lambda that returns a value, so a failure is
        // recorded and 0 returned. The caller stops on it, since no bill has that number.
        if (open.size() != 1)
            return 0;
        TNewEditAccount_ *editor = open.first();
        EXPECT_EQ(editor->Bill().Customer(), buyer);
        mrl::data::DataSet &goods = editor->Goods();
        EXPECT_GT(goods.rowCount(), 0);
        // One the warehouse has in stock.
        for (goods.first(); !goods.eof() && goods.fieldByName("REZ_KOLCH").asFloat() < 1;)
            goods.next();
        // Reaching the end would mean that no article has at least one piece free, and the bill
        // could not be filled.
        EXPECT_FALSE(goods.eof());
        editor->AddArticle(goods.fieldByName("COD_ARTIC").asString());
        EXPECT_TRUE(editor->SaveBill()) << told.join(u'|').toStdString();
        // Read before the editor closes, as the window and its bill may be gone afterwards.
        const int number = editor->Bill().BillNumber();
        // The editor sits in an MDI subwindow, so its parent is the one to close.
        editor->parentWidget()->close();
        QCoreApplication::processEvents();
        return number;
    };
    // Gives the accounting mark shown on the page, or "none" for a bill that is not there. It also
    // makes the bill it finds the current one, and the card's commands act on the current bill.
    const auto shown = [&](int number) {
        return card->Bills().locate(QStringLiteral("UNICUM_NUM"), number)
                   ? card->Bills().fieldByName(QStringLiteral("uchet")).asString()
                   : QStringLiteral("none");
    };
    const int bill = makeBill();
    ASSERT_GT(bill, 0);
    EXPECT_EQ(shown(bill), "Н");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", bill}}), "1");

    // "Удалить счет" asks first; agreed, the bill is gone from the books and the page.
    answer = QMessageBox::Ok;
    // More than a check: it moves the cursor to the bill that the delete command is going to take.
    ASSERT_EQ(shown(bill), "Н");
    ASSERT_TRUE(card->Tool("TBAccDel")->isEnabled());
    card->Tool("TBAccDel")->trigger();
    EXPECT_EQ(told.join(u'|'), "Удалить текущий счет?");
    told.clear();
    EXPECT_EQ(shown(bill), "none");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", bill}}), "0");

    // "Перевести счет в учитываемые" asks; agreed, the server takes the bill in as the free stock allows.
    const int converted = makeBill();
    ASSERT_EQ(shown(converted), "Н");
    ASSERT_TRUE(card->Tool("TBAccUchToNeuch")->isEnabled());
    card->Tool("TBAccUchToNeuch")->trigger();
    // Two texts joined, the question and the result. The bill's number at the end is left out of
    // the comparison.
    EXPECT_TRUE(told.join(u'|').startsWith("Перевести данный счет в учитываемые счета?|Счет переведен в учитываемые: № "))
        << told.join(u'|').toStdString();
    told.clear();
    // The bill is found again under the same number, so converting it does not give it a new one.
    EXPECT_EQ(shown(converted), "У");
    // Already accounted, it is left without a question.
    card->Tool("TBAccUchToNeuch")->trigger();
    EXPECT_EQ(told.join(u'|'), "");

    // A bill the accounting took over after the page was read: the server refuses and says why.
    const int taken = makeBill();
    ASSERT_EQ(shown(taken), "Н");
    // Changes the table behind the card's back, so the page still shows "Н" while the server
    // already sees an accounted bill.
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :t WHERE UNICUM_NUM = :u", {{"t", true}, {"u", taken}});
    card->Tool("TBAccDel")->trigger();
    // The card still asks its question, as the page allows deletion; the refusal follows from the
    // server.
    EXPECT_EQ(told.join(u'|'), "Удалить текущий счет?|Удаление УЧИТЫВАЕМЫХ счетов невозможно.");
    // After the refusal the page shows the state from the database, and the bill keeps its line.
    EXPECT_EQ(shown(taken), "У");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", taken}}), "1");
}

// Title clicks on the contacts: the clicked column sorted ascending and 16
// pixels wider, again the other way round, another column takes over and the
// previous one is as wide as before; "Обновить" keeps the sort and its mark.
TEST_P(CallCentreWindowsTest, ATitleClickSortsTheCardsGridAndWidensItsColumn)
{
    // Besides turning the order round, the cases return to the first column after another one:
    // CN_DATE then starts ascending again, and its earlier direction is not remembered.
    const struct {
        QStringList clicks;
        const char *field;
        bool descending;
    } cases[] = {
        {{"CN_DATE"}, "CN_DATE", false},
        {{"CN_DATE", "CN_DATE"}, "CN_DATE", true},
        {{"CN_DATE", "CN_DATE", "CN_DATE"}, "CN_DATE", false},
        {{"CN_DATE", "CN_DESCR"}, "CN_DESCR", false},
        {{"CN_DATE", "CN_DATE", "CN_DESCR"}, "CN_DESCR", false},
        {{"CN_DATE", "CN_DESCR", "CN_DATE"}, "CN_DATE", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicks.join(u',').toStdString());
        QPointer<TOrgInfoOnReceiveCall_> card = openCard();
        mrl::ui::DataGrid *grid = card->Grid("QContacts");
        mrl::data::DataSet &rows = card->Contacts();
        ASSERT_GE(rows.rowCount(), 2);
        const int slack = grid->characterWidth() / 2 + 1; // widths are kept in characters
        // Measured before the first click, so the checks can tell the widened column from the one
        // that must be back at its old width.
        QHash<QString, int> before;
        for (const char *f : {"CN_DATE", "CN_DESCR"})
            before[f] = grid->columnWidth(columnOf(grid, f));
        for (const QString &field : c.clicks) {
            const int column = columnOf(grid, field);
            ASSERT_GE(column, 0);
            emit grid->horizontalHeader()->sectionClicked(column);
        }
        const auto check = [&](const char *when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(rows.sort().size(), 1);
            // The data set may give the field's name in another case than the constants here, so
            // it is compared in capitals.
            EXPECT_EQ(rows.sort().first().name.toUpper(), c.field);
            EXPECT_EQ(rows.sort().first().descending, c.descending);
            QHeaderView *header = grid->horizontalHeader();
            EXPECT_TRUE(header->isSortIndicatorShown());
            EXPECT_EQ(header->sortIndicatorSection(), columnOf(grid, c.field));
            EXPECT_EQ(header->sortIndicatorOrder(), c.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            for (const char *f : {"CN_DATE", "CN_DESCR"})
                EXPECT_NEAR(grid->columnWidth(columnOf(grid, f)), before[f] + (qstrcmp(f, c.field) == 0 ? 16 : 0), slack) << f;
            // The rows follow the sort.
            rows.first();
            const QVariant first = rows.fieldByName(c.field).value();
            rows.last();
            const QVariant last = rows.fieldByName(c.field).value();
            // Only the first and the last row are compared. Equal values pass, as several contacts
            // may share a date or a text.
            const auto order = QVariant::compare(first, last);
            EXPECT_TRUE(c.descending ? order != QPartialOrdering::Less : order != QPartialOrdering::Greater);
        };
        check("clicked");
        // The refresh reopens the rows, after which the same sort, indicator and widths are
        // expected.
        card->Tool("TBRefresh")->trigger();
        check("refreshed");
        closeCard(card);
    }
    // Right after a click on a new column the step is exact.
    QPointer<TOrgInfoOnReceiveCall_> card = openCard();
    mrl::ui::DataGrid *grid = card->Grid("QContacts");
    const int column = columnOf(grid, "CN_DESCR");
    const int width = grid->columnWidth(column);
    emit grid->horizontalHeader()->sectionClicked(column);
    // No tolerance here: the width is read before anything has converted it to characters and
    // back.
    EXPECT_EQ(grid->columnWidth(columnOf(grid, "CN_DESCR")), width + 16);
    closeCard(card);
}

// Money on the card's pages with thousands grouped and two decimals, the
// quantities as they are: payments of the cases' sums and taxes, and a bill
// whose line holds them.
TEST_P(CallCentreWindowsTest, TheCardsMoneyColumnsShowGroupedTwoDecimalSums)
{
    // The halves show the rounding: 0.005 becomes 0.01 and -0.005 becomes -0.01, both away from
    // zero.
    const struct {
        double sum;
        const char *shown;
    } cases[] = {
        {0, "0.00"}, {-1234567.5, "-1,234,567.50"}, {1234567.5, "1,234,567.50"}, {0.005, "0.01"}, {-0.005, "-0.01"},
        {3953, "3,953.00"}, {1037.33, "1,037.33"},
    };
    const int warehouse = db().scalar("SELECT min(ID_SCLAD) FROM SCL_ARTC").toInt();
    const QDateTime now(today, QTime(12, 0));
    // Raised before each use, so the first case gets 990001. The checking loop starts from the
    // same value and runs through the cases in the same order, which pairs each number with its
    // sum.
    int id = 990000;
    for (const auto &c : cases) {
        ++id;
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA, ORG_PREDM,"
                  " DATE_P_POR, SUM_POR, NALOG_POR, ID_SCLAD) VALUES (:u, :t, :f, :f, :t, :t, :f, :org, :d, :sum, :sum, :w)",
                  {{"u", id}, {"t", true}, {"f", false}, {"org", buyer}, {"d", now}, {"sum", c.sum}, {"w", warehouse}});
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, CREATEDATE, BRIEFORG, SUM_POR, STND_UCHET)"
                  " VALUES (:u, :k, :d, :d, :o, :s, :a)",
                  {{"u", id}, {"k", QStringLiteral("С")}, {"d", now}, {"o", buyer}, {"s", c.sum}, {"a", false}});
        // The case's sum is both price and total of the line, with nothing paid, so the bill's
        // difference equals the sum. The quantities 1234.5 and 2 are there to show that they are
        // not formatted as money.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " CENA_PREDM, KOLC_PREDM, SUM_PREDM, SUM_OPL, KOLC_OPL) VALUES (:u, 1, 'A1', :w, :k, :d, :o, :s, 1234.5, :s, 0, 2)",
                  {{"u", id}, {"w", warehouse}, {"k", QStringLiteral("С")}, {"d", now}, {"o", buyer}, {"s", c.sum}});
    }
    QPointer<TOrgInfoOnReceiveCall_> card = openCard();
    // A page reads its rows when it is shown, so the payments and then the bills page are opened
    // before any cell is read.
    card->Pages()->setCurrentIndex(2);
    card->Pages()->setCurrentIndex(3);
    // Finds the row by its key and returns the text as the grid paints it. A missing row and a
    // missing column give different words, so a failure shows which of them it was.
    const auto shown = [&](const char *grid, const char *key, int value, const char *field) {
        mrl::ui::DataGrid *g = card->Grid(grid);
        mrl::data::DataSet &rows = *g->dataSet();
        if (!rows.locate(QString::fromLatin1(key), value))
            return QStringLiteral("none");
        const int column = columnOf(g, field);
        return column < 0 ? QStringLiteral("hidden") : g->cellText(g->model()->index(rows.currentRow(), column));
    };
    id = 990000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        ++id;
        for (const char *field : {"SUM_POR", "NALOG_POR"})
            EXPECT_EQ(shown("QPlat", "UNICUM_PLT", id, field), c.shown) << field;
        for (const char *field : {"SUM_POR", "razn"})
            EXPECT_EQ(shown("QAccount", "UNICUM_NUM", id, field), c.shown) << field;
        EXPECT_EQ(shown("QAccount", "UNICUM_NUM", id, "ssum_opl"), "0.00");
        for (const char *field : {"CENA_PREDM", "SUM_PREDM"})
            EXPECT_EQ(shown("QAccDet", "NUM_PREDMT", 1, field), c.shown) << field;
        EXPECT_EQ(shown("QAccDet", "NUM_PREDMT", 1, "SUM_OPL"), "0.00");
        // The same kind of number as money would read 1,234.50.
        EXPECT_EQ(shown("QAccDet", "NUM_PREDMT", 1, "KOLC_PREDM"), "1234.5");
        EXPECT_EQ(shown("QAccDet", "NUM_PREDMT", 1, "KOLC_OPL"), "2");
    }
    closeCard(card);
}

// Each grid's "Настройка видимых колонок" and "Поиск по колонке..." on its
// page: the search lists the grid's shown columns by their titles.
TEST_P(CallCentreWindowsTest, EveryGridOfTheCardHasItsColumnChooserAndSearch)
{
    QPointer<TOrgInfoOnReceiveCall_> card = openCard();
    // Visits each page once, because a grid has no open rows until its page has been shown.
    for (int page = 0; page < card->Pages()->count(); ++page)
        card->Pages()->setCurrentIndex(page);
    for (const char *name : {"QContacts", "QGoods", "QPlat", "QNakl", "QAccount", "QAccDet"}) {
        SCOPED_TRACE(name);
        mrl::ui::DataGrid *grid = card->Grid(name);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(card->GridRows(name)->isActive());
        // The chooser and the search menu are found by the grid's name with a suffix, such as
        // "QContacts.Columns" and "QContacts.Search".
        QAction *columns = card->Tool(QString::fromLatin1(name) + ".Columns");
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->text(), "Настройка видимых колонок");
        auto *search = card->findChild<QMenu *>(QString::fromLatin1(name) + ".Search");
        ASSERT_NE(search, nullptr);
        // A column hidden by the user is left out of the search.
        mrl::data::Field *hidden = grid->fieldAt(1);
        ASSERT_NE(hidden, nullptr);
        hidden->setVisible(false);
        emit search->aboutToShow();
        QStringList items, shown;
        for (QAction *a : search->actions())
            items << a->text();
        // The expected list is built from the columns left in the grid, so the menu must match
        // them in order as well as in number.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shown << QStringLiteral("< %1 >").arg(grid->fieldAt(c)->displayLabel());
        EXPECT_EQ(items, shown);
        EXPECT_FALSE(items.contains(QStringLiteral("< %1 >").arg(hidden->displayLabel())));
    }
    closeCard(card);
}

// The user's columns: kept while the card reopens its rows ("Обновить", the
// archive and back, another bill's lines), stored in Columns.ini on closing
// under each grid's section and taken by the next card; with the setting off
// closing stores nothing.
TEST_P(CallCentreWindowsTest, TheCardsGridLayoutsAreKeptAcrossReopensAndTheNextCard)
{
    QPointer<TOrgInfoOnReceiveCall_> card = openCard();
    card->Pages()->setCurrentIndex(3);
    struct Change {
        const char *grid, *hidden, *wider;
    };
    // For each grid, one column to hide and another to widen, so both kinds of change are followed
    // through every reopening.
    const Change changes[] = {{"QContacts", "CN_DESCR", "CN_DATE"}, {"QAccount", "FAMILY", "sum_por"}, {"QAccDet", "SUM_OPL", "NAME_PREDM"}};
    QHash<QString, int> widths;
    for (const Change &c : changes) {
        mrl::ui::DataGrid *grid = card->Grid(c.grid);
        // Both columns must be shown at the start; a column that was hidden anyway would prove
        // nothing later.
        ASSERT_GE(columnOf(grid, c.hidden), 0) << c.grid;
        ASSERT_GE(columnOf(grid, c.wider), 0) << c.grid;
        grid->dataSet()->fieldByName(c.hidden).setVisible(false);
        // Asked after the other column was hidden, since that may have moved this one to the left.
        const int column = columnOf(grid, c.wider);
        widths[c.grid] = grid->columnWidth(column) + 60;
        grid->setColumnWidth(column, widths[c.grid]);
    }
    // A hidden column must give -1, and a widened one its width to within one character, as widths
    // are stored in characters. The card is a parameter because the same check serves the next
    // card.
    const auto kept = [&](TOrgInfoOnReceiveCall_ *card, const char *when) {
        SCOPED_TRACE(when);
        for (const Change &c : changes) {
            mrl::ui::DataGrid *grid = card->Grid(c.grid);
            EXPECT_EQ(columnOf(grid, c.hidden), -1) << c.grid;
            EXPECT_NEAR(grid->columnWidth(columnOf(grid, c.wider)), widths[c.grid], grid->characterWidth()) << c.grid;
        }
    };
    card->Tool("TBRefresh")->trigger();
    kept(card, "refreshed");
    card->SetArchive(true);
    card->SetArchive(false);
    kept(card, "after the archive");
    mrl::data::DataSet &bills = card->Bills();
    ASSERT_GE(bills.rowCount(), 1);
    // Moving between the bills makes the lines grid open its rows again, which must not bring its
    // layout back to the default.
    bills.last();
    bills.first();
    kept(card, "another bill");

    // Switched on before the card closes, as closing is the moment at which the layout is stored.
    tvrx::TIniSettings(session->Store()).SetSaveDBGridColumn(true);
    closeCard(card);
    // Opened only after the card is gone, so the file already holds what closing wrote.
    const mrl::IniFile columns(tvrx::GridColumnsPath(session->Store()));
    for (const auto &[section, prefix] : {std::pair{"TOrgInfoOnReceiveCall_", "QContacts"}, {"TOrgInfoOnReceiveCall_G", "QGoods"},
                                           {"TOrgInfoOnReceiveCall_P", "QPlat"}, {"TOrgInfoOnReceiveCall_N", "QNakl"},
                                           {"TOrgInfoOnReceiveCall_A", "QAccount"}, {"TOrgInfoOnReceiveCall_AD", "QAccDet"}}) {
        // Only the pages shown were read; the others keep what was stored.
        const bool shown = QByteArray(prefix) != "QGoods" && QByteArray(prefix) != "QPlat" && QByteArray(prefix) != "QNakl";
        // The key is the grid's name with "f0", its first stored column, for example
        // "QContactsf0". It must be filled for the three grids whose pages were shown and empty
        // for the others.
        EXPECT_EQ(!columns.readString(section, QString::fromLatin1(prefix) + "f0", {}).isEmpty(), shown) << section;
    }

    card = openCard();
    card->Pages()->setCurrentIndex(3);
    kept(card, "the next card");
    // With the setting off the user's change is not stored.
    tvrx::TIniSettings(session->Store()).SetSaveDBGridColumn(false);
    // The column is shown again and the card closed with storing off. The next card must still
    // hide it, as the file keeps the earlier layout.
    card->Grid("QContacts")->dataSet()->fieldByName("CN_DESCR").setVisible(true);
    closeCard(card);
    card = openCard();
    EXPECT_EQ(columnOf(card->Grid("QContacts"), "CN_DESCR"), -1);
    closeCard(card);
}

// The bill lines' goods name starts narrow enough for the sums beside it to
// stay on screen; a width the user stored still wins in the next card.
TEST_P(CallCentreWindowsTest, TheBillLinesNameLeavesTheSumsOnScreenUntilTheUserWidensIt)
{
    QPointer<TOrgInfoOnReceiveCall_> card = openCard();
    // Wider than openCard() makes it, as the checks below measure the columns against the visible
    // width.
    card->resize(1600, 900);
    card->Pages()->setCurrentIndex(3);
    mrl::ui::DataGrid *lines = card->Grid("QAccDet");
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->dataSet()->isActive());
    const int name = columnOf(lines, "NameArticul"), sum = columnOf(lines, "SUM_PREDM");
    ASSERT_GE(name, 0);
    ASSERT_GE(sum, 0);
    EXPECT_EQ(lines->model()->headerData(name, Qt::Horizontal).toString(), "Наименование");
    EXPECT_LT(lines->columnWidth(name), lines->viewport()->width() / 2);
    // Left edge plus width is the column's right edge, measured from the left of the visible area,
    // so the whole column must fit without scrolling.
    EXPECT_LE(lines->columnViewportPosition(sum) + lines->columnWidth(sum), lines->viewport()->width()) << "the line's sum in view";
    // The full visible width is more than twice the default checked above, so the next card cannot
    // reach it by chance.
    const int wide = lines->viewport()->width();
    lines->setColumnWidth(name, wide);
    tvrx::TIniSettings(session->Store()).SetSaveDBGridColumn(true);
    closeCard(card);
    card = openCard();
    card->Pages()->setCurrentIndex(3);
    lines = card->Grid("QAccDet");
    // The new card has openCard()'s smaller size, and the stored width still applies unchanged,
    // apart from rounding to a character.
    EXPECT_NEAR(lines->columnWidth(columnOf(lines, "NameArticul")), wide, lines->characterWidth());
    closeCard(card);
}

// "Карточка организации" of the organisations window: the call-centre card
// of the organisation the register stands on.
TEST_P(CallCentreWindowsTest, TheOrganisationsWindowOpensTheCardOfItsCurrentOrganisation)
{
    TfMain w(*session);
    w.m_askOnClose = false;
    auto *organizations = qobject_cast<TfOrganiz *>(w.ShowOrganizations());
    ASSERT_NE(organizations, nullptr);
    // Moves the register to the buyer first, as the card is opened for the row it stands on.
    organizations->LocateOrganiz(buyer);
    QAction *card = organizations->findChild<QAction *>(QStringLiteral("bCard"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isEnabled());
    card->trigger();
    ASSERT_EQ(cards(w).size(), 1);
    EXPECT_EQ(cards(w).first()->OrgCode(), buyer);
    // The same kind of card as a call opens, but it must not be taken for one opened by a call.
    EXPECT_FALSE(cards(w).first()->FromCall());
}

MAREL_DB_ENGINES(CallCentreWindowsTest);

} // namespace
} // namespace crm
