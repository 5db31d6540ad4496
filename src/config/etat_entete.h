#pragma once

#include <QByteArray>

// True when `etat` has the layout of a QHeaderView state (the bytes of saveState) and no
// list in it claims more elements than the bytes that remain. QHeaderView::restoreState
// reserves room for each list's claimed size before reading it, so a damaged state claiming
// billions of columns would make it allocate gigabytes; such a state is refused here first.
// Only the structure is checked: the values are left for Qt to judge.
bool etat_entete_plausible(const QByteArray& etat);
