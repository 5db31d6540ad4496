#pragma once

#include <QByteArray>

// True when `etat` has the layout of a QHeaderView state (the bytes of saveState), no list in
// it claims more elements than the bytes that remain, and its sections stand for at most
// 65536 columns. QHeaderView::restoreState reserves room for each list's claimed size before
// reading it, and expands each stored section into as many columns as it claims, so a damaged
// state could make it allocate gigabytes and loop for minutes; such a state is refused here
// first. Everything else is left for Qt to judge.
bool etat_entete_plausible(const QByteArray& etat);
