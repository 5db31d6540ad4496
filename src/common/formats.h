#pragma once

#include <QString>
#include <array>

// One export format: its key in the settings, the label shown to the user and one line of
// description; the window's entry in its export menu, and the save dialog's title, file
// extension and filter (no extension: the format goes to the clipboard, not to a file).
struct FormatExport {
    QString cle;
    QString libelle;
    QString description;
    QString entree_menu;
    QString titre_dialogue;
    QString extension;
    QString filtre;
};

// The export formats, in the order the options dialog and the export menu show them.
inline const std::array<FormatExport, 6> FORMATS = {{
    {QStringLiteral("html"), QStringLiteral("HTML"),
     QStringLiteral("Page web complète : arbre repliable, filtrage, thème anthracite."),
     QStringLiteral("💾  Exporter en HTML…"), QStringLiteral("Exporter l'arborescence (HTML)"),
     QStringLiteral("html"), QStringLiteral("Fichiers HTML (*.html *.htm)")},
    {QStringLiteral("ascii"), QStringLiteral("Arbre ASCII (presse-papier)"),
     QStringLiteral("Arbre texte (├── └──) copié directement, sans fichier."),
     QStringLiteral("📋  Copier l'arbre ASCII (presse-papier)"), QString(), QString(), QString()},
    {QStringLiteral("markdown"), QStringLiteral("Markdown"),
     QStringLiteral("Liste imbriquée .md, pour documentation ou dépôt de code."),
     QStringLiteral("📝  Exporter en Markdown…"),
     QStringLiteral("Exporter l'arborescence (Markdown)"), QStringLiteral("md"),
     QStringLiteral("Fichiers Markdown (*.md *.markdown *.txt)")},
    {QStringLiteral("csv"), QStringLiteral("CSV"),
     QStringLiteral("Tableau à plat (Type ; Nom ; Chemin ; Niveau), pour tableur."),
     QStringLiteral("📊  Exporter en CSV…"), QStringLiteral("Exporter l'arborescence (CSV)"),
     QStringLiteral("csv"), QStringLiteral("Fichiers CSV (*.csv)")},
    {QStringLiteral("docx"), QStringLiteral("Word (.docx)"),
     QStringLiteral("Document Word : titre, arborescence en retraits, pied de page numéroté."),
     QStringLiteral("📄  Exporter en Word (.docx)…"),
     QStringLiteral("Exporter l'arborescence (Word)"), QStringLiteral("docx"),
     QStringLiteral("Documents Word (*.docx)")},
    {QStringLiteral("json"), QStringLiteral("JSON (ncdu)"),
     QStringLiteral("Instantané complet (tailles, dates), relu par Virlane, ncdu et gdu."),
     QStringLiteral("🗂  Exporter un instantané JSON (ncdu)…"),
     QStringLiteral("Exporter un instantané (JSON)"), QStringLiteral("json"),
     QStringLiteral("Instantanés JSON (*.json)")},
}};

// The key used whenever no valid key is known.
inline const QString FORMAT_DEFAUT = QStringLiteral("html");

// The label of the format `cle` (compared exactly); "HTML" for a key in no row.
QString libelle_format(const QString& cle);

// The row of the format `cle` (compared exactly); the first row (HTML) for a key in no row.
const FormatExport& format_export(const QString& cle);
