#pragma once

#include <QString>
#include <array>

// One export format: its key in the settings, the label shown to the user and one line of
// description.
struct FormatExport {
    QString cle;
    QString libelle;
    QString description;
};

// The five export formats, in the order the options dialog shows them.
inline const std::array<FormatExport, 5> FORMATS = {{
    {QStringLiteral("html"), QStringLiteral("HTML"),
     QStringLiteral("Page web complète : arbre repliable, filtrage, thème anthracite.")},
    {QStringLiteral("ascii"), QStringLiteral("Arbre ASCII (presse-papier)"),
     QStringLiteral("Arbre texte (├── └──) copié directement, sans fichier.")},
    {QStringLiteral("markdown"), QStringLiteral("Markdown"),
     QStringLiteral("Liste imbriquée .md, pour documentation ou dépôt de code.")},
    {QStringLiteral("csv"), QStringLiteral("CSV"),
     QStringLiteral("Tableau à plat (Type ; Nom ; Chemin ; Niveau), pour tableur.")},
    {QStringLiteral("docx"), QStringLiteral("Word (.docx)"),
     QStringLiteral("Document Word : titre, arborescence en retraits, pied de page numéroté.")},
}};

// The key used whenever no valid key is known.
inline const QString FORMAT_DEFAUT = QStringLiteral("html");

// The label of the format `cle` (compared exactly); "HTML" for a key in no row.
QString libelle_format(const QString& cle);
