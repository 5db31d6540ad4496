#include "dialogs/chemin_saisi.h"

#include "common/chemins.h"

#include <QDir>

QString chemin_saisi(const QString& texte)
{
    const QString t = texte.trimmed();
    return t.isEmpty() ? QString() : normaliser_chemin(QDir::toNativeSeparators(t), style_natif());
}
