#include "common/formats.h"

QString libelle_format(const QString& cle)
{
    for (const FormatExport& format : FORMATS) {
        if (format.cle == cle)
            return format.libelle;
    }
    return FORMATS.front().libelle;
}
