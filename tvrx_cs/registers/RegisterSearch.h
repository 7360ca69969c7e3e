#pragma once
// The search dialog's side in the journal and the two document registers:
// the data set each offers, and their "Поиск" commands, which pop up the
// main window's search menu for their own data set.

class QPoint;
class QWidget;

namespace tvrx {

class TForm102;

// The journal's "Поиск" (F7): on the movement report the article search of
// the report; otherwise the main window's search menu for the journal's
// lines, near the window's bottom right corner.
void ShowSearchDialog(TForm102 &journal);

// Sets the search target and pops up the main window's search menu at
// Pos; the article item is hidden while it is open unless WithArticle.
void PopupSearchMenu(int target, const QPoint &pos, bool withArticle);

// The journal's, the goods-document register's and the payment register's
// data sets for the search, and the journal's "JournalSearch".
void RegisterRegisterSearches();

} // namespace tvrx
