#include "common/formats.h"

const FormatExport& format_export(const QString& cle)
{
    for (const FormatExport& format : FORMATS) {
        if (format.cle == cle)
            return format;
    }
    return FORMATS.front();
}

QString libelle_format(const QString& cle)
{
    return format_export(cle).libelle;
}
