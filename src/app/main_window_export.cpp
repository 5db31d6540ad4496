// The main window's exports: the format menu, the default export, the save routine and the
// copy of the ASCII tree.

#include "analysis/tailles.h"
#include "app/boite_export_reussi.h"
#include "app/main_window.h"
#include "app/ressources.h"
#include "common/ecriture_sure.h"
#include "common/formats.h"
#include "export/export_html.h"
#include "export/export_texte.h"
#include "export/generer_docx.h"
#include "favorites/panneau_favoris.h"
#include "theme/feuilles_style.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {

// The busy cursor while a document is built or written.
class CurseurOccupe {
public:
    CurseurOccupe() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurOccupe() { QApplication::restoreOverrideCursor(); }
    CurseurOccupe(const CurseurOccupe&) = delete;
    CurseurOccupe& operator=(const CurseurOccupe&) = delete;
};

// The last component of the root path, after its last separator; empty for a drive root.
QString base_racine(const QString& racine)
{
    qsizetype i = racine.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    i = std::max(i, racine.lastIndexOf(u'\\'));
#endif
    return racine.mid(i + 1);
}

// The bytes of a text export in the file: platform line ends, and the byte order mark for
// "utf-8-sig".
QByteArray octets_fichier(QByteArray texte, const QString& encodage)
{
#ifdef Q_OS_WIN
    texte.replace("\n", "\r\n");
#endif
    if (encodage == QLatin1String("utf-8-sig"))
        texte.prepend("\xEF\xBB\xBF");
    return texte;
}

} // namespace

QMenu* MainWindow::_construire_menu_export()
{
    auto* menu = new QMenu(this);
    menu->setStyleSheet(MENU_STYLE);
    menu->addAction(QStringLiteral("💾  Exporter en HTML…"), this, &MainWindow::_export_html);
    menu->addSeparator();
    menu->addAction(QStringLiteral("📋  Copier l'arbre ASCII (presse-papier)"), this,
                    &MainWindow::_copier_ascii);
    menu->addAction(QStringLiteral("📝  Exporter en Markdown…"), this,
                    &MainWindow::_export_markdown);
    menu->addAction(QStringLiteral("📊  Exporter en CSV…"), this, &MainWindow::_export_csv);
    menu->addAction(QStringLiteral("📄  Exporter en Word (.docx)…"), this,
                    &MainWindow::_export_docx);
    return menu;
}

bool MainWindow::_pret_a_exporter() const
{
    return !_analyse.racine().isEmpty() && !_analyse.arbre().isEmpty();
}

QString MainWindow::_dossier_depart_export() const
{
    if (!_analyse.racine().isEmpty()) {
        const QString dossier = panneau_favoris->dossier_export(_analyse.racine());
        if (!dossier.isEmpty() && QFileInfo(dossier).isDir())
            return dossier;
    }
    return QDir::homePath();
}

void MainWindow::_export_defaut()
{
    if (!_pret_a_exporter())
        return;
    const QString& cle = reglages.format_export_defaut;
    if (cle == QLatin1String("ascii"))
        _copier_ascii();
    else if (cle == QLatin1String("markdown"))
        _export_markdown();
    else if (cle == QLatin1String("csv"))
        _export_csv();
    else if (cle == QLatin1String("docx"))
        _export_docx();
    else
        _export_html();
}

void MainWindow::_export_html()
{
    if (!_pret_a_exporter())
        return;
    QByteArray texte;
    {
        CurseurOccupe occupe;
        texte =
            generate_html(_analyse.racine(), _analyse.arbre(), _analyse.rapport().avec_tailles,
                          _analyse.rapport().taille_totale, _analyse.rapport().nb_fichiers_total);
    }
    _ecrire_fichier(texte, QStringLiteral("Exporter l'arborescence (HTML)"),
                    QStringLiteral("arborescence_%1.html").arg(base_racine(_analyse.racine())),
                    QStringLiteral("Fichiers HTML (*.html *.htm)"));
}

void MainWindow::_export_markdown()
{
    if (!_pret_a_exporter())
        return;
    QByteArray texte;
    {
        CurseurOccupe occupe;
        texte = generate_markdown(_analyse.racine(), _analyse.arbre());
    }
    _ecrire_fichier(texte, QStringLiteral("Exporter l'arborescence (Markdown)"),
                    QStringLiteral("arborescence_%1.md").arg(base_racine(_analyse.racine())),
                    QStringLiteral("Fichiers Markdown (*.md *.markdown *.txt)"));
}

