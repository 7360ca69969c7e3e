#pragma once

// What painting lays out and keeps for the next paint (shaped texts): kept
// for the program's own thread only, where its windows paint, and emptied
// as its application object goes, before the fonts the kept layouts hold.
//
//   if (QCache<Key, Laid> *kept = mrl::ui::KeptForPainting<Key, Laid, 2048>()) ...
//   else lay out anew: another thread paints (an image, a print)

#include <QCache>
#include <QCoreApplication>
#include <QThread>

namespace mrl::ui {

template <class Key, class T, int Kept>
QCache<Key, T> *KeptForPainting()
{
    static QCache<Key, T> kept(Kept);
    static bool emptiedAtExit = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!emptiedAtExit) {
        emptiedAtExit = true;
        qAddPostRoutine([] {
            kept.clear();
            emptiedAtExit = false;
        });
    }
    return &kept;
}

} // namespace mrl::ui
