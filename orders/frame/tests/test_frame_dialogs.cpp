// The frame's dialogs as the user answers them: "Настройка" writes its five
// values to scm_cfg.ini only on "Ok"; "Настройка обновлений" offers the
// current mode and period.

#include "orders/frame/FrameDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Answers the next modal dialog: Change sets its controls, then Ok or Cancel.
void answerNextDialog(std::function<void(QDialog &)> change, QDialogButtonBox::StandardButton press)
{
    QTimer::singleShot(0, [change = std::move(change), press] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        change(*d);
        d->findChild<QDialogButtonBox *>()->button(press)->click();
    });
}

TEST(FrameDialogs, SettingsAreTakenAndWrittenOnlyOnOk)
{
    QFile::remove(ScmConfigPath());
    TScmSettings s{2, 2, 2, false, false};
    answerNextDialog([](QDialog &d) { d.findChildren<QSpinBox *>().at(0)->setValue(4); }, QDialogButtonBox::Cancel);
    EXPECT_FALSE(EditProgramSettings(s, nullptr));
    EXPECT_EQ(s, (TScmSettings{2, 2, 2, false, false}));
    EXPECT_FALSE(QFile::exists(ScmConfigPath()));

    answerNextDialog(
        [](QDialog &d) {
            const QList<QSpinBox *> counters = d.findChildren<QSpinBox *>();
            counters.at(0)->setValue(3); // quantities
            counters.at(1)->setValue(1); // roubles
            counters.at(2)->setValue(9); // currency: the counter stops at 4
            d.findChildren<QCheckBox *>().at(0)->setChecked(true);
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(EditProgramSettings(s, nullptr));
    const TScmSettings expected{1, 3, 4, true, false};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(LoadProgramSettings(), expected);
}

TEST(FrameDialogs, TheRefreshDialogOffersTheCurrentModeAndPeriod)
{
    TNetIntervalDlg d(0, 5);
    const QList<QRadioButton *> modes = d.findChildren<QRadioButton *>();
    ASSERT_EQ(modes.size(), 2);
    EXPECT_TRUE(modes.at(0)->isChecked());
    EXPECT_EQ(d.PeriodSeconds(), 5);
    modes.at(1)->setChecked(true);
    d.findChild<QSpinBox *>()->setValue(20000);
    EXPECT_EQ(d.RefreshMode(), 1);
    EXPECT_EQ(d.PeriodSeconds(), 10000);
}

} // namespace
} // namespace orders