void MainWindow::_export_csv()
{
    if (!_pret_a_exporter())
        return;
    QByteArray texte;
    {
        CurseurOccupe occupe;
        texte = generate_csv(_analyse.racine(), _analyse.arbre());
    }
    _ecrire_fichier(texte, QStringLiteral("Exporter l'arborescence (CSV)"),
                    QStringLiteral("arborescence_%1.csv").arg(base_racine(_analyse.racine())),
                    QStringLiteral("Fichiers CSV (*.csv)"), QStringLiteral("utf-8-sig"));
}

void MainWindow::_export_docx()
{
    if (!_pret_a_exporter())
        return;
    if constexpr (!DOCX_DISPONIBLE) {
        QMessageBox::warning(this, QStringLiteral("Module manquant"), ERREUR_ABSENT);
        return;
    }
    const Redacteur redacteur = [this](EcritureSure& ecriture, const QString& chemin) {
        OptionsDocx options;
        options.avec_tailles = _analyse.rapport().avec_tailles;
        options.taille_totale = _analyse.rapport().taille_totale;
        options.nb_fichiers_total = _analyse.rapport().nb_fichiers_total;
        options.texte_taille = &texte_taille;
        options.format_taille = &format_taille;
        generer_docx(_analyse.racine(), _analyse.arbre(), ecriture, chemin, options);
    };
    _ecrire_fichier(redacteur, QStringLiteral("Exporter l'arborescence (Word)"),
                    QStringLiteral("arborescence_%1.docx").arg(base_racine(_analyse.racine())),
                    QStringLiteral("Documents Word (*.docx)"));
}

QString MainWindow::demander_fichier_systeme(QWidget* parent, const QString& titre,
                                             const QString& selection, const QString& filtre)
{
    return QFileDialog::getSaveFileName(parent, titre, selection, filtre);
}

bool MainWindow::_ecrire_fichier(const std::variant<QByteArray, Redacteur>& contenu,
                                 const QString& titre_dialogue, const QString& nom_defaut,
                                 const QString& filtre, const QString& encodage)
{
    const QString chemin = _demander_fichier(
        this, titre_dialogue, QDir(_dossier_depart_export()).filePath(nom_defaut), filtre);
    if (chemin.isEmpty())
        return false;

    QString erreur;
    bool ecrit = false;
    {
        CurseurOccupe occupe;
        // The window waits for nobody: a named pipe with no reader is an error to report.
        EcritureSure ecriture(chemin);
        ecriture.sans_attendre_lecteur();
        if (auto ouvert = ecriture.ouvrir(); !ouvert) {
            erreur = ouvert.erreur();
        } else if (const auto* texte = std::get_if<QByteArray>(&contenu)) {
            auto resultat = ecriture.ecrire(octets_fichier(*texte, encodage));
            if (resultat)
                resultat = ecriture.valider();
            ecrit = resultat.ok();
            erreur = resultat.erreur();
        } else {
            try {
                std::get<Redacteur>(contenu)(ecriture, chemin);
                ecrit = true;
            } catch (const ErreurDocx& e) {
                erreur = e.texte();
            } catch (const std::exception& e) {
                erreur = QString::fromUtf8(e.what());
            }
        }
    }
    if (!ecrit) {
        QMessageBox::critical(this, QStringLiteral("Erreur d'export"),
                              QStringLiteral("Impossible d'écrire le fichier :\n") + erreur);
        return false;
    }

    status->showMessage(QStringLiteral("✅ Exporté : ") + chemin);
    _bouton_action(btn_choose);
    if (_boite_export_reussi(chemin))
        QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

bool MainWindow::_boite_export_reussi(const QString& chemin)
{
    BoiteExportReussi boite(chemin, this);
    boite.setWindowIcon(icone_application());
    boite.exec();
    return boite.quitter_demande;
}

void MainWindow::_copier_ascii()
{
    if (!_pret_a_exporter())
        return;
    const QByteArray texte = generate_ascii(_analyse.racine(), _analyse.arbre());
    QApplication::clipboard()->setText(QString::fromUtf8(texte));
    status->showMessage(QStringLiteral("📋 Arbre ASCII copié dans le presse-papier (%1 ligne(s)).")
                            .arg(texte.count('\n')));
    _bouton_action(btn_choose);
}
